// Jumps of a side's contact data at its breakpoints: what is retained, the breakpoint records,
// the jump lists, and the counts that name an order.
#include "fill/contact_jumps.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fill/contact_eval.h"
#include "fill_fixture.h"

namespace qrk::test {
namespace {

class ContactJumpsTest : public FillTest {
  protected:
    struct Result {
        int32_t status = -1;
        std::vector<double> retained;
        std::vector<int32_t> jump_lists, positions, records;
    };
    Result jumps(int32_t side, fill_contact_callback callback, int32_t count, int32_t n,
                 bool lists = false, double tolerance = 1e-6) {
        std::array<double, 13> tol;
        tol.fill(tolerance);
        tol[0] = 1e-9;
        // Cross order 0 along orders 3 and 4 have no tolerance: never too large.
        tol[4] = tol[5] = 1e300;
        const int32_t flag = lists ? 1 : 0;
        int32_t retained = -1, jl = -1, jp = -1, rec = -1;
        Result r;
        vcntfc(&side, callback, &count, &n, tol.data(), &flag, &retained, &jl, &jp, &rec,
               &r.status);
        if (r.status != 0)
            return r;
        r.retained = list_values(retained);
        r.records = curves_of(rec);
        if (lists) {
            r.jump_lists = curves_of(jl);
            r.positions = curves_of(jp);
        }
        return r;
    }
    // A side along the x axis from x0 to x2 with its constituents' images (t, 0) on the
    // supports, joined at x1.
    int32_t along_x(double x0, double x1, double x2, int32_t first, int32_t second) {
        const int32_t a = on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, first, x0, x1);
        const int32_t b = on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, second, x1, x2);
        const int32_t side = composite({x0, x1, x2}, {a, b});
        set_side(1, side, 2, {0, 1, 0}, {0, 1, 0}, {x0, x2}, law({2.0}));
        return side;
    }
};

TEST_F(ContactJumpsTest, ContinuousSidesRetainOnlyTheirEnds) {
    const int32_t p = plane_p();
    const int32_t whole = on_support({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, p, 0, 2);
    const Result two = jumps(composite({0.0, 2.0}, {whole}), vpocn0, 3, 0);
    ASSERT_EQ(two.status, 0);
    EXPECT_EQ(two.retained, (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(two.records, (std::vector<int32_t>{1, 1}));
    // A segment cut in two on P: the inner record holds nine zeros.
    const Result split = jumps(along_x(0.0, 1.0, 2.0, p, p), vpocn1, 15, 1);
    ASSERT_EQ(split.status, 0);
    EXPECT_EQ(split.retained, (std::vector<double>{0.0, 2.0}));
    ASSERT_EQ(split.records.size(), 3u);
    EXPECT_EQ(split.records[0], 1);
    EXPECT_EQ(split.records[2], 1);
    EXPECT_EQ(list_values(split.records[1]), std::vector<double>(9, 0.0));
}

TEST_F(ContactJumpsTest, FirstCrossDerivativeJumpsFromThePlaneToTheTiltedPlane) {
    const int32_t side = along_x(0.0, 1.0, 2.0, plane_p(), tilted_t());
    fill::boundary_context().orders[0] = 1;
    const Result r = jumps(side, vpocn1, 9, 0, true);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.retained, (std::vector<double>{0.0, 1.0, 2.0}));
    const std::vector<double> record = list_values(r.records[1]);
    for (int32_t slot = 0; slot < 9; ++slot)
        EXPECT_TRUE(near(record[slot], slot == 3 ? 2 * std::sin(0.3) : 0.0, 1e-12)) << slot;
    // The jump's last too large vector is the third, the cross derivative.
    EXPECT_EQ(r.positions, (std::vector<int32_t>{1, 7, 1}));
}

TEST_F(ContactJumpsTest, SecondCrossDerivativeJumpsFromThePlaneToTheCylinder) {
    const int32_t side = along_x(-1.0, 0.0, 1.0, plane_p(), cylinder_r());
    const Result r = jumps(side, vpocn2, 18, 0, true);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.retained, (std::vector<double>{-1.0, 0.0, 1.0}));
    const std::vector<double> record = list_values(r.records[1]);
    for (int32_t slot = 0; slot < 9; ++slot)
        EXPECT_TRUE(near(record[slot], slot == 6 ? 8.0 : 0.0, 1e-12)) << slot;
    ASSERT_EQ(r.jump_lists.size(), 3u);
    EXPECT_EQ(r.jump_lists[0], 1);
    EXPECT_EQ(r.jump_lists[2], 1);
    const std::vector<double> jump = list_values(r.jump_lists[1]);
    ASSERT_EQ(jump.size(), 18u);
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_TRUE(near(jump[i], i == 17 ? 8.0 : 0.0, 1e-12)) << i;
    EXPECT_EQ(r.positions, (std::vector<int32_t>{1, 16, 1}));
    // n = 2 with order 2: 36 values, along orders 3 and 4 of the position never too large.
    const Result wide = jumps(side, vpocn2, 36, 2);
    ASSERT_EQ(wide.status, 0);
    EXPECT_EQ(wide.retained, (std::vector<double>{-1.0, 0.0, 1.0}));
    EXPECT_TRUE(near(list_values(wide.records[1])[6], 8.0, 1e-12));
}

TEST_F(ContactJumpsTest, CountsAndSidesRefused) {
    const int32_t side = along_x(-1.0, 0.0, 1.0, plane_p(), cylinder_r());
    EXPECT_EQ(jumps(side, vpocn2, 35, 2).status, 2);
    EXPECT_EQ(jumps(side, vpocn2, 36, 3).status, 1);
    const int32_t single = on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, plane_p(), 0, 1);
    EXPECT_EQ(jumps(single, vpocn0, 3, 0).status, 1);
    // A callback that fails: the side is no side of the boundary context.
    fill::boundary_context() = {};
    EXPECT_EQ(jumps(side, vpocn1, 9, 0).status, 100);
    EXPECT_TRUE(trace_holds("VCNTFC", 100));
}

} // namespace
} // namespace qrk::test
