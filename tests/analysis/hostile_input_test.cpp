// Careless and hostile calls into the analysis routines: each row of a table is one call on a
// broken argument and the status it must give, under the sanitizers, never a crash, an overrun or
// a non-finite result reported as success.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <span>

#include "../eval/eval_fixture.h"
#include "analysis/arc_fit.h"
#include "analysis/curve_frames.h"
#include "analysis/frame_derivatives.h"
#include "analysis/higher_frames.h"
#include "analysis/normals_curvatures.h"
#include "analysis/surface_curvatures.h"
#include "arc_fixture.h"
#include "hostile_rows.h"

namespace qrk::test {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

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

// A parameter far beyond the curve is extrapolated on its end constituent, where the derivatives
// overflow: the frame services refuse it (sprscr: no curvature) instead of reporting a NaN
// tangent or frame as success.
TEST_F(HostileAnalysisInput, AFrameWhoseDerivativesOverflowIsRefused) {
    const int32_t space = quarter(true);
    const double tol = 1e-9, direction[3] = {0, 0, 1};
    const int32_t unit = 0, normalise = 1, order = 0, mask = 7, option = -1;
    std::array<double, 3> point{}, tangent{}, derivative{}, normal{}, binormal{};
    std::array<double, 9> frame{}, dframe{};
    std::array<double, 2> third{};
    std::array<int32_t, 3> flags{};
    double curvature = 0.0;
    int32_t degree = 0;
    // The status, or -99 when a status 0 comes with a result that is not finite.
    const auto checked = [&](int32_t st) {
        using Out = std::span<const double>;
        for (const Out out :
             std::initializer_list<Out>{point, tangent, derivative, normal, binormal, frame, dframe,
                                        third, Out(&curvature, 1)})
            for (const double x : out)
                if (st == 0 && !std::isfinite(x))
                    return -99;
        return st;
    };
    for (const double t : {0.5, 1.7573882009934361e+159}) {
        const bool far = t > 1.0;
        expect_statuses(
            {{"sstgte",
              [&] {
                  int32_t st = -1;
                  sstgte(&space, &t, &tol, tangent.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"sstgtn",
              [&] {
                  int32_t st = -1;
                  sstgtn(&space, &t, &tol, &unit, tangent.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"sstrft",
              [&] {
                  int32_t st = -1;
                  sstrft(&space, &t, &tol, point.data(), frame.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"sstrdr",
              [&] {
                  int32_t st = -1;
                  sstrdr(&space, &t, direction, &tol, point.data(), frame.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"sstgtd",
              [&] {
                  int32_t st = -1;
                  sstgtd(&space, &t, &tol, tangent.data(), derivative.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"sstdft",
              [&] {
                  int32_t st = -1;
                  sstdft(&space, &t, &tol, &option, point.data(), frame.data(), dframe.data(), &st);
                  return checked(st);
              },
              far ? 1 : 0},
             {"strdir",
              [&] {
                  int32_t st = -1;
                  strdir(&space, &t, direction, &tol, &normalise, &order, point.data(),
                         frame.data(), &st);
                  return checked(st);
              },
              far ? 5 : 0},
             {"sprscr",
              [&] {
                  int32_t st = -1;
                  sprscr(&space, &t, &tol, &mask, &degree, tangent.data(), normal.data(),
                         binormal.data(), &curvature, third.data(), flags.data(), &st);
                  return checked(st);
              },
              far ? -2 : 0}});
    }
}

// A parameter that is not finite, or one where the derivatives overflow, gives no fundamental
// forms: the forms and the curvatures built on them refuse it instead of reporting NaN (scurnl
// finds a NaN parameter's direction null first).
TEST_F(HostileAnalysisInput, FormsThatAreNotFiniteAreRefused) {
    // The paraboloid (u, v, (u^2 + v^2) / 2) over [0, 1]^2.
    const int32_t car = patch(3, 3, 3, {0, 0, 0, 1, 0, 0, 0,   0, 0.5, 0, 1, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0.5, 0, 0,   0, 0, 0, 0});
    const double u = 0.5, tol = 1e-9, eps = 1e-12, tolk = 1e-6, direction[2] = {1, 1};
    const int32_t code = 2, order = 1, sign = 1;
    for (const double v : {0.25, nan, 1e200}) {
        const bool bad = !(v < 1.0);
        std::array<double, 3> e{}, f{}, g{}, l{}, m{}, n{}, unit{}, t1{}, t2{};
        std::array<double, 2> d1{}, d2{};
        double k = 0.0, k1 = 0.0, k2 = 0.0;
        expect_statuses(
            {{"sfrfon",
              [&] {
                  int32_t st = -1;
                  sfrfon(&car, &u, &v, &tol, &eps, &e[0], &f[0], &g[0], &l[0], &m[0], &n[0], &st);
                  return st;
              },
              bad ? 1 : 0},
             {"sfrfon1",
              [&] {
                  int32_t st = -1;
                  sfrfon1(&car, &u, &v, &tol, &eps, &order, &sign, e.data(), f.data(), g.data(),
                          l.data(), m.data(), n.data(), &st);
                  return st;
              },
              bad ? 1 : 0},
             {"scurnl",
              [&] {
                  int32_t st = -1;
                  scurnl(&car, &u, &v, &tol, &eps, &eps, &code, direction, unit.data(), &k, &st);
                  return st;
              },
              std::isnan(v) ? 4
              : bad         ? 3
                            : 0},
             {"scurpr",
              [&] {
                  int32_t st = -1;
                  scurpr(&car, &u, &v, &tol, &eps, &tolk, &k1, &k2, d1.data(), d2.data(), t1.data(),
                         t2.data(), &st);
                  return st;
              },
              bad ? 1 : 0}});
    }
}

} // namespace
} // namespace qrk::test
