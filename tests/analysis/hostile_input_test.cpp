// Careless and hostile calls into the analysis routines: each row of a table is one call on a
// broken argument and the status it must give, under the sanitizers, never a crash, an overrun or
// a non-finite result reported as success.
#include <gtest/gtest.h>

#include "../eval/eval_fixture.h"
#include "analysis/arc_fit.h"
#include "arc_fixture.h"
#include "hostile_rows.h"

namespace qrk::test {
namespace {

class HostileAnalysisInput : public EvalTest {
  protected:
    // A quarter circle of radius 2 in the plane, or tilted into space, as a composite curve of
    // one constituent on [0, 1].
    int32_t quarter(bool in_space) {
        const int32_t crb =
            in_space
                ? curve(3,
                        arc_coefficients(2.0, 0.0, 1.5707963267948966, {1, 2, 3}, {0.6, 0, 0.8},
                                         {0, 1, 0}),
                        0.0, 1.0)
                : curve(2, arc_coefficients(2.0, 0.0, 1.5707963267948966, {1, 2}, {1, 0}, {0, 1}),
                        0.0, 1.0);
        return composite({0.0, 1.0}, {crb});
    }
    static int32_t fit(int32_t scr) {
        const double tols[2] = {1e-3, 0.01};
        double a[2]{}, b[2]{}, n[2]{}, k = 0.0, theta = 0.0, deviation = 0.0;
        int32_t turns = 0, code = 0, flag = 0, st = -99;
        mrsarc(&scr, tols, a, b, n, &k, &theta, &turns, &code, &deviation, &flag, &st);
        return st;
    }
    static int32_t verdict(int32_t scr) {
        const double tols[2] = {1e-3, 0.01}, bound = 100000.0;
        double a[2]{}, b[2]{}, c[2]{}, radius = 0.0, theta = 0.0, deviation = 0.0;
        int32_t code = 0, fold = 0, st = -99;
        mrsar2(&scr, tols, &bound, &code, a, b, c, &radius, &theta, &fold, &deviation, &st);
        return st;
    }
};

// The arc fit reads points and tangents of a plane curve into plane vectors: a space curve is
// refused before its three coordinates overrun them.
TEST_F(HostileAnalysisInput, TheArcFitRefusesACurveNotInThePlane) {
    const int32_t plane = quarter(false), space = quarter(true);
    expect_statuses({{"mrsarc, plane quarter", [&] { return fit(plane); }, 0},
                     {"mrsarc, space quarter", [&] { return fit(space); }, 1},
                     {"mrsar2, plane quarter", [&] { return verdict(plane); }, 0},
                     {"mrsar2, space quarter", [&] { return verdict(space); }, 1}});
}

} // namespace
} // namespace qrk::test
