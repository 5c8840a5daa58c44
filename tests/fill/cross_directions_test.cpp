// Cross data of fill sides on the unit square ABCD in z = 0: the cross laws, the corner contact
// tables with the sides leaving their corners, the side tolerances and the corner tolerance
// tables in the pair's target parameter.
#include "fill/cross_directions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "fill/contact_eval.h"
#include "fill_fixture.h"

namespace qrk::test {
namespace {

using fill::Vector3;

constexpr Vector3 A{0, 0, 0}, B{1, 0, 0}, C{1, 1, 0}, D{0, 1, 0};

class CrossDirectionsTest : public FillTest {
  protected:
    // The base set-up has to run first, because the plane is built through the kernel it prepares.
    // Both pairs get the target range [0, 1], so a side that itself runs over [0, 1] has the same
    // derivatives in its own parameter and in the target one.
    void SetUp() override {
        FillTest::SetUp();
        plane_ = plane_p();
        set_target_ranges({0, 1}, {0, 1});
    }
    // The square's sides in the context: 1 = AD, 2 = BC, 3 = AB, 4 = DC, directions into the
    // square, cross law 1.
    void square(std::array<int32_t, 4> orders, std::array<fill::Range, 4> ranges = {}) {
        // Opposite sides run the same way: AD and BC both upwards, AB and DC both towards +x. The
        // corner numbering relies on this: corner 1 is the start of sides 1 and 3, corner 4 the
        // end of sides 2 and 4.
        const std::array<std::array<Vector3, 2>, 4> ends{{{A, D}, {B, C}, {A, B}, {D, C}}};
        const std::array<Vector3, 4> into{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}}};
        for (int32_t s = 0; s < 4; ++s) {
            // A range left out is {0, 0} by value initialisation and fails the test 0 > 0, so the
            // side falls back to [0, 1]. A given {0, 5} passes and is used both for the curve and
            // for the context entry.
            fill::Range r = ranges[s][1] > ranges[s][0] ? ranges[s] : fill::Range{0, 1};
            sides_[s] = polyline({ends[s][0], ends[s][1]}, plane_, r[0], r[1]);
            set_side(s + 1, sides_[s], orders[s], into[s], into[s], r, law({1.0}));
        }
    }
    void expect_vector(const Vector3& v, const Vector3& expected) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(v[i], expected[i], 1e-9)) << i;
    }
    // Reads a law that must be a constant: with dimension 1 and one coefficient, c[0] is its value
    // over the whole range. A law of higher degree fails the count check before its first
    // coefficient could be mistaken for the value.
    double law_value(int32_t law) {
        std::vector<double> c(21);
        int32_t d = 0, n = 0, st = 0;
        vrdecb(&law, &d, &n, c.data(), &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(d, 1);
        EXPECT_EQ(n, 1);
        return c[0];
    }

    int32_t plane_ = 0;
    std::array<int32_t, 4> sides_{};
};

// With the tangent T = (0, 1, 0) and the support normal N = (0, 0, 1), T x N = (1, 0, 0) on both
// sides, which is inward for side 1 and outward for side 2. The sense therefore has to be settled
// against the rest of the boundary, not by the product alone.
TEST_F(CrossDirectionsTest, DirectionsFromTheSupport) {
    square({1, 1, 1, 1});
    const int32_t mode = 0;
    int32_t st = 0;
    for (int32_t side = 1; side <= 2; ++side) {
        vredir(&side, &mode, &st);
        ASSERT_EQ(st, 0) << side;
    }
    const fill::BoundaryContext& cx = fill::boundary_context();
    // Side 1's T x N points into the square; side 2's out of it, both negated.
    expect_vector(cx.start_directions[0], {1, 0, 0});
    expect_vector(cx.end_directions[0], {1, 0, 0});
    expect_vector(cx.start_directions[1], {-1, 0, 0});
    expect_vector(cx.end_directions[1], {-1, 0, 0});
    // The constant law is the distance from AD to BC, which is 1.
    EXPECT_TRUE(near(law_value(cx.cross_laws[0]), 1.0, 1e-9));
}

TEST_F(CrossDirectionsTest, DirectionsFromTheCrossingSides) {
    // Sides 3 and 4 leave side 1 along (2, 1, 0).
    const Vector3 b{1, 0.5, 0}, c{1, 1.5, 0};
    // The four sides form a parallelogram: A to b and D to c are both (1, 0.5, 0). Side 1 thus has
    // the same crossing direction at its start and its end, and one expected vector serves for
    // both.
    const std::array<int32_t, 4> labels{polyline({A, D}, plane_), polyline({b, c}, plane_),
                                        polyline({A, b}, plane_), polyline({D, c}, plane_)};
    // Directions and laws are entered empty, so the values checked below can come from vredir
    // alone.
    for (int32_t s = 0; s < 4; ++s)
        set_side(s + 1, labels[s], 1, {}, {}, {0, 1}, 0);
    const double k = 1 / std::sqrt(5.0);
    const fill::BoundaryContext& cx = fill::boundary_context();
    for (const int32_t mode : {0, 1}) {
        const int32_t side = 1;
        int32_t st = 0;
        vredir(&side, &mode, &st);
        ASSERT_EQ(st, 0);
        // Mode 0 gives the normal to the side within the support, (1, 0, 0). Mode 1 gives the unit
        // tangent of the crossing sides, (2, 1, 0) / sqrt(5), about (0.894, 0.447, 0).
        const Vector3 expected = mode == 0 ? Vector3{1, 0, 0} : Vector3{2 * k, k, 0};
        expect_vector(cx.start_directions[0], expected);
        expect_vector(cx.end_directions[0], expected);
    }
    // Without side 2 the cross law is the distance from side 3's far end to side 1.
    fill::boundary_context().boundaries[1] = 0;
    const int32_t side = 1, mode = 1;
    int32_t st = 0;
    vredir(&side, &mode, &st);
    ASSERT_EQ(st, 0);
    // Side 3 ends at (1, 0.5, 0), which is 1 away from the line x = 0, whereas its own length is
    // sqrt(1.25), about 1.118. The value 1 thus tells the distance from the length.
    EXPECT_TRUE(near(law_value(cx.cross_laws[0]), 1.0, 1e-9));
}

TEST_F(CrossDirectionsTest, SupportNormalFlippingAtABreakpoint) {
    square({1, 1, 1, 1});
    // The support of the second constituent is (v, u, 0), whose normal is -z.
    const int32_t swapped = monomial_patch(2, 2, {{0, 1, 0, 1}, {1, 0, 1, 1}});
    // The two pieces trace (0, 0.5 t, 0) and (0, 0.5 + 0.5 t, 0), so the side is still AD. On the
    // swapped support the second piece moves along u, since y = u there. T x N turns from (1, 0,
    // 0) to (-1, 0, 0) at the breakpoint, yet both end directions must stay inward.
    const int32_t first = on_support({0, 0, 0, 0, 0.5, 0}, {0, 0, 0, 0.5}, plane_, 0, 1);
    const int32_t second = on_support({0, 0.5, 0, 0, 0.5, 0}, {0.5, 0, 0.5, 0}, swapped, 0, 1);
    fill::boundary_context().boundaries[0] = composite({0, 0.5, 1}, {first, second});
    const int32_t side = 1, mode = 0;
    int32_t st = 0;
    vredir(&side, &mode, &st);
    ASSERT_EQ(st, 0);
    expect_vector(fill::boundary_context().start_directions[0], {1, 0, 0});
    expect_vector(fill::boundary_context().end_directions[0], {1, 0, 0});
}

// Side 2 runs from x = 1 to x = -1 and crosses the line of side 1 halfway. It lies to the right of
// side 1 at the start and to the left at the end, so no one sense is inward at both ends and the
// status is -3.
TEST_F(CrossDirectionsTest, EndsDisagreeing) {
    set_side(1, polyline({A, D}, plane_), 1, {}, {}, {0, 1}, 0);
    set_side(2, polyline({B, {-1, 1, 0}}, plane_), 1, {}, {}, {0, 1}, 0);
    const int32_t side = 1, mode = 0;
    int32_t st = 0;
    vredir(&side, &mode, &st);
    EXPECT_EQ(st, -3);
}

// A boundary may be a single curve on a support instead of a composite, with the same directions
// as a result. The plain line that follows has no support to take a normal from, and status 1
// reports it.
TEST_F(CrossDirectionsTest, SingleCurveSide) {
    square({1, 1, 1, 1});
    const int32_t side = 1, mode = 0;
    const int32_t curve = on_support({0, 0, 0, 0, 1, 0}, {0, 0, 0, 1}, plane_, 0, 1);
    fill::boundary_context().boundaries[0] = curve;
    int32_t st = 0;
    vredir(&side, &mode, &st);
    ASSERT_EQ(st, 0);
    expect_vector(fill::boundary_context().start_directions[0], {1, 0, 0});
    expect_vector(fill::boundary_context().end_directions[0], {1, 0, 0});
    fill::boundary_context().boundaries[0] = line({0, 0, 0}, {0, 1, 0});
    vredir(&side, &mode, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(CrossDirectionsTest, CrossLaws) {
    square({1, 1, 1, 1});
    // The mode decides which distance is taken, not just the pair: sides 1 and 3 give 1 in mode 1
    // but 0 in mode 7, which fits their meeting at A.
    const struct {
        int32_t side, other, mode;
        double d;
    } cases[] = {{1, 2, 0, 1.0}, {1, 3, 1, 1.0}, {2, 3, 3, 1.0}, {1, 3, 7, 0.0}};
    for (const auto& c : cases) {
        const std::array<int32_t, 2> labels{sides_[c.side - 1], sides_[c.other - 1]};
        const std::array<double, 4> ranges{0, 1, 0, 1};
        int32_t law = 0, st = 0;
        vhcpoi(labels.data(), ranges.data(), &c.mode, &law, &st);
        ASSERT_EQ(st, 0) << c.mode;
        EXPECT_TRUE(near(law_value(law), c.d, 1e-9)) << c.mode;
    }
}

TEST_F(CrossDirectionsTest, CornerContactTablesLeaveTheCorner) {
    square({1, 1, 1, 1});
    const std::array<int32_t, 4> orders{1, 1, 1, 1}, list{1, 2, 3, 4};
    const int32_t count = 4;
    int32_t dimension = 3, st = 0;
    const fill::Range second{0, 1}, first{0, 1};
    // One table for each corner, made of two halves of 45 values: the corner's first side, then
    // its second, as side_pair_table orders them. Each half holds 15 vectors.
    std::array<std::array<double, 90>, 4> t{};
    vrege3(sides_.data(), orders.data(), fill::side_pair_table.data(), &count, list.data(),
           &dimension, second.data(), first.data(), t[0].data(), t[1].data(), t[2].data(),
           t[3].data(), &st);
    ASSERT_EQ(st, 0);
    // Here k is the order across the side and j the order along it. At corner 1 the two halves
    // mirror each other: the derivative along side 1 is the one across side 3, and the reverse.
    const auto expect = [&](int32_t corner, int32_t half, int32_t k, int32_t j, Vector3 v) {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(near(t[corner - 1][45 * half + contact_index(4, k, j) + i], v[i], 1e-12))
                << corner << " " << half << " " << k << " " << j << " " << i;
    };
    // Corner 1: sides 1 and 3 both start there.
    expect(1, 0, 0, 0, A);
    expect(1, 0, 0, 1, {0, 1, 0});
    expect(1, 0, 1, 0, {1, 0, 0});
    expect(1, 1, 0, 1, {1, 0, 0});
    expect(1, 1, 1, 0, {0, 1, 0});
    // Corner 4: sides 2 and 4 both end there, their tangents turned to leave it.
    expect(4, 0, 0, 0, C);
    expect(4, 0, 0, 1, {0, -1, 0});
    // Cross derivatives are not turned with the tangents, as they already point into the square.
    expect(4, 0, 1, 0, {-1, 0, 0});
    expect(4, 1, 0, 1, {-1, 0, 0});
    expect(4, 1, 1, 0, {0, -1, 0});

    // The dimension must be 3; with 2 the call ends with status 1.
    dimension = 2;
    vrege3(sides_.data(), orders.data(), fill::side_pair_table.data(), &count, list.data(),
           &dimension, second.data(), first.data(), t[0].data(), t[1].data(), t[2].data(),
           t[3].data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(CrossDirectionsTest, SideAndCornerTolerances) {
    // The expected values are read by name from the tolerance tables, so the checks follow those
    // tables instead of repeating their numbers.
    double angle = 0.0, curvature = 0.0, position = 0.0;
    ASSERT_EQ(tol::read_angle("DDANGNUL", &angle), 0);
    ASSERT_EQ(tol::read_real("CBVARCRB", &curvature), 0);
    ASSERT_EQ(tol::read_real("ACSPACRB", &position), 0);
    // Side 1 on its own range [0, 5]: the corner tables hold derivatives in the pair's [0, 1].
    const std::array<int32_t, 4> orders{2, 1, 1, 1};
    square(orders, {{{0, 5}, {0, 1}, {0, 1}, {0, 1}}});
    const std::array<int32_t, 4> present{1, 2, 3, 4}, modes{2, 2, 2, 2};
    const int32_t count = 4;
    std::array<double, 8> ranges{0, 5, 0, 1, 0, 1, 0, 1};
    // Three tolerances for each side: position, angle and curvature, with side 1's in the first
    // three places.
    std::array<double, 12> tolerances{};
    std::array<std::array<double, 30>, 4> t{};
    int32_t st = 0;
    vrege4(&count, present.data(), sides_.data(), orders.data(), modes.data(), ranges.data(),
           tolerances.data(), t[0].data(), t[1].data(), t[2].data(), t[3].data(), &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(tolerances[0], position, 1e-15));
    EXPECT_TRUE(near(tolerances[1], angle, 1e-12 * angle));
    EXPECT_TRUE(near(tolerances[2], curvature, 1e-12 * curvature));
    // Side 1 (order 2) meets side 3 (order 1) at corner 1: along orders 0 to 3, 2 and 1.
    const double factorial[4] = {1, 1, 2, 6};
    for (int32_t j = 0; j <= 3; ++j)
        EXPECT_TRUE(near(t[0][j], position * factorial[j], 1e-15)) << j;
    for (int32_t j = 0; j <= 2; ++j)
        EXPECT_TRUE(near(t[0][5 + j], angle * factorial[j], 1e-12 * angle)) << j;
    for (int32_t j = 0; j <= 1; ++j)
        EXPECT_TRUE(near(t[0][10 + j], curvature * factorial[j], 1e-12 * curvature)) << j;
    // Corner 2's second side is side 1 at its end.
    EXPECT_TRUE(near(t[1][15 + 1], position, 1e-15));
}

TEST_F(CrossDirectionsTest, SlotTable) {
    const double v0[5] = {1, 2, 3, 4, 5}, v1[4] = {6, 7, 8, 9}, v2[3] = {10, 11, 12};
    const int32_t n0 = 2, none = -1, n2 = 1;
    std::array<double, 15> slots;
    // The marks show which slots sretab leaves alone. Each count is a highest order, so 2 copies
    // three values, 1 copies two and -1 copies none; each row starts five slots after the one
    // before.
    slots.fill(-1.0);
    sretab(v0, &n0, v1, &none, v2, &n2, slots.data());
    EXPECT_EQ(slots,
              (std::array<double, 15>{1, 2, 3, -1, -1, -1, -1, -1, -1, -1, 10, 11, -1, -1, -1}));
}

} // namespace
} // namespace qrk::test
