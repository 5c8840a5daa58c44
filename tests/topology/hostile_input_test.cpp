// Hostile and careless calls into the topology routines: each row of a table is one call with
// one argument broken, and the status it must give, with nothing written.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "topology/grid_curves.h"
#include "topology/grid_topology.h"
#include "topology/surface_curves_fixture.h"
#include "topology/topology_fixture.h"

namespace qrk::test {
namespace {

// The arguments of vgrill and vgril1 before the detail word, in order.
enum GridArgument { none, tolerance, orientation, nu, nv, patches, result };

class HostileGridTest : public TopologyTest {};

TEST_F(HostileGridTest, GridTopologyRefusesANullArgument) {
    const std::array<int32_t, 2> grid{square(0, 0), square(1, 0)};
    const double tol = 1e-6;
    const int32_t sense = 1, two = 2, one = 1;
    struct Row {
        GridArgument argument;
        int32_t status;
    };
    const std::vector<Row> rows{{none, 0}, {tolerance, 1}, {orientation, 1}, {nu, 1},
                                {nv, 1},   {patches, 1},   {result, 1}};
    for (const auto& row : rows)
        for (const auto routine : {vgrill, vgril1}) {
            int32_t envelope = -7, detail = -7, st = -99;
            const auto keep = [&](GridArgument a, auto* x) {
                return a == row.argument ? nullptr : x;
            };
            routine(keep(tolerance, &tol), keep(orientation, &sense), keep(nu, &two),
                    keep(nv, &one), keep(patches, grid.data()), keep(result, &envelope), &detail,
                    &st);
            const std::string what = "argument " + std::to_string(row.argument) + " null";
            EXPECT_EQ(st, row.status) << what;
            if (row.status != 0) {
                EXPECT_EQ(detail, 0) << what;
                EXPECT_EQ(envelope, -7) << what;
            }
        }
    int32_t envelope = -7, border = -7, other = -7, st = -99;
    vgrilp(nullptr, &envelope, &st);
    EXPECT_EQ(st, 1);
    vgrilp(&grid[0], nullptr, &st);
    EXPECT_EQ(st, 1);
    vgrilp(&grid[0], &envelope, &st);
    ASSERT_EQ(st, 0);
    vglijo(nullptr, &border, &other, &st);
    EXPECT_EQ(st, 1);
    vglijo(&envelope, nullptr, &other, &st);
    EXPECT_EQ(st, 1);
    vglijo(&envelope, &border, nullptr, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(border, -7);
    EXPECT_EQ(other, -7);
}

class HostileSurfaceCurveTest : public SurfaceCurvesTest {};

TEST_F(HostileSurfaceCurveTest, CurvesOnAGridRefuseNullOptions) {
    const int32_t g = grid_g(), curve = segment({0.1, 0.1}, {0.9, 0.9});
    const int32_t max_curves = 20, total = 0, count = 6;
    const double tol = 1e-4;
    int32_t list = -7, st = -99;
    mretopg(&curve, &g, nullptr, &max_curves, &total, &count, &tol, &list, &st);
    EXPECT_EQ(st, 4);
    EXPECT_EQ(list, -7);
    mretop(&curve, &g, nullptr, &max_curves, &count, &tol, &list, &st);
    EXPECT_EQ(st, 4);
    EXPECT_EQ(list, -7);
}

} // namespace
} // namespace qrk::test
