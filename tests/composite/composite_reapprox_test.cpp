// Re-approximation of composite curves and of functions: the deviation of a re-approximated
// circle-like curve measured at many samples, the fallback that keeps the constituents, the
// cutting of constituents and the approximation of a callback.
#include "composite/composite_reapprox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "eval/composite_fixture.h"
#include "pile/readers.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {
namespace {

// Re-approximates composites made of quarter arcs, cuts constituents at given global parameters
// and approximates a callback. The circle helper gives each arc one unit of the global parameter,
// so quarter q covers [q, q + 1]. Results are judged by their geometry: the constituents are read
// back, evaluated on [0, 1] and compared with the source curve. The remaining cases pin down what
// is returned when no approximation is possible: the kept constituents, the input label, or zeros.
class CompositeReapproxTest : public CompositeTest {
  protected:
    int32_t circle(int quarters) {
        std::vector<int32_t> arcs;
        std::vector<double> breaks{0};
        for (int q = 0; q < quarters; ++q) {
            arcs.push_back(curve(3, quarter_arc(1, q), 0, 1));
            breaks.push_back(q + 1);
        }
        return composite(breaks, arcs);
    }
};

TEST_F(CompositeReapproxTest, CircleLikeCurveWithinTolerance) {
    const int32_t scr = circle(4);
    const int32_t d = 3, rank = 1, last = 4, none = 0, order = 10;
    // The range covers the whole composite, from parameter 0 in constituent 1 to parameter 4 in
    // constituent 4.
    const double t1 = 0, t2 = 4, eps = 1e-8, tol = 1e-3;
    int32_t result = 0, r1 = 0, r2 = 0, st = -9;
    shfcts(&d, &scr, &t1, &rank, &t2, &last, &none, &eps, &none, &order, &tol, &result, &r1, &r2,
           &st);
    ASSERT_EQ(st, 0);
    // The input label can also be returned, as the one-constituent case further down shows, so a
    // different label is needed before the deviation means anything.
    ASSERT_NE(result, scr);
    const std::vector<int32_t> pieces = curves_of(result);
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(r2, static_cast<int32_t>(pieces.size()));
    // Four arcs went in, so three or fewer pieces prove that some were merged.
    EXPECT_LE(pieces.size(), 3u);
    const std::vector<double> q = params(result);
    EXPECT_EQ(q.front(), 0.0);
    // The input ran over [0, 4], but the result is parametrised over [0, 1].
    EXPECT_TRUE(near(q.back(), 1.0, 1e-12));
    // Distance of each sample of the new curve to a dense polyline of the input arcs.
    std::vector<std::array<double, 3>> dense;
    for (int a = 0; a < 4; ++a) {
        const std::vector<double> c = quarter_arc(1, a);
        const int32_t n4 = 4;
        // Each arc gives 4001 points. The distance is taken to the nearest of these points, not to
        // a segment between them, so it can only overstate the true distance to the arcs.
        for (int i = 0; i <= 4000; ++i) {
            const double t = i / 4000.0;
            std::array<double, 3> p{};
            mpocrb(&d, &n4, c.data(), &d, &t, p.data());
            dense.push_back(p);
        }
    }
    double worst = 0.0;
    for (int32_t piece : pieces) {
        // Room for 21 coefficients of dimension 3, more than the order of 10 asked for above.
        std::array<double, 63> c{};
        int32_t dim = 0, n = 0;
        vrdecb(&piece, &dim, &n, c.data(), &st);
        ASSERT_EQ(st, 0);
        for (int i = 0; i <= 200; ++i) {
            const double w = i / 200.0;
            std::array<double, 3> p{};
            mpocrb(&dim, &n, c.data(), &dim, &w, p.data());
            // Starts far above any distance between these curves, so the first sample replaces it.
            double best = 1e9;
            for (const auto& x : dense)
                best = std::min(best, std::hypot(p[0] - x[0], p[1] - x[1], p[2] - x[2]));
            worst = std::max(worst, best);
        }
    }
    EXPECT_LE(worst, tol) << "error/tolerance = " << worst / tol;
}

TEST_F(CompositeReapproxTest, RunsThatMissTheToleranceKeepTheirConstituents) {
    const int32_t scr = circle(2);
    const int32_t d = 3, rank = 1, last = 2, none = 0, order = 4;
    // Order 4 with a tolerance of 1e-13 is out of reach for two arcs in one piece, so both are
    // kept. Being equally long, they meet at 0.5 of the new range.
    const double t1 = 0, t2 = 2, eps = 1e-8, tol = 1e-13;
    int32_t result = 0, r1 = 0, r2 = 0, st = -9;
    shfcts(&d, &scr, &t1, &rank, &t2, &last, &none, &eps, &none, &order, &tol, &result, &r1, &r2,
           &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(curves_of(result).size(), 2u);
    const std::vector<double> q = params(result);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_TRUE(near(q[1], 0.5, 1e-9));

    // The call still passes 2 as the last constituent and end parameter, while this composite has
    // one constituent over [0, 1]. It gives status 2 and hands back the input label.
    const int32_t one = composite({0, 1}, {line({0, 0, 0}, {1, 0, 0})});
    result = 0;
    shfcts(&d, &one, &t1, &rank, &t2, &last, &none, &eps, &none, &order, &tol, &result, &r1, &r2,
           &st);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(result, one);
}

TEST_F(CompositeReapproxTest, CuttingConstituents) {
    const int32_t a = line({0, 0, 0}, {1, 0, 0}), b = line({1, 0, 0}, {1, 0, 0}, 0, 1, -1);
    const int32_t scr = composite({0, 1, 2}, {a, b});
    const std::array<double, 2> bounds{0.0, 1.5};
    const int32_t m = 2, r = 1, wrong = 2;
    const double eps = 1e-9;
    std::array<int32_t, 2> labels{};
    int32_t st = -1;
    shflmc(&scr, bounds.data(), &m, &r, &eps, labels.data(), &st);
    ASSERT_EQ(st, 0);
    // An uncut constituent keeps its own label instead of being copied, so the returned array can
    // mix existing labels with new ones.
    EXPECT_EQ(labels[0], a); // x1 at the start of constituent 1: kept whole
    EXPECT_NE(labels[1], b);
    // b runs backwards: global 1.5 is local 0.5, and the piece kept is [0.5, 1].
    EXPECT_TRUE(near(real(labels[1], "DEB_PARAU"), 0.5, 1e-12));
    EXPECT_EQ(real(labels[1], "FIN_PARAU"), 1.0);
    // The cut changes only the local bounds. The piece stays reversed, so it still runs from local
    // 1 down to 0.5.
    int32_t orientation = 0;
    ASSERT_EQ(pile::read_int(labels[1], "COD_ORIEN", &orientation), 0);
    EXPECT_EQ(orientation, -1);
    shflmc(&scr, bounds.data(), &m, &wrong, &eps, labels.data(), &st);
    EXPECT_EQ(st, 2);
    // On refusal the labels are set to zero, so those of the successful call above do not linger
    // in the array.
    EXPECT_EQ(labels, (std::array<int32_t, 2>{0, 0}));
}

void parabola(const int32_t*, const double*, const double* t, const int32_t* order, double* values,
              int32_t* status) {
    *status = 0;
    // Order 0 asks for the point (t, t^2); any other order gets the first derivative (1, 2 t).
    if (*order == 0) {
        values[0] = *t;
        values[1] = *t * *t;
    } else {
        values[0] = 1;
        values[1] = 2 * *t;
    }
}

// Reports an error without touching values, so a caller must look at the status before using them.
void failing(const int32_t*, const double*, const double*, const int32_t*, double*,
             int32_t* status) {
    *status = 1;
}

TEST_F(CompositeReapproxTest, FunctionApproximation) {
    const int32_t d = 2, b = 1, option = 2, pieces = 4, order = 4, start = 1;
    const std::array<int32_t, 1> dims{2};
    // The callback is sampled over [0, 2], while each resulting curve has its local parameter on
    // [0, 1].
    const std::array<double, 2> interval{0, 2}, range{0, 1};
    const double tol = 1e-9;
    int32_t result = 0, e1 = 0, e2 = 0, st = -9;
    mapfnk(&d, &b, dims.data(), interval.data(), parabola, &option, &pieces, &order, &tol,
           range.data(), &start, &result, &e1, &e2, &st);
    ASSERT_EQ(st, 0);
    const std::vector<int32_t> curves = curves_of(result);
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(params(result), (std::vector<double>{0, 2}));
    std::array<double, 8> c{};
    int32_t dim = 0, n = 0;
    vrdecb(&curves[0], &dim, &n, c.data(), &st);
    // The piece covers [0, 2] with w on [0, 1], so t = 2 w and the second component is 4 w^2; w =
    // 0.3 gives 0.36.
    for (double w : {0.0, 0.3, 1.0}) {
        std::array<double, 2> p{};
        mpocrb(&dim, &n, c.data(), &dim, &w, p.data());
        EXPECT_TRUE(near(p[1], 4 * w * w, 1e-12));
    }
    // The label is cleared first because the successful call left a valid one in it. The
    // callback's status of 1 comes back as a value of at least 100, with no curve created in
    // result.
    result = 0;
    mapfnk(&d, &b, dims.data(), interval.data(), failing, &option, &pieces, &order, &tol,
           range.data(), &start, &result, &e1, &e2, &st);
    EXPECT_GE(st, 100);
    EXPECT_EQ(result, 0);
}

} // namespace
} // namespace qrk::test
