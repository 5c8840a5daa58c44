// Careless and hostile calls into the distance routines: each row of a table is one call on a
// broken argument and the status it must give, under the sanitizers, never a crash, an overrun or
// a non-finite result reported as success.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "distance/closest_parameters.h"
#include "distance/curve_point_parameter.h"
#include "distance/distance_driver.h"
#include "distance/distance_operators.h"
#include "distance/entity_intersection.h"
#include "distance/equivalent_parameter.h"
#include "distance/frontiers.h"
#include "distance/planar_envelope.h"
#include "distance/point_in_volume.h"
#include "eval/operator_road_fixture.h"
#include "hostile_rows.h"
#include "pair_fixture.h"
#include "platform/database/errors.h"
#include "volume_fixture.h"

namespace qrk::test {
namespace {

// The tests hand unusable arguments to the distance routines and compare the status that comes
// back with a fixed number. Small wrappers fill in the ordinary arguments, preset the outputs and
// return only the status, so that a call fits in a lambda of a table row. The lambdas copy the
// labels they need and run later, when expect_statuses walks the table, so the records must exist
// before that call. Two further tests leave out one pointer at a time and compare the status or
// error, and for the drivers the preset outputs too.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Wrappers that turn the volume routines into functions of two labels with a tolerance of 1e-3,
// and builders for records whose coefficients all hold one value.
class HostileDistanceInput : public VolumeTest {
  protected:
    // A 3D curve (CRB) on [0, 1] of n coefficients all equal to value.
    int32_t filled_curve(int32_t n, double value) {
        // A coefficient takes three reals, so n = 4 stores 12 copies of value.
        return curve(3, std::vector<double>(static_cast<std::size_t>(3 * n), value), 0.0, 1.0);
    }
    // The CAR over [0, 1]^2 of 2 x 2 coefficients all equal to value.
    int32_t filled_patch(double value) { return patch(3, 2, 2, std::vector<double>(12, value)); }

    static int32_t in_volume(int32_t pt, int32_t vol) {
        double tol = 1e-3;
        // The status starts at -1, a number no row expects, so a routine that returned without
        // setting it would fail its row.
        int32_t pos = 9, ienv = 9, st = -1;
        viepv1(&pt, &vol, &tol, &pos, &ienv, &st);
        return st;
    }
    static int32_t ray_cast(int32_t pt, int32_t env) {
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        viepe1(&pt, &env, &tol, &res, &iface, &st);
        return st;
    }
    static int32_t planar(int32_t pt, int32_t env) {
        double tol = 1e-3;
        int32_t res = 9, iface = 9, st = -1;
        viepe2(&pt, &env, &tol, &res, &iface, &st);
        return st;
    }
};

// A record that is not a point, given as the point to classify, is refused with 500 before its
// coefficients are read: they would overrun the three coordinates.
TEST_F(HostileDistanceInput, ARecordThatIsNotAPointIsRefusedAsThePoint) {
    // The two volumes serve the rows named general and planar, so that viepv1 meets the same bad
    // point on both.
    const int32_t general = holed_cube(2), flat = holed_cube(1);
    const int32_t env = box_envelope({0, 0, 0}, 1.0);
    int32_t zero_length = 0, st = 0;
    const int32_t eq = equation(3, {0.5, 0.5, 0.5, 1, 0, 0});
    // The same value is passed for both limits, which gives the interval [0.5, 0.5]. Writing such
    // a record must succeed, since the refusal under test belongs to the later classification.
    const double a = 0.5;
    vwrcbl(&eq, &a, &a, &zero_length, &st);
    EXPECT_EQ(st, 0);
    const int32_t seven = line({0.5, 0.5, 0.5}, {1, 0, 0});
    // The line is well formed until this write, so its orientation code is what sets it apart. A
    // failed write would leave an ordinary line, hence the check.
    EXPECT_EQ(pile::write_int(seven, "COD_ORIEN", 7), 0);
    const std::vector<std::pair<std::string, int32_t>> points{
        {"ECB of 8 coefficients", equation(3, std::vector<double>(24, 0.5))},
        {"ECB of 21 coefficients", equation(3, std::vector<double>(63, 0.5))},
        {"ECB of 2 coefficients", equation(3, std::vector<double>(6, 0.5))},
        {"CRB of NaN", filled_curve(4, nan)},
        {"CRB of inf", filled_curve(4, inf)},
        {"CRB of 1e300", filled_curve(4, 1e300)},
        {"constant CRB", filled_curve(1, 0.5)},
        {"zero-length CBL", zero_length},
        {"COD_ORIEN 7", seven},
        {"constant CAR", filled_patch(0.5)},
        {"NaN CAR", filled_patch(nan)},
    };
    std::vector<Row> rows;
    // Each of the 11 records is tried on four calls, which gives 44 rows before the two on
    // dimension are added.
    for (const auto& [what, label] : points) {
        // A structured binding cannot be captured by a lambda before C++20, so the label goes into
        // a plain variable first.
        const int32_t pt = label;
        rows.push_back({"viepv1 general, " + what, [=] { return in_volume(pt, general); }, 500});
        rows.push_back({"viepv1 planar, " + what, [=] { return in_volume(pt, flat); }, 500});
        rows.push_back({"viepe1, " + what, [=] { return ray_cast(pt, env); }, 500});
        rows.push_back({"viepe2, " + what, [=] { return planar(pt, env); }, 500});
    }
    // The lambda is called on the spot so that the label can be const. Its point holds two
    // coordinates where the classifiers work in three.
    const int32_t plane_point = [&] {
        const int32_t two = 2;
        const double x[2] = {0.5, 0.5};
        int32_t ept = 0, s = 0;
        vwrept(&two, x, &ept, &s);
        return ept;
    }();
    // A point of the wrong dimension is still a point, so it gets a status of its own instead of
    // 500: 2 from viepe1 and 3 from viepe2.
    rows.push_back(
        {"viepe1, a point of dimension 2", [=] { return ray_cast(plane_point, env); }, 2});
    rows.push_back({"viepe2, a point of dimension 2", [=] { return planar(plane_point, env); }, 3});
    expect_statuses(rows);
}

// Counts and labels at the ends of their range are refused before any arithmetic or read on them.
TEST_F(HostileDistanceInput, CountsAndLabelsAtTheEndsOfTheirRange) {
    const int32_t pt = point3({0.5, 0.5, 0.5});
    const int32_t face = holed_face();
    // Six values make three (u, v) pairs, matching the three entries of pos. A larger count that
    // was not refused would make the routine run past both arrays.
    const std::vector<double> uv(6, 0.5);
    const auto in_face = [=](int32_t npt) {
        std::vector<int32_t> pos(3, 99);
        int32_t st = -1;
        viepf1(&face, &npt, uv.data(), pos.data(), &st);
        return st;
    };
    // The row of 3 points is the control: with the same arrays it must give 0, so the 14 of its
    // neighbours comes from the count alone.
    expect_statuses({
        {"viepe1, envelope INT32_MIN",
         [=] { return ray_cast(pt, std::numeric_limits<int32_t>::min()); }, 1},
        {"viepf1, 2^20 points in an array of 3", [=] { return in_face(1 << 20); }, 14},
        {"viepf1, 101 points", [=] { return in_face(101); }, 14},
        {"viepf1, -1 points", [=] { return in_face(-1); }, 14},
        {"viepf1, 3 points", [=] { return in_face(3); }, 0},
    });
}

// vdsmg1 in MODE mode from e1 to e2: its status, and DMIN through dmin when given.
int32_t driver(int32_t e1, int32_t e2, int32_t mode, std::array<double, 2> tol = {1e-6, 1e-3},
               double dmax = -1.0, double* dmin = nullptr, bool second = false) {
    const int32_t iopt = 0;
    // The outputs start at -1, and only the status is returned to the tables.
    double d = -1.0;
    int32_t l1 = -1, l2 = -1, lc = -1, st = -1;
    (second ? vdsmg2 : vdsmg1)(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &d, &l1, &l2, &lc, &st);
    if (dmin != nullptr)
        *dmin = d;
    return st;
}

// A non-finite point, tolerance, bound or break gives the routine's failure status, never a
// result (finite or not) under status 0.
TEST_F(HostileDistanceInput, NonFiniteInputIsRefusedNotMeasured) {
    // Coefficients in rising powers of t, three reals each, give (t, t^2, 0); at t = 0.5 that is
    // (0.5, 0.25, 0).
    const std::vector<double> c{0, 0, 0, 1, 0, 0, 0, 1, 0};
    const int32_t parabola = composite({-1, 0, 1}, {curve(3, c, -1, 0), curve(3, c, 0, 1)});
    int32_t nan_point = 0, st = 0;
    const int32_t nan_ept = point3({nan, 1, 0});
    vwrpnt(&nan_ept, &nan_point, &st);
    const int32_t p = point3({0, 1, 0});
    // One constituent whose breaks are {0, NaN}, and a segment crossing it.
    const int32_t broken = composite({0, nan}, {line({0, 0, 0}, {1, 0, 0})});
    // At its parameter 0.5 this segment is at (0.5, 0, 0), on the constituent itself, so the
    // geometry has a crossing and the NaN break is the reason to refuse.
    const int32_t across = line({0.5, -1, 0}, {0, 2, 0});
    int32_t on_broken = 0;
    const int32_t on_ept = point3({0.25, 0.5, 0});
    vwrpnt(&on_ept, &on_broken, &st);
    const auto closest = [=] {
        const std::array<double, 2> tol{1e-6, 1e-3};
        const int32_t iopt = 0;
        double dmin = -1.0, t1 = -1.0, t2 = -1.0;
        int32_t lcod = -1, s = -1;
        vdstx1(&broken, &across, tol.data(), &iopt, &dmin, &t1, &t2, &lcod, &s);
        // Status 0 with a non-finite parameter is turned into -99, which no row expects, so a
        // false success fails the table as a wrong status would.
        return s == 0 && !std::isfinite(t1) ? -99 : s;
    };
    const auto located = [=] {
        std::array<int32_t, 2> designation{on_broken, 0};
        const double tol = 1e-3, dmax = -1.0;
        const int32_t opt = 0;
        double t = 0.0;
        int32_t flag = 0, s = -1;
        sptscr(&broken, designation.data(), &tol, &dmax, &opt, &t, &flag, &s);
        return s == 0 && !std::isfinite(t) ? -99 : s;
    };
    // Both routines take the same arguments, so the flag only selects which one maps parameter 0.5
    // of the segment onto the broken composite.
    const auto equivalent = [=](bool remembered) {
        const std::array<double, 2> tol{1e-6, 1e-3};
        const double t = 0.5;
        double result = 0.0;
        int32_t s = -1;
        (remembered ? mpareq : shceqe)(&across, &broken, tol.data(), &t, &result, &s);
        // Zero and negative statuses both count as an answer here, so the result is tested for
        // either; a positive status passes through unchanged.
        return s <= 0 && !std::isfinite(result) ? -99 : s;
    };
    expect_statuses({
        {"vdsmg1, a NaN point and a parabola", [=] { return driver(nan_point, parabola, 0); }, 100},
        {"vdsmg1 MODE 2, a NaN point and a parabola",
         [=] { return driver(nan_point, parabola, 2); }, 100},
        {"vdsmg1, TOL (1e-6, -inf)",
         [=] {
             return driver(p, parabola, 0, {1e-6, -inf});
         },
         100},
        {"vdsmg1, TOL (NaN, 1e-3)",
         [=] {
             return driver(p, parabola, 0, {nan, 1e-3});
         },
         100},
        {"vdsmg1, DMAX NaN",
         [=] {
             // Comparisons of order with NaN are false, so a sign test on DMAX would not single it
             // out; the row requires the failure status all the same.
             return driver(p, parabola, 0, {1e-6, 1e-3}, nan);
         },
         100},
        {"vdsmg1, TOL (1e-6, -1) as before",
         [=] {
             // A finite negative tolerance gives the same 100 as -inf above, so the two cases
             // share one status.
             return driver(p, parabola, 0, {1e-6, -1});
         },
         100},
        {"vdstx1, breaks {0, NaN}", closest, 1},
        {"sptscr, breaks {0, NaN}", located, 1},
        {"shceqe, breaks {0, NaN}", [=] { return equivalent(false); }, 1},
        {"mpareq, breaks {0, NaN}", [=] { return equivalent(true); }, 1},
    });
}

// A curve of NaN, infinite or huge coefficients has no length: none is cached in its CBL, and the
// searches that measure it refuse it.
TEST_F(HostileDistanceInput, ACurveWithoutFiniteLengthIsRefusedAndNoLengthCached) {
    const int32_t p = point3({0, 1, 0});
    const auto intersection = [](int32_t e1, int32_t e2) {
        const double tol = 1e-6;
        const int32_t mode = 2;
        int32_t lpt = -1, lcod = -1, st = -1;
        vintmg(&e1, &e2, &tol, &mode, &lpt, &lcod, &st);
        return st;
    };
    const int32_t other = line({0, 0, 0}, {0, 1, 0});
    std::vector<Row> rows;
    std::vector<int32_t> cbls;
    // 1e300 is itself finite, but its square exceeds the largest double, about 1.8e308, so a
    // length computed from squares becomes infinite.
    for (const auto& [what, value] :
         {std::pair<std::string, double>{"NaN", nan}, {"inf", inf}, {"1e300", 1e300}}) {
        const int32_t crb = filled_curve(4, value);
        // The label of the associated record is kept aside because the length is read from there
        // after the searches.
        cbls.push_back(int_of(crb, "IDEN_ASSO"));
        rows.push_back({"vdsmg1, CRB of " + what, [=] { return driver(crb, p, 0); }, 100});
        rows.push_back({"vdsmg2, CRB of " + what,
                        [=] {
                            // The defaults are spelled out only to reach the last argument, which
                            // selects vdsmg2.
                            return driver(crb, p, 2, {1e-6, 1e-3}, -1.0, nullptr, true);
                        },
                        100});
        rows.push_back({"vintmg, CRB of " + what, [=] { return intersection(crb, other); }, 4});
    }
    // The searches must run before the loop below, since they are what could store a length in
    // these records.
    expect_statuses(rows);
    for (const int32_t cbl : cbls) {
        const double cached = real(cbl, "DBL__LONG");
        EXPECT_TRUE(std::isfinite(cached)) << cbl << ": " << cached;
    }
}

// The operators on a database point of a NaN coordinate: the error label of any other failure.
class HostileDistanceOperators : public OperatorTest {};

TEST_F(HostileDistanceOperators, ANonFinitePointGivesTheFailureLabel) {
    const int32_t nan_point = point({nan, 1, 0}), none = 0;
    const int32_t parabola = aggregate({oriented_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}, -1.0, 0.0),
                                        oriented_curve({0, 0, 0, 1, 0, 0, 0, 1, 0}, 0.0, 1.0)},
                                       {-1.0, 0.0, 1.0});
    // A result of type KTDFLT maps to 0 and any other goes through wdnerr, so a returned number
    // cannot pass for the expected 15000.
    const auto error_of = [](int32_t result) {
        return wdntyp(&result) == db::KTDFLT ? 0 : wdnerr(&result);
    };
    expect_statuses({
        {"wadsvl", [=] { return error_of(wadsvl(&nan_point, &parabola, &none)); }, 15000},
        {"wadspt", [=] { return error_of(wadspt(&nan_point, &parabola, &none)); }, 15000},
    });
}

// The arguments of vdsmg1 before its status, in order.
enum DriverArgument { e1, e2, tol, dmax, iopt, mode, dmin, lpt1, lpt2, lcod };

// One row: the argument passed as null, the mode of the call and the status expected. The mode is
// part of the row because the output labels are refused when null in mode 0 as well as in 1 and 2.
struct NullDriverArgument {
    DriverArgument argument;
    int32_t mode;
    int32_t status;
};

class HostileDistanceTest : public PairTest {};

TEST_F(HostileDistanceTest, DriverRefusesANullArgumentBeforeWritingAnything) {
    // The points are 5 apart, so a driver that went on to measure would replace the preset -7 with
    // a visibly different distance.
    const int32_t p = pnt({0.0, 0.0, 0.0}), q = pnt({3.0, 4.0, 0.0});
    const std::vector<NullDriverArgument> rows{
        {e1, 1, 1},   {e2, 1, 2},   {tol, 1, 5},  {dmax, 1, 5}, {iopt, 1, 3}, {mode, 1, 4},
        {dmin, 1, 5}, {lpt1, 0, 5}, {lpt2, 0, 5}, {lcod, 0, 5}, {lpt1, 2, 5}, {lcod, 1, 5},
    };
    for (const auto& row : rows) {
        for (const auto routine : {vdsmg1, vdsmg2}) {
            const std::array<double, 2> tolerances{1e-6, 1e-3};
            const double bound = -1.0;
            const int32_t zero = 0;
            // Declared inside the loop, the outputs return to -7 before each call, and a write by
            // one routine cannot hide in the next.
            double distance = -7.0;
            int32_t l1 = -7, l2 = -7, lc = -7, st = -99;
            // Gives null for the argument the row names and the real pointer for the others, so
            // exactly one argument is missing in each call.
            const auto keep = [&](DriverArgument a, auto* x) {
                return a == row.argument ? nullptr : x;
            };
            // The status pointer is passed as it is, since the refusal is reported through it.
            routine(keep(e1, &p), keep(e2, &q), keep(tol, tolerances.data()), keep(dmax, &bound),
                    keep(iopt, &zero), keep(mode, &row.mode), keep(dmin, &distance),
                    keep(lpt1, &l1), keep(lpt2, &l2), keep(lcod, &lc), &st);
            // The argument prints as its position in the enum, counted from 0, so tol appears as
            // 2.
            const std::string what = "argument " + std::to_string(row.argument) + " null, mode " +
                                     std::to_string(row.mode);
            EXPECT_EQ(st, row.status) << what;
            EXPECT_EQ(distance, -7.0) << what;
            EXPECT_EQ(l1, -7) << what;
            EXPECT_EQ(l2, -7) << what;
            EXPECT_EQ(lc, -7) << what;
        }
    }
}

TEST_F(HostileDistanceOperators, OperatorsRefuseANullLabelOrOptions) {
    const int32_t p = point({0.0, 0.0, 0.0}), q = point({3.0, 4.0, 0.0}), none = 0;
    // This local Row hides the table row used by the other tests; it holds the three pointers and
    // the error number.
    struct Row {
        const int32_t* l1;
        const int32_t* l2;
        const int32_t* opts;
        int32_t error;
    };
    // The last row has all three pointers null and expects 101, which fixes the order: the first
    // label is checked before the others.
    const std::vector<Row> rows{
        {nullptr, &q, &none, 101},
        {&p, nullptr, &none, 102},
        {&p, &q, nullptr, 1500},
        {nullptr, nullptr, nullptr, 101},
    };
    for (const auto& row : rows)
        for (const auto routine : {wadsvl, wadspt}) {
            const int32_t label = routine(row.l1, row.l2, row.opts);
            EXPECT_EQ(wdnerr(&label), row.error);
        }
}

} // namespace
} // namespace qrk::test
