// Curves and surfaces at contact with a surface, through the driver, the pair routines and the
// intersection: distance 0 to rounding at every contact, one solution per isolated contact, a
// curve lying on a surface as one continuum of a few solutions, at every tolerance pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "distance/curve_surface.h"
#include "distance/distance_driver.h"
#include "distance/entity_intersection.h"
#include "distance/frame_fixture.h"
#include "distance/pair_fixture.h"
#include "distance/point_surface.h"
#include "distance/surface_pairs.h"

namespace qrk::test {
namespace {

const std::vector<std::array<double, 2>> tolerances{{1e-3, 1e-3}, {1e-6, 1e-6}, {1e-9, 1e-9}};

struct Found {
    int32_t status = -1;
    double dmin = -1.0;
    std::vector<int32_t> codes;
    std::vector<std::vector<double>> points1, points2;
};

class ContactTest : public PairTest {
  protected:
    int32_t bowl() { return paraboloid(0.0, 1.0); }
    // The bowl (x, y, x^2 + y^2) with x = u - cx, y = v - cy over [cx - 1, cx + 1] x [cy - 1, cy +
    // 1], in the frame f.
    int32_t shifted_bowl(double cx, double cy, const Frame& f = Frame(0, 0, 0)) {
        std::vector<double> c(27, 0.0);
        const auto put = [&](int i, int j, int e, double v) { c[3 * (i + 3 * j) + e] = v; };
        put(0, 0, 0, -cx);
        put(1, 0, 0, 1.0);
        put(0, 0, 1, -cy);
        put(0, 1, 1, 1.0);
        put(0, 0, 2, cx * cx + cy * cy);
        put(1, 0, 2, -2.0 * cx);
        put(0, 1, 2, -2.0 * cy);
        put(2, 0, 2, 1.0);
        put(0, 2, 2, 1.0);
        return patch(3, 3, 3, f.apply(c), {cx - 1, cx + 1, cy - 1, cy + 1});
    }
    // The quadratic curve a + b t + c t^2 over [t0, t1].
    int32_t quadratic(const P3& a, const P3& b, const P3& c, double t0, double t1) {
        return curve(3, {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]}, t0, t1);
    }
    // The lower half-cylinder (u, sin v, -cos v) of radius 1 about the x axis, u in [-1, 1] and
    // v in [-0.8, 0.8], its circle by 15 terms of the series (within 3e-14 of radius 1).
    int32_t cylinder() {
        const int32_t nv = 15;
        std::vector<double> c(static_cast<std::size_t>(3 * 2 * nv), 0.0);
        const auto put = [&](int i, int j, int e, double value) {
            c[static_cast<std::size_t>(3 * (i + 2 * j) + e)] = value;
        };
        put(1, 0, 0, 1.0);
        double factorial = 1.0;
        for (int j = 0; j < nv; ++j) {
            if (j > 0)
                factorial *= j;
            const double sign = (j / 2) % 2 == 0 ? 1.0 : -1.0;
            put(0, j, j % 2 == 1 ? 1 : 2, j % 2 == 1 ? sign / factorial : -sign / factorial);
        }
        return patch(3, 2, nv, c, {-1, 1, -0.8, 0.8});
    }
    Found read(int32_t st, double d, int32_t l1, int32_t l2, int32_t lc) {
        Found f;
        f.status = st;
        f.dmin = d;
        if (st != 0 || lc == 0)
            return f;
        f.codes = items(lc);
        for (const int32_t p : items(l1))
            f.points1.push_back(coords(p));
        for (const int32_t p : items(l2))
            f.points2.push_back(coords(p));
        return f;
    }
    Found driver(int32_t e1, int32_t e2, std::array<double, 2> tol) {
        const double dmax = -1.0;
        const int32_t iopt = 0, mode = 2;
        double d = -1.0;
        int32_t l1 = 0, l2 = 0, lc = 0, st = -1;
        vdsmg1(&e1, &e2, tol.data(), &dmax, &iopt, &mode, &d, &l1, &l2, &lc, &st);
        return read(st, d, l1, l2, lc);
    }
    Found pair(PairRoutine f, int32_t p1, int32_t p2, std::array<double, 2> tol) {
        const PairResult r = call(f, p1, p2, 2, tol, 1e30);
        return read(r.status, r.d, r.l1, r.l2, r.lc);
    }
    struct Crossing {
        int32_t status = -1;
        std::vector<int32_t> codes;
    };
    Crossing intersect(int32_t e1, int32_t e2, double tol) {
        const int32_t mode = 2;
        int32_t lpt = 0, lcod = 0;
        Crossing c;
        vintmg(&e1, &e2, &tol, &mode, &lpt, &lcod, &c.status);
        if (c.status == 0)
            c.codes = items(lcod);
        return c;
    }
    static std::string at(const std::array<double, 2>& tol) {
        char text[64];
        std::snprintf(text, sizeof text, " at TOL (%g, %g)", tol[0], tol[1]);
        return text;
    }
    static bool all_continua(const std::vector<int32_t>& codes) {
        for (const int32_t c : codes)
            if (c < 2 || c > 4)
                return false;
        return !codes.empty();
    }
};

TEST_F(ContactTest, ACurveLyingOnTheBowlIsOneContinuumOfAFewSolutions) {
    struct Case {
        const char* name;
        P3 a, b, c;
        double t0, t1;
    };
    for (const Case& k :
         {Case{"(t, 0, t^2)", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, -0.5, 0.5},
          Case{"(t, 0.3, 0.09 + t^2)", {0, 0.3, 0.09}, {1, 0, 0}, {0, 0, 1}, 0.1, 0.6}}) {
        const int32_t on_bowl = quadratic(k.a, k.b, k.c, k.t0, k.t1);
        for (const auto& tol : tolerances) {
            for (const bool curve_first : {false, true}) {
                const std::string what =
                    std::string(k.name) + (curve_first ? " first" : "") + at(tol);
                const Found f =
                    curve_first ? driver(on_bowl, bowl(), tol) : driver(bowl(), on_bowl, tol);
                ASSERT_EQ(f.status, 0) << what;
                EXPECT_LT(f.dmin, 1e-12) << what;
                EXPECT_TRUE(all_continua(f.codes)) << what;
                EXPECT_LE(f.codes.size(), 6u) << what;
                for (std::size_t i = 0; i < f.codes.size(); ++i)
                    for (int e = 0; e < 3; ++e)
                        EXPECT_NEAR(f.points1[i][e], f.points2[i][e], 1e-12) << what;
                const Found alone = curve_first ? pair(vdsu12, on_bowl, bowl(), tol)
                                                : pair(vdsu12, bowl(), on_bowl, tol);
                ASSERT_EQ(alone.status, 0) << what;
                EXPECT_LT(alone.dmin, 1e-12) << what;
                EXPECT_TRUE(all_continua(alone.codes)) << what;
                EXPECT_LE(alone.codes.size(), 3u) << what;
            }
            const Crossing c = intersect(bowl(), on_bowl, tol[0]);
            ASSERT_EQ(c.status, 0) << k.name << at(tol);
            EXPECT_EQ(c.codes, std::vector<int32_t>{2}) << k.name << at(tol);
        }
    }
}

TEST_F(ContactTest, ACurveLyingAcrossTheBowlHasItsEndsAmongItsSolutions) {
    // (a + t w, |a + t w|^2) over [-0.3, 0.3], w at angle k pi / 12, in either sense: a sample
    // foot next to a side of the box, below the end there by rounding only, must not take the
    // end's place.
    struct Case {
        double a0, a1;
        int k;
    };
    for (const Case& c : {Case{0.5, 0.3, 11}, Case{0.25, 0.1, 3}, Case{-0.25, 0.3, 1}})
        for (const double sense : {1.0, -1.0}) {
            const double angle = c.k * 3.14159265358979 / 12;
            const double w0 = sense * std::cos(angle), w1 = sense * std::sin(angle);
            const int32_t on_bowl = quadratic({c.a0, c.a1, c.a0 * c.a0 + c.a1 * c.a1},
                                              {w0, w1, 2 * (c.a0 * w0 + c.a1 * w1)},
                                              {0, 0, w0 * w0 + w1 * w1}, -0.3, 0.3);
            for (const auto& tol : tolerances) {
                char text[96];
                std::snprintf(text, sizeof text, "a (%g, %g) w (%g, %g)", c.a0, c.a1, w0, w1);
                const std::string what = text + at(tol);
                const Found f = pair(vdsu12, on_bowl, bowl(), tol);
                ASSERT_EQ(f.status, 0) << what;
                EXPECT_LT(f.dmin, 1e-12) << what;
                EXPECT_TRUE(all_continua(f.codes)) << what;
                for (const double t : {-0.3, 0.3}) {
                    const double x = c.a0 + t * w0, y = c.a1 + t * w1;
                    const P3 end{x, y, x * x + y * y};
                    double nearest = 1e30;
                    for (const std::vector<double>& p : f.points1)
                        nearest = std::min(
                            nearest, std::max({std::fabs(p[0] - end[0]), std::fabs(p[1] - end[1]),
                                               std::fabs(p[2] - end[2])}));
                    EXPECT_LE(nearest, 1e-12) << what << ", the end at t = " << t;
                }
            }
        }
}

TEST_F(ContactTest, ATangentCurveTouchesOnceAtDistanceZero) {
    // The tangent line of the bowl at (0.3, -0.2, 0.13) along (1, 0.5, 0.4), and the unit arc
    // (sin s, 0.1, 1 - cos s), |s| <= 0.5, by 13 terms of its series, on the plane z = 0.
    std::vector<double> arc(39, 0.0);
    double factorial = 1.0;
    arc[1] = 0.1;
    for (int j = 1; j < 13; ++j) {
        factorial *= j;
        const double sign = (j / 2) % 2 == 0 ? 1.0 : -1.0;
        arc[static_cast<std::size_t>(3 * j + (j % 2 == 1 ? 0 : 2))] =
            j % 2 == 1 ? sign / factorial : -sign / factorial;
    }
    struct Case {
        const char* name;
        int32_t surface, curve;
        P3 contact;
    };
    const std::vector<Case> cases{
        {"segment on the axis", bowl(), line({-0.8, 0, 0}, {1.6, 0, 0}), {0, 0, 0}},
        {"shorter segment on the axis", bowl(), line({-0.5, 0, 0}, {1, 0, 0}), {0, 0, 0}},
        {"tilted tangent", bowl(), line({-0.2, -0.45, -0.07}, {1, 0.5, 0.4}), {0.3, -0.2, 0.13}},
        {"arc on a plane", flat_car({-1, 1, -1, 1}), curve(3, arc, -0.5, 0.5), {0, 0.1, 0}},
    };
    auto with_segment_tol = tolerances;
    with_segment_tol.push_back({1e-6, 1e-3});
    for (const Case& k : cases)
        for (const auto& tol : with_segment_tol) {
            const std::string what = k.name + at(tol);
            for (const bool curve_first : {false, true}) {
                const Found f =
                    curve_first ? driver(k.curve, k.surface, tol) : driver(k.surface, k.curve, tol);
                ASSERT_EQ(f.status, 0) << what;
                EXPECT_LT(f.dmin, 1e-12) << what;
                ASSERT_EQ(f.codes, std::vector<int32_t>{1})
                    << what << (curve_first ? " first" : "");
                for (int e = 0; e < 3; ++e)
                    EXPECT_NEAR(f.points1[0][e], k.contact[static_cast<std::size_t>(e)], 1e-6)
                        << what;
            }
            const Crossing c = intersect(k.surface, k.curve, tol[0]);
            ASSERT_EQ(c.status, 0) << what;
            EXPECT_EQ(c.codes, std::vector<int32_t>{1}) << what;
        }
}

TEST_F(ContactTest, TheBowlTouchesItsTangentPlaneOnce) {
    const int32_t plane =
        patch(3, 2, 2, {0, 0, -0.13, 1, 0, 0.6, 0, 1, -0.4, 0, 0, 0}, {-1, 1, -1, 1});
    for (const auto& tol : tolerances) {
        for (const bool bowl_first : {true, false}) {
            const std::string what =
                std::string(bowl_first ? "bowl first" : "plane first") + at(tol);
            const Found alone =
                bowl_first ? pair(vdsu22, bowl(), plane, tol) : pair(vdsu22, plane, bowl(), tol);
            ASSERT_EQ(alone.status, 0) << what;
            EXPECT_LT(alone.dmin, 1e-12) << what;
            for (std::size_t i = 0; i < alone.codes.size(); ++i)
                ASSERT_EQ(alone.codes, std::vector<int32_t>{1}) << what;
            const std::vector<double> contact{0.3, -0.2, 0.13};
            for (int e = 0; e < 3; ++e)
                EXPECT_NEAR(alone.points1[0][e], contact[static_cast<std::size_t>(e)], 1e-6)
                    << what;
            const Found f = bowl_first ? driver(bowl(), plane, tol) : driver(plane, bowl(), tol);
            ASSERT_EQ(f.status, 0) << what;
            EXPECT_LT(f.dmin, 1e-12) << what;
            EXPECT_EQ(f.codes, std::vector<int32_t>{1}) << what;
        }
    }
}

TEST_F(ContactTest, ASegmentAlongACylinderIsAContinuumAtItsDistance) {
    struct Case {
        const char* name;
        int32_t segment;
        double dist;
    };
    const int32_t cyl = cylinder();
    for (const Case& k : {Case{"on the axis", line({-0.5, 0, 0}, {1, 0, 0}), 1.0},
                          Case{"on a ruling", line({-0.5, 0, -1}, {1, 0, 0}), 0.0}})
        for (const auto& tol : tolerances) {
            const std::string what = k.name + at(tol);
            const Found alone = pair(vdsu12, k.segment, cyl, tol);
            ASSERT_EQ(alone.status, 0) << what;
            EXPECT_NEAR(alone.dmin, k.dist, 1e-12) << what;
            EXPECT_TRUE(all_continua(alone.codes)) << what;
            EXPECT_LE(alone.codes.size(), 3u) << what;
            // Through the driver the segment's end points against the patch's sides add
            // their isolated feet.
            const Found f = driver(k.segment, cyl, tol);
            ASSERT_EQ(f.status, 0) << what;
            EXPECT_NEAR(f.dmin, k.dist, 1e-12) << what;
            EXPECT_NE(std::count(f.codes.begin(), f.codes.end(), 4), 0) << what;
            EXPECT_LE(f.codes.size(), 12u) << what;
        }
}

TEST_F(ContactTest, TwoContactLinesOfOnePairAreTwoContinua) {
    // The sheet z = (u^2 - 1/4)^2 lies on the plane z = 0 along u = -1/2 and u = 1/2.
    std::vector<double> c(30, 0.0);
    c[2] = 0.0625;
    c[3] = 1.0;
    c[8] = -0.5;
    c[14] = 1.0;
    c[3 * 5 + 1] = 1.0;
    const int32_t sheet = patch(3, 5, 2, c, {-1, 1, -1, 1});
    for (const auto& tol : tolerances) {
        const Found f = pair(vdsu22, sheet, flat_car({-2, 2, -2, 2}), tol);
        ASSERT_EQ(f.status, 0) << at(tol);
        EXPECT_LT(f.dmin, 1e-12) << at(tol);
        EXPECT_TRUE(all_continua(f.codes)) << at(tol);
        EXPECT_LE(f.codes.size(), 6u) << at(tol);
        int left = 0, right = 0;
        for (const auto& p : f.points1) {
            left += std::fabs(p[0] + 0.5) < 1e-6;
            right += std::fabs(p[0] - 0.5) < 1e-6;
        }
        EXPECT_GE(left, 1) << at(tol);
        EXPECT_GE(right, 1) << at(tol);
        EXPECT_EQ(left + right, static_cast<int>(f.codes.size())) << at(tol);
    }
}

TEST_F(ContactTest, AContactOnTheBorderOfTwoPatchesComesBackOnce) {
    // The plane z = 0 as a grid of two patches meeting along x = 1; a line crossing it there at
    // (1, 0.5, 0), and the parabola (0.84 + 0.4 t, 0.3 + 0.2 t, (t - 0.4)^2) touching it there at
    // (1, 0.38, 0), whose foot on each patch settles only to about 1e-8.
    const std::vector<double> flat{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t sheet =
        grid({0, 1, 2}, {0, 1},
             {patch(3, 2, 2, flat, {0, 1, 0, 1}), patch(3, 2, 2, flat, {1, 2, 0, 1})});
    struct Case {
        const char* name;
        int32_t curve;
        P3 contact;
    };
    for (const Case& k : {Case{"crossing", line({0.7, 0.2, -0.3}, {0.6, 0.6, 0.6}), {1, 0.5, 0}},
                          Case{"tangent",
                               quadratic({0.84, 0.3, 0.16}, {0.4, 0.2, -0.8}, {0, 0, 1}, 0, 1),
                               {1, 0.38, 0}}})
        for (const auto& tol : tolerances)
            for (const bool curve_first : {false, true}) {
                const std::string what =
                    std::string(k.name) + (curve_first ? " first" : "") + at(tol);
                const Found f =
                    curve_first ? driver(k.curve, sheet, tol) : driver(sheet, k.curve, tol);
                ASSERT_EQ(f.status, 0) << what;
                EXPECT_LT(f.dmin, 1e-12) << what;
                ASSERT_EQ(f.codes, std::vector<int32_t>{1}) << what;
                for (int e = 0; e < 3; ++e)
                    EXPECT_NEAR(f.points1[0][e], k.contact[static_cast<std::size_t>(e)], 1e-7)
                        << what;
            }
}

TEST_F(ContactTest, APairWhoseNearestPointsLieOnASideReportsItsNearestSample) {
    // A point, a vertical segment and a vertical patch beyond the side u = 1 of the flat patch:
    // their nearest points lie on that side, 1 away, where the pair routines keep no minimum; the
    // distance is still bounded by that of the nearest samples, never the largest double.
    const int32_t flat = flat_car({0, 1, 0, 1});
    const int32_t wall = patch(3, 2, 2, {2, 0, -1, 0, 1, 0, 0, 0, 2, 0, 0, 0}, {0, 1, 0, 1});
    struct Case {
        const char* name;
        PairRoutine routine;
        int32_t other;
    };
    for (const Case& k :
         {Case{"point", vdsu02, pnt({2, 0.5, 0})},
          Case{"segment", vdsu12, line({2, 0.5, -1}, {0, 0, 2})}, Case{"patch", vdsu22, wall}})
        for (const auto& tol : tolerances)
            for (const bool flat_first : {true, false}) {
                const std::string what = k.name + at(tol) + (flat_first ? "" : " exchanged");
                const Found f = flat_first ? pair(k.routine, flat, k.other, tol)
                                           : pair(k.routine, k.other, flat, tol);
                ASSERT_EQ(f.status, 0) << what;
                EXPECT_GE(f.dmin, 1.0 - 1e-12) << what;
                EXPECT_LE(f.dmin, 1.2) << what;
            }
}

TEST_F(ContactTest, ContactsWithTheBowlInARotatedFrame) {
    // The bowl, its tangent line at (0.3, -0.2, 0.13) and the curve (t, 0.3, 0.09 + t^2) lying
    // on it, all rotated about the three axes; exchanging the operands exchanges codes 2 and 3.
    const Frame f(0.3, -0.7, 1.1);
    std::vector<double> bowl_block(27, 0.0);
    bowl_block[3] = bowl_block[10] = bowl_block[20] = bowl_block[8] = 1.0;
    const int32_t tilted_bowl = patch(3, 3, 3, f.apply(bowl_block), {-1, 1, -1, 1});
    const P3 o = f.apply(P3{-0.2, -0.45, -0.07}), dir = f.apply(P3{1, 0.5, 0.4});
    const int32_t tangent = line({o[0], o[1], o[2]}, {dir[0], dir[1], dir[2]});
    const int32_t lying =
        quadratic(f.apply(P3{0, 0.3, 0.09}), f.apply(P3{1, 0, 0}), f.apply(P3{0, 0, 1}), 0.1, 0.6);
    const auto swapped = [](std::vector<int32_t> codes) {
        for (int32_t& c : codes)
            c = c == 2 ? 3 : c == 3 ? 2 : c;
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    for (const auto& tol : tolerances) {
        const Found t1 = driver(tilted_bowl, tangent, tol), t2 = driver(tangent, tilted_bowl, tol);
        for (const Found* t : {&t1, &t2}) {
            ASSERT_EQ(t->status, 0) << at(tol);
            EXPECT_LT(t->dmin, 1e-12) << at(tol);
            ASSERT_EQ(t->codes, std::vector<int32_t>{1}) << at(tol);
            const P3 x = f.back(P3{t->points1[0][0], t->points1[0][1], t->points1[0][2]});
            EXPECT_TRUE(near(x[0], 0.3, 1e-6) && near(x[1], -0.2, 1e-6) && near(x[2], 0.13, 1e-6))
                << at(tol) << " " << x[0] << " " << x[1] << " " << x[2];
        }
        const Found c1 = driver(tilted_bowl, lying, tol), c2 = driver(lying, tilted_bowl, tol);
        ASSERT_EQ(c1.status, 0) << at(tol);
        ASSERT_EQ(c2.status, 0) << at(tol);
        EXPECT_LT(c1.dmin, 1e-12) << at(tol);
        EXPECT_LT(c2.dmin, 1e-12) << at(tol);
        EXPECT_TRUE(all_continua(c1.codes)) << at(tol);
        EXPECT_LE(c1.codes.size(), 6u) << at(tol);
        auto sorted = c2.codes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(swapped(c1.codes), sorted) << at(tol);
    }
}

// The largest coordinate difference of two points.
double apart(const std::vector<double>& p, const P3& q) {
    return std::max({std::fabs(p[0] - q[0]), std::fabs(p[1] - q[1]), std::fabs(p[2] - q[2])});
}

TEST_F(ContactTest, ACurveLyingOnTheBowlGivesItsEndsAndTheMiddleBetweenThemOnTheBowl) {
    // (P, |P|^2) with P = a + tau w, tau over [tau0, tau1], as a curve in s with tau = sense (s -
    // sc), on the bowl over a box about (cx, cy): the continuum is straight in the parameters of
    // both, so its middle is where tau is halfway, whatever the sense, the domains, the starts
    // and the frame both are rotated into.
    struct Case {
        P2 a;
        int k; // w at angle k pi / 12
        double tau0, tau1, sense, sc, cx, cy;
    };
    for (const Case& c :
         {Case{{0.25, 0.1}, 3, -0.3, 0.3, 1, 0, 0, 0}, Case{{0.25, 0.1}, 3, -0.3, 0.3, -1, 0, 0, 0},
          Case{{-0.25, 0.3}, 1, -0.4, 0.2, 1, 2.5, 11, -3},
          Case{{-0.25, 0.3}, 1, -0.4, 0.2, -1, 2.5, 11, -3},
          Case{{0.5, -0.3}, 11, -0.35, 0.25, -1, -7, 0.5, 0.5}})
        for (const Frame& frame : {Frame(0, 0, 0), Frame(0.3, -0.7, 1.1)}) {
            const double angle = c.k * 3.14159265358979 / 12;
            const P2 w{std::cos(angle), std::sin(angle)};
            const P2 cw{c.sense * w[0], c.sense * w[1]};
            const P2 ca{c.a[0] - c.sc * cw[0], c.a[1] - c.sc * cw[1]};
            const double s0 = c.sc + c.sense * c.tau0, s1 = c.sc + c.sense * c.tau1;
            const int32_t on_bowl =
                quadratic(frame.apply(P3{ca[0], ca[1], ca[0] * ca[0] + ca[1] * ca[1]}),
                          frame.apply(P3{cw[0], cw[1], 2 * (ca[0] * cw[0] + ca[1] * cw[1])}),
                          frame.apply(P3{0, 0, cw[0] * cw[0] + cw[1] * cw[1]}), std::min(s0, s1),
                          std::max(s0, s1));
            const int32_t surface = shifted_bowl(c.cx, c.cy, frame);
            const auto at_tau = [&](double tau) {
                const double x = c.a[0] + tau * w[0], y = c.a[1] + tau * w[1];
                return frame.apply(P3{x, y, x * x + y * y});
            };
            for (const auto& tol : tolerances)
                for (const bool curve_first : {true, false}) {
                    char text[128];
                    std::snprintf(text, sizeof text,
                                  "a (%g, %g) k %d sense %g box about (%g, %g)%s%s", c.a[0], c.a[1],
                                  c.k, c.sense, c.cx, c.cy, curve_first ? "" : ", surface first",
                                  frame.r[0][0] == 1.0 ? "" : ", tilted");
                    const std::string what = text + at(tol);
                    const Found f = curve_first ? pair(vdsu12, on_bowl, surface, tol)
                                                : pair(vdsu12, surface, on_bowl, tol);
                    ASSERT_EQ(f.status, 0) << what;
                    EXPECT_LT(f.dmin, 1e-12) << what;
                    EXPECT_TRUE(all_continua(f.codes)) << what;
                    ASSERT_EQ(f.codes.size(), 3u) << what;
                    const auto& on_curve = curve_first ? f.points1 : f.points2;
                    const auto& on_surface = curve_first ? f.points2 : f.points1;
                    // The ends, then the middle: on the curve (the continuum's parameters are
                    // settled to about 1e-12 of the shifted blocks' size) and on the bowl.
                    std::vector<bool> used(3, false);
                    for (const double tau : {c.tau0, c.tau1, 0.5 * (c.tau0 + c.tau1)}) {
                        std::size_t nearest = 0;
                        for (std::size_t i = 1; i < 3; ++i)
                            if (apart(on_curve[i], at_tau(tau)) <
                                apart(on_curve[nearest], at_tau(tau)))
                                nearest = i;
                        const double error = apart(on_curve[nearest], at_tau(tau));
                        EXPECT_LE(error, 1e-9)
                            << what << ", tau " << tau << ": error / tol " << error / 1e-9;
                        EXPECT_FALSE(used[nearest]) << what << ", tau " << tau;
                        used[nearest] = true;
                        for (int e = 0; e < 3; ++e)
                            EXPECT_NEAR(on_curve[nearest][e], on_surface[nearest][e], 1e-10)
                                << what << ", tau " << tau;
                    }
                }
        }
}

TEST_F(ContactTest, ACurveThatLeavesTheBowlAndComesBackIsTwoContinuaEachWithItsEnds) {
    // (x, y0 - k x^2, x^2 + y^2) with x = sense s over [-0.9, 0.8]: on the bowl over [-1, 1]^2
    // where y <= 1, |x| >= sqrt(0.1), and off its side v = 1 between. Both pieces are reported,
    // each from the end of the curve, and nothing between them. (Bent in the parameters, a piece
    // is not thinned to three feet, nor its end on the side always given.)
    const double y0 = 1.02, k = 0.2, side = std::sqrt((y0 - 1) / k);
    for (const double sense : {1.0, -1.0}) {
        const int32_t leaving =
            curve(3, {0, y0, y0 * y0, sense, 0, 0, 0, -k, 1 - 2 * y0 * k, 0, 0, 0, 0, 0, k * k},
                  std::min(-0.9 * sense, 0.8 * sense), std::max(-0.9 * sense, 0.8 * sense));
        const auto at_x = [&](double x) {
            const double y = y0 - k * x * x;
            return P3{x, y, x * x + y * y};
        };
        for (const auto& tol : tolerances) {
            const std::string what = (sense > 0 ? std::string("") : "reversed") + at(tol);
            const Found f = pair(vdsu12, leaving, bowl(), tol);
            ASSERT_EQ(f.status, 0) << what;
            EXPECT_LT(f.dmin, 1e-12) << what;
            EXPECT_TRUE(all_continua(f.codes)) << what;
            for (const double x : {-0.9, 0.8}) {
                double nearest = 1e30;
                for (const std::vector<double>& p : f.points1)
                    nearest = std::min(nearest, apart(p, at_x(x)));
                EXPECT_LE(nearest, 1e-9) << what << ", the end at x = " << x;
            }
            // Each piece has a solution strictly inside it, on the bowl, and none is off it.
            for (const auto& [lo, hi] : {std::pair{-0.9, -side}, std::pair{side, 0.8}}) {
                int inside = 0;
                for (std::size_t i = 0; i < f.points1.size(); ++i) {
                    const double x = f.points1[i][0];
                    EXPECT_TRUE(std::fabs(x) >= side - 1e-9) << what << ", x = " << x;
                    if (x > lo + 0.01 && x < hi - 0.01) {
                        ++inside;
                        EXPECT_LE(apart(f.points1[i], at_x(x)), 1e-9) << what << ", x = " << x;
                        EXPECT_LE(apart(f.points2[i], at_x(x)), 1e-9) << what << ", x = " << x;
                    }
                }
                EXPECT_GE(inside, 1) << what << " on [" << lo << ", " << hi << "]";
            }
        }
    }
}

} // namespace
} // namespace qrk::test
