// Curves moved into a support's parameter space: images on a grid mapped into the grid's
// parameters, reversed constituents, hierarchies of two levels, and box moves.
#include "composite/support_curves.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "eval/eval_fixture.h"
#include "pile/readers.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

// Runs mrepex and mrep01 on small composite curves and reads the curves they produce. For mrepex
// the constituents carry an image on a grid or patch, and the result holds plane curves in that
// support's parameters; mrep01 takes curves that are already plane and moves them from one box to
// another. The tests fetch a constituent of the result through block_of and compare its
// coefficients, or points computed from them, with the affine map done by hand.
class SupportCurvesTest : public EvalTest {
  protected:
    std::vector<double> block_of(int32_t scr, int32_t j) {
        int32_t lcb = 0, c = 0, st = 0, d = 0, n = 0;
        // The ASSERT macros need a void function, so these checks record a failure and carry on.
        // The rank j counts from 1.
        EXPECT_EQ(pile::read_int(scr, "IDEN_ASSO", &lcb), 0);
        EXPECT_EQ(pile::read_constituents(lcb, j, 1, &c), 0);
        // The 42 places hold 21 coefficients of dimension 2. The later cut to d * n lets callers
        // compare whole vectors.
        std::vector<double> block(42, 0.0);
        vrdecb(&c, &d, &n, block.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(d, 2);
        block.resize(static_cast<std::size_t>(d * n));
        return block;
    }
    int32_t flat_patch() { return patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}); }
};

TEST_F(SupportCurvesTest, ImagesOnTheLastColumnOfAGrid) {
    // Two columns over U = {0, 1, 3}, one row over V = {0, 2}; each patch on [0, 1]^2.
    const int32_t left = flat_patch(), right = flat_patch();
    const int32_t sca = grid({0, 1, 3}, {0, 2}, {left, right});
    const int32_t a = line({0, 0, 0}, {1, 0, 0}), b = line({1, 0, 0}, {1, 0, 0}, 0, 1, -1);
    give_image(a, {0, 0.5, 1, 0}, sca, {1});
    give_image(b, {0, 0.25, 1, 0.5}, sca, {7, 2}); // two levels: the patch is rank 2
    const int32_t scr = composite({0, 1, 2}, {a, b}, 1, 2);
    int32_t result = 0, st = -9;
    mrepex(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    int32_t repar = 0;
    ASSERT_EQ(pile::read_int(result, "COD_REPAR", &repar), 0);
    EXPECT_EQ(repar, 2);
    // Column 1: u = u_local, v = 2 v_local.
    EXPECT_EQ(block_of(result, 1), (std::vector<double>{0, 1, 1, 0}));
    // Column 2 (rank 2 = NU): u = 1 + 2 u_local; reversed: runs from the image's end.
    const std::vector<double> c = block_of(result, 2);
    const int32_t d = 2, n = 2;
    std::array<double, 2> start{}, end{};
    const double zero = 0, one = 1;
    // The image is (t, 0.25 + 0.5 t). Its end (1, 0.75) maps to (1 + 2 * 1, 2 * 0.75) = (3, 1.5)
    // and comes first because of the reversal; its beginning (0, 0.25) maps to (1, 0.5).
    mpocrb(&d, &n, c.data(), &d, &zero, start.data());
    mpocrb(&d, &n, c.data(), &d, &one, end.data());
    EXPECT_TRUE(near(start[0], 3.0, 1e-15));
    EXPECT_TRUE(near(start[1], 1.5, 1e-15));
    EXPECT_TRUE(near(end[0], 1.0, 1e-15));
    EXPECT_TRUE(near(end[1], 0.5, 1e-15));
}

TEST_F(SupportCurvesTest, RefusedSupports) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0});
    // This curve has no image at all, so there is no support to map into.
    const int32_t bare = composite({0, 1}, {a});
    int32_t result = 0, st = -9;
    mrepex(&bare, &result, &st);
    EXPECT_EQ(st, 2);
    const int32_t sca = grid({0, 1}, {0, 1}, {flat_patch()});
    const int32_t deep = line({0, 0, 0}, {1, 0, 0});
    // Three levels are one more than the deepest hierarchy accepted above, and the refusal has the
    // same status as a missing image.
    give_image(deep, {0, 0, 1, 0}, sca, {1, 1, 1});
    const int32_t scr = composite({0, 1}, {deep});
    mrepex(&scr, &result, &st);
    EXPECT_EQ(st, 2);
}

TEST_F(SupportCurvesTest, ImagesOnAPatchAndBoxMoves) {
    const int32_t car = flat_patch();
    const int32_t a = line({0, 0, 0}, {1, 1, 0});
    give_image(a, {0, 0, 1, 1}, car);
    const int32_t scr = composite({0, 1}, {a});
    int32_t result = 0, st = -9;
    mrepex(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(block_of(result, 1), (std::vector<double>{0, 0, 1, 1}));

    // From the unit square onto a grid over [0, 10] x [0, 5].
    const int32_t target = grid({0, 10}, {0, 5}, {flat_patch()});
    // Each coefficient is scaled by (10, 5): (3, 4) becomes (30, 20). The target box begins at (0,
    // 0), so the constant term needs no shift.
    const int32_t plane = composite({0, 1}, {curve(2, {0.5, 0.5, 1, 2, 3, 4}, 0, 1)});
    const int32_t none = 0;
    mrep01(&plane, &none, &target, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(block_of(result, 1), (std::vector<double>{5, 2.5, 10, 10, 30, 20}));
    // Both V values are 1, which leaves the box without height.
    const int32_t flat = grid({0, 10}, {1, 1}, {flat_patch()});
    mrep01(&plane, &none, &flat, &result, &st);
    EXPECT_EQ(st, 2);
    const int32_t space = composite({0, 1}, {line({0, 0, 0}, {1, 0, 0})});
    mrep01(&space, &none, &target, &result, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(SupportCurvesTest, AnAllocationFailureThrownInsideGivesTheWorkMemoryStatus) {
    const int32_t car = flat_patch();
    const int32_t a = line({0, 0, 0}, {1, 1, 0});
    give_image(a, {0, 0, 1, 1}, car);
    const int32_t scr = composite({0, 1}, {a});
    int32_t result = -3, st = 0;
    {
        // The guard lives only to the end of this block, so the later call runs with normal
        // allocation.
        const ThrowingScratch scratch;
        mrepex(&scr, &result, &st);
        EXPECT_EQ(scratch.stopped(), 1);
    }
    EXPECT_EQ(st, 600);
    EXPECT_TRUE(trace_holds("MREPEX", 600));
    // The same input now succeeds, so the failed run left nothing behind that spoils a later one.
    mrepex(&scr, &result, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(block_of(result, 1), (std::vector<double>{0, 0, 1, 1}));
}

} // namespace
} // namespace qrk::test
