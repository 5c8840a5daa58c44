// Careless and hostile calls into the topology routines: each row of the table is one call with the
// status it must give, and, where the call could leave its mark on what it was given, a check
// that the input is as it was. Every row runs under the sanitizers, so an overrun or an undefined
// operation fails it too.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pile/readers.h"
#include "topology/curve_end_moves.h"
#include "topology/grid_curves.h"
#include "topology/grid_topology.h"
#include "topology/surface_curves_fixture.h"
#include "topology/topology_fixture.h"
#include "topology/trimmed_entry.h"
#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

class TopologyHostileTest : public TrimmedTest {
  protected:
    struct Row {
        std::string call;
        std::function<int32_t()> run; // makes the call, returns its status
        int32_t expected;
        std::function<bool()> input_kept = nullptr; // true when the input is unchanged
    };

    static void run_rows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            EXPECT_EQ(row.run(), row.expected) << row.call;
            if (row.input_kept) {
                EXPECT_TRUE(row.input_kept()) << row.call << ": input changed";
            }
        }
    }

    static int32_t grid_status(bool steps_only, int32_t nu, int32_t nv, int32_t orientation) {
        const std::vector<int32_t> patches = squares(2, 2);
        const double tolerance = 1e-6;
        int32_t result = 0, detail = 0, st = -1;
        (steps_only ? vgril1 : vgrill)(&tolerance, &orientation, &nu, &nv, patches.data(), &result,
                                       &detail, &st);
        return st;
    }

    // vcompl on the square [0.25, 0.75]^2 of cell (1, 1) of a 2 x 2 grid, with the loop count and
    // piece counts given.
    static int32_t trimmed_status(int32_t nl, std::vector<int32_t> counts,
                                  int32_t orientation = 1) {
        const std::vector<int32_t> patches = squares(2, 2);
        const int32_t envelope = grid(2, 2, patches).envelope, nu = 2, nv = 2;
        std::vector<int32_t> pieces =
            table(polygon({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}));
        std::vector<int32_t> marks(4, 0);
        const double space = 1e-8, tolerance = 1e-6;
        int32_t result = 0, detail = 0, st = -1;
        vcompl(&space, &tolerance, &orientation, &nu, &nv, patches.data(), &envelope, &nl,
               counts.data(), pieces.data(), marks.data(), &result, &detail, &st);
        return st;
    }

    // A composite curve over [lo, hi] of one constituent of dimension d on the coefficients,
    // limited to [from, to].
    static int32_t composite(int32_t d, const std::vector<double>& coefficients, double lo,
                             double hi, double from, double to, int32_t* constituent) {
        const int32_t equation = TrimmedTest::equation(d, coefficients);
        const std::vector<double> breaks{lo, hi};
        const int32_t one = 1, two = 2;
        int32_t cbl = 0, lcb = 0, lpr = 0, scr = 0, st = 0;
        vwrcbl(&equation, &from, &to, &cbl, &st);
        vwrcrb(&cbl, constituent, &st);
        vwrlcb(&one, constituent, &lcb, &st);
        vwrlpr(&two, breaks.data(), &lpr, &st);
        vwrscr(&lpr, &lcb, &scr, &st);
        EXPECT_EQ(st, 0);
        return scr;
    }
    static int32_t plane_segment(Vec2 a, Vec2 b, int32_t* constituent) {
        return composite(2, {a[0], a[1], b[0] - a[0], b[1] - a[1]}, 0.0, 1.0, 0.0, 1.0,
                         constituent);
    }
    // The 3D line a + t d over [lo, hi], its constituent limited to [from, to].
    static int32_t space_line(Point a, Point d, double lo = 0.0, double hi = 1.0, double from = 0.0,
                              double to = 1.0) {
        int32_t constituent = 0;
        return composite(3, {a[0], a[1], a[2], d[0], d[1], d[2]}, lo, hi, from, to, &constituent);
    }

    // sh2d3d of curve between the targets (x, 0, s) for x = 0 and 1, T1 = 0.25, T2 = 0.75 unless
    // given.
    static int32_t moved_ends(int32_t curve, int32_t first = 0, double t1 = 0.25, double t2 = 0.75,
                              double s0 = 0.5) {
        const int32_t second = space_line({1, 0, 0}, {0, 0, 1});
        if (first == 0)
            first = space_line({0, 0, 0}, {0, 0, 1});
        const double s1 = 0.5, step = 1e-9, tolerance = 1e-6;
        int32_t result = 0, st = -1;
        sh2d3d(&first, &second, &curve, &t1, &t2, &s1, &s0, &step, &tolerance, &result, &st);
        return st;
    }

    // The patch of cell (1, 1) as a CAR over [0, 1]^2.
    static int32_t unit_patch() {
        const int32_t equation = square(1, 1);
        const double zero = 0.0, one = 1.0;
        int32_t cal = 0, car = 0, st = 0;
        vwrcal(&equation, &zero, &one, &zero, &one, &cal, &st);
        vwrcar(&cal, &car, &st);
        EXPECT_EQ(st, 0);
        return car;
    }

    static int32_t image(int32_t crb) {
        int32_t value = -1;
        EXPECT_EQ(pile::read_int(crb, "IDEN_IMA1", &value), 0);
        return value;
    }

    // mretopg of the uncut segment (0.2, 0.3) -> (0.7, 0.6) in the given mode; its constituent in
    // *constituent, the IDEN_IMA1 it had before the call in *before.
    static int32_t curve_on_patch(int32_t mode, int32_t* constituent, int32_t* before) {
        const int32_t curve = plane_segment({0.2, 0.3}, {0.7, 0.6}, constituent);
        const int32_t support = unit_patch();
        *before = image(*constituent);
        const std::array<int32_t, 2> options{0, mode};
        const int32_t max_curves = 20, total = 0, count = 6;
        const double tolerance = 1e-4;
        int32_t list = 0, st = -1;
        mretopg(&curve, &support, options.data(), &max_curves, &total, &count, &tolerance, &list,
                &st);
        return st;
    }
};

TEST_F(TopologyHostileTest, CallsGiveTheirStatusesAndLeaveTheirInputs) {
    std::array<int32_t, 2> constituents{}, before{};
    const std::vector<Row> rows = {
        // Grid sizes whose table sizes pass the 32-bit range, and an orientation of INT_MIN.
        {"vgrill NU = NV = INT_MAX", [] { return grid_status(false, INT_MAX, INT_MAX, 1); }, 1},
        {"vgrill NU = NV = 1518500250",
         [] { return grid_status(false, 1518500250, 1518500250, 1); }, 1},
        {"vgrill orientation INT_MIN", [] { return grid_status(false, 2, 2, INT_MIN); }, 1},
        {"vgril1 NU = NV = INT_MAX", [] { return grid_status(true, INT_MAX, INT_MAX, -1); }, 1},
        {"vgril1 NU = NV = 1518500250", [] { return grid_status(true, 1518500250, 1518500250, 1); },
         1},
        {"vgril1 orientation INT_MIN", [] { return grid_status(true, 2, 2, INT_MIN); }, 1},
        // Piece counts beyond the pieces given: refused before a piece is read.
        {"vcompl counts {INT_MAX}", [] { return trimmed_status(1, {INT_MAX}); }, 1},
        {"vcompl counts {10, INT_MAX}",
         [] {
             return trimmed_status(2, {10, INT_MAX});
         },
         1},
        {"vcompl counts {20001}", [] { return trimmed_status(1, {20001}); }, 1},
        {"vcompl counts {10, 0}",
         [] {
             return trimmed_status(2, {10, 0});
         },
         2},
        {"vcompl counts {INT_MIN}", [] { return trimmed_status(1, {INT_MIN}); }, 2},
        {"vcompl orientation INT_MIN", [] { return trimmed_status(1, {4}, INT_MIN); }, 2},
        // Non-finite coefficients or arguments and empty ranges: no result that cannot be
        // evaluated under status 0.
        {"sh2d3d, a valid call",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}));
         },
         0},
        {"sh2d3d curve of infinite coefficients",
         [] {
             return moved_ends(space_line({0, 0, 0}, {HUGE_VAL, 0, 0}));
         },
         1},
        {"sh2d3d first target of infinite coefficients",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}),
                               space_line({0, HUGE_VAL, 0}, {0, 0, 1}));
         },
         1},
        {"sh2d3d curve over [0.5, 0.5]",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}, 0.5, 0.5, 0.5, 0.5));
         },
         1},
        {"sh2d3d constituent over [0.5, 0.5]",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}, 0.0, 1.0, 0.5, 0.5));
         },
         1},
        {"sh2d3d T1 = T2",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}), 0, 0.5, 0.5);
         },
         1},
        {"sh2d3d T2 infinite",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}), 0, 0.25, HUGE_VAL);
         },
         1},
        {"sh2d3d S0 NaN",
         [] {
             return moved_ends(space_line({0, 0, 0}, {1, 0, 0}), 0, 0.25, 0.75, NAN);
         },
         1},
        // The images of an uncut curve go on copies: the caller's constituent keeps its own.
        {"mretopg mode -1", [&] { return curve_on_patch(-1, &constituents[0], &before[0]); }, 0,
         [&] { return image(constituents[0]) == before[0]; }},
        {"mretopg mode 2", [&] { return curve_on_patch(2, &constituents[1], &before[1]); }, 0,
         [&] { return image(constituents[1]) == before[1]; }},
    };
    run_rows(rows);
}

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
