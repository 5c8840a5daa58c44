// 3D approximation of a curve lying on a grid: exact traces, the curve budget, images of cut
// pieces and of reversed constituents, the sides taken at breakpoints and patch borders, accuracy
// on G, images on patches of restricted boxes, and the callback's window.
#include "topology/grid_curve_approx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "eval/dispatch.h"
#include "platform/math/patch_blocks.h"
#include "topology/grid_line_cuts.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

using Surface = std::function<std::array<double, 3>(double, double)>;

// A test draws a 2D curve, lets imaged cut it at the patch borders, and passes the cut piece to
// approximate for the 3D curve. deviation then compares that curve with a closed form in the
// global parameter, while image_deviation compares its constituents with their own images on the
// patches. The two are separate checks: a good 3D curve can still carry a wrong image.
class GridCurveApproxTest : public SurfaceCurvesTest {
  protected:
    // (u, v, u^2 + v^2) on [0, 1]^2.
    int32_t bowl() {
        // Coefficients are points, with the power of u running fastest: u^i v^j stands at place i
        // + 3j, so z is 1 at place 2 for u^2 and at place 6 for v^2.
        return patch(3, 3, 3, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0});
    }
    // The one-patch grid of a patch, as the per-patch step makes it.
    int32_t over(int32_t car) { return grid({0, 1}, {0, 1}, {car}); }
    // A 2D composite curve cut and imaged on a grid.
    int32_t imaged(int32_t scr, int32_t g) {
        int32_t cut = 0, st = -9;
        mrep02(&scr, &g, &cut, &st);
        EXPECT_EQ(st, 0);
        return cut;
    }
    struct Run {
        int32_t curve = 0, status = -99;
    };
    Run approximate(int32_t piece, int32_t support, int32_t max_curves, int32_t total,
                    int32_t count, double tolerance) {
        Run r;
        // The parameter list is the piece's own, so the intervals to approximate are those between
        // its breaks.
        const int32_t lpr = integer(piece, "IDEN_LPRM");
        mrep3dg(&piece, &support, &lpr, &max_curves, &total, &count, &tolerance, &r.curve,
                &r.status);
        return r;
    }
    // The largest distance between the 3D curve and S(u(t), v(t)) at 200 samples.
    double deviation(int32_t space, int32_t plane, const Surface& s) {
        const std::vector<double> p = values(integer(plane, "IDEN_LPRM"));
        double worst = 0.0;
        const double tol = 1e-12;
        for (int k = 0; k <= 199; ++k) {
            // The same global t is used on both curves, so a curve of the right shape run at
            // another speed also counts as a deviation. Dividing by 199 puts samples on both ends.
            const double t = p.front() + (p.back() - p.front()) * k / 199.0;
            std::array<double, 18> uv{}, xyz{};
            int32_t st = 0;
            sposcr(&plane, &t, &tol, uv.data(), &st);
            EXPECT_EQ(st, 0);
            sposcr(&space, &t, &tol, xyz.data(), &st);
            EXPECT_EQ(st, 0);
            const std::array<double, 3> q = s(uv[0], uv[1]);
            worst = std::max(worst, std::hypot(xyz[0] - q[0], xyz[1] - q[1], xyz[2] - q[2]));
        }
        return worst;
    }
    // Every image, evaluated on its patch's equation, against its 3D constituent.
    double image_deviation(int32_t space, int32_t g) {
        int32_t lca = integer(g, "IDEN_ASSO");
        double worst = 0.0;
        for (const int32_t c : constituents(space)) {
            const Image im = image_of(c);
            EXPECT_EQ(im.root, g);
            int32_t car = 0;
            EXPECT_EQ(pile::read_constituents(lca, im.rank, 1, &car), 0);
            // Room for 3 coordinates by 3 x 3 coefficients; a patch of higher degree needs a
            // larger block.
            std::vector<double> block(27);
            int32_t eca = integer(car, "IDEN_EQUA"), d = 0, nu = 0, nv = 0, st = 0;
            vrdeca(&eca, &d, &nu, &nv, block.data(), &st);
            double lo = 0, hi = 0;
            EXPECT_EQ(pile::read_limits(c, &lo, &hi), 0);
            for (int k = 0; k <= 10; ++k) {
                const double t = lo + (hi - lo) * k / 10.0;
                // The image and its constituent are evaluated at the same local t and must
                // therefore share their limits and direction.
                const std::vector<double> uv = at(im.equation, t), xyz = at(c, t);
                std::array<double, 3> q{};
                mpoca2(&d, &nu, &nv, block.data(), &d, &nu, &nv, &uv[0], &uv[1], q.data());
                worst = std::max(worst, std::hypot(xyz[0] - q[0], xyz[1] - q[1], xyz[2] - q[2]));
            }
        }
        return worst;
    }
    static std::array<double, 3> paraboloid(double u, double v) {
        return {u, v, (u * u + v * v) / 4};
    }
};

TEST_F(GridCurveApproxTest, ThePieceOfADiagonalOnAPatchIsTracedExactly) {
    const int32_t car = bowl();
    const int32_t piece = imaged(segment({0, 0}, {1, 1}), over(car));
    // The trace is (t, t, 2t^2), which four coefficients hold exactly, so one curve is enough
    // although 20 are allowed.
    const Run r = approximate(piece, car, 20, 0, 4, 1e-3);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> c = constituents(r.curve);
    ASSERT_EQ(c.size(), 1u);
    const double tol = 1e-12;
    for (const double t : {0.0, 0.3, 0.7, 1.0}) {
        std::array<double, 18> p{};
        int32_t st = 0;
        sposcr(&r.curve, &t, &tol, p.data(), &st);
        EXPECT_TRUE(near(p[0], t, 1e-12) && near(p[1], t, 1e-12));
        EXPECT_TRUE(near(p[2], 2 * t * t, 1e-12));
    }
}

TEST_F(GridCurveApproxTest, TheCurveBudget) {
    // Two intervals on the bowl: (0, 0) -> (0.5, 0.5), z = t^2 / 2, whose chord misses by 0.125,
    // then (0.5, 0.5) -> (0.5, 0.6), nearly straight. Straight curves (two coefficients).
    const int32_t car = bowl();
    const int32_t a = curve(2, {0, 0, 0.5, 0.5}, 0, 1), b = curve(2, {0.5, 0.5, 0, 0.1}, 0, 1);
    const int32_t piece = imaged(composite({0, 1, 2}, {a, b}), over(car));
    struct Case {
        int32_t max_curves, total;
        double tolerance;
        int32_t status;
        std::size_t made;
    };
    // Halving a parabola's span divides the miss of its chord by four: two curves on the first
    // interval miss by 0.125 / 4 = 0.03125, within 0.05, while one misses by 0.125. Status -1 thus
    // goes with a missed tolerance, and -2 with a tolerance that was met while the total limited
    // an interval.
    for (const Case& c : {
             Case{3, 0, 1e-6, -1, 6}, // no total: every interval may use MAXCV
             Case{3, 2, 0.05, -1, 2}, // total m: one curve each, the first misses
             Case{2, 3, 0.05, -2, 3}, // total m + 1: the first takes two, the second one
             Case{2, 0, 0.05, 0, 3},  // the same without total: no warning
         }) {
        const Run r = approximate(piece, car, c.max_curves, c.total, 2, c.tolerance);
        EXPECT_EQ(r.status, c.status) << c.max_curves << " " << c.total;
        EXPECT_EQ(constituents(r.curve).size(), c.made) << c.max_curves << " " << c.total;
    }
    // A total of 1 is less than one curve for each of the two intervals, so the call is refused.
    EXPECT_EQ(approximate(piece, car, 2, 1, 2, 0.05).status, 1);
    EXPECT_TRUE(trace_holds("MREP3DG", 1));
    int32_t on = 2;
    acinit(&on, &on);
    approximate(piece, car, 2, 3, 2, 0.05);
    int32_t off = 0;
    on = 2;
    acinit(&on, &off);
    // The search resumes where the last line was found, so the order counts too: the first
    // interval may use 2 curves and makes 2, which leaves 1 of the total of 3 for the second.
    std::size_t from = 0;
    for (const char* line :
         {" -I-MREP3DG: nb  maxi demande MAXCV=  2\n", " -I-MREP3DG: Nb Cb creee=  2\n",
          " -I-MREP3DG: nb  maxi demande MAXCV=  1\n", " -I-MREP3DG: Nb Cb creee=  1\n"}) {
        from = out_.str().find(line, from);
        ASSERT_NE(from, std::string::npos) << line;
    }
}

TEST_F(GridCurveApproxTest, AnIntervalOfThreeCurvesCutsItsPieceIntoThree) {
    const int32_t car = bowl();
    const int32_t piece = imaged(segment({0, 0}, {0.5, 0.5}), over(car));
    // Here z = t^2 / 2, and three chords still miss by 0.125 / 9, about 0.014, far above 1e-6. The
    // status warns of it, but the curve is made and its images must be right.
    const Run r = approximate(piece, car, 3, 0, 2, 1e-6);
    ASSERT_EQ(r.status, -1);
    const std::vector<int32_t> c = constituents(r.curve);
    ASSERT_EQ(c.size(), 3u);
    for (const int32_t k : c) {
        const Image im = image_of(k);
        double lo = 0, hi = 0;
        ASSERT_EQ(pile::read_limits(k, &lo, &hi), 0);
        for (const double t : {lo, 0.5 * (lo + hi), hi}) {
            const std::vector<double> uv = at(im.equation, t), xyz = at(k, t);
            // On the bowl x = u and y = v, both linear along this piece, so they must agree with
            // the image even though z misses the tolerance.
            EXPECT_TRUE(near(xyz[0], uv[0], 1e-9) && near(xyz[1], uv[1], 1e-9));
        }
    }
}

TEST_F(GridCurveApproxTest, AReversedConstituentGetsAReversedImage) {
    // 3D constituent on [0, 1] oriented -1 against a 2D one on [0, 1]: the image runs back.
    const int32_t car = bowl(), g = over(car);
    const int32_t piece = imaged(segment({0.1, 0.2}, {0.5, 0.8}), g);
    const int32_t c3 = curve(3, {0.5, 0.8, 0.89, -0.4, -0.6, -1}, 0, 1, -1);
    const int32_t space = composite({0, 1}, {c3});
    const std::array<double, 4> unit{0, 1, 0, 1};
    int32_t st = -9;
    // The last argument is the length of the name IDEN_IMA1, nine characters.
    mrep05(&space, &piece, unit.data(), "IDEN_IMA1", &st, 9);
    ASSERT_EQ(st, 0);
    const Image im = image_of(c3);
    const std::vector<double> start = at(im.equation, 0), end = at(im.equation, 1);
    EXPECT_TRUE(near(start[0], 0.5, 1e-15) && near(start[1], 0.8, 1e-15));
    EXPECT_TRUE(near(end[0], 0.1, 1e-15) && near(end[1], 0.2, 1e-15));
    // Two 3D constituents against a single 2D one cannot be paired, which gives status 100.
    const int32_t two = composite({0, 1, 2}, {c3, line({0, 0, 0}, {1, 1, 1})});
    mrep05(&two, &piece, unit.data(), "IDEN_IMA1", &st, 9);
    EXPECT_EQ(st, 100);
}

TEST_F(GridCurveApproxTest, BreakpointsAndBordersAreTakenOnTheCurrentSide) {
    // A creased 2 x 1 grid: z = 0 on the left patch, z = x - 1 on the right one. The piece
    // turns at its breakpoint on the crease, so only the inner constituent and the current
    // patch give the right end derivatives; each interval's trace is then exact.
    const int32_t left = patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t right = patch(3, 2, 2, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0});
    const int32_t g = grid({0, 1, 2}, {0, 1}, {left, right});
    // The pieces run from (0.2, 0.2) to (1, 0.5) and on to (1.8, 0.9). At the break dz/dt jumps
    // from 0 to 0.8, so a derivative taken from the wrong side would bend an otherwise straight
    // trace.
    const int32_t a = curve(2, {0.2, 0.2, 0.8, 0.3}, 0, 1), b = curve(2, {1, 0.5, 0.8, 0.4}, 0, 1);
    const int32_t piece = imaged(composite({0, 1, 2}, {a, b}), g);
    const Run r = approximate(piece, g, 20, 0, 4, 1e-3);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(constituents(r.curve).size(), 2u);
    const double error = deviation(r.curve, piece, [](double u, double v) {
        return std::array<double, 3>{u, v, std::max(0.0, u - 1)};
    });
    EXPECT_LT(error, 1e-12) << "largest deviation " << error;
}

TEST_F(GridCurveApproxTest, ACubicAcrossGStaysWithinTheTolerance) {
    const int32_t g = grid_g();
    // The curve goes from (0.1, 1.9) to (1.7, 0.4), crossing v = 1 and then u = 1. On the
    // paraboloid z has degree 6 in t and would need seven coefficients; with six the result is a
    // true approximation and not an exact trace.
    const int32_t piece = imaged(plane_curve({0.1, 1.9, 3, -4, -2, 4, 0.6, -1.5}), g);
    const double tolerance = 1e-4;
    const Run r = approximate(piece, g, 20, 0, 6, tolerance);
    ASSERT_EQ(r.status, 0);
    const double error = deviation(r.curve, piece, paraboloid);
    std::printf("cubic across G: largest deviation %.3g (tolerance %.3g)\n", error, tolerance);
    EXPECT_LE(error, tolerance);
    EXPECT_LT(image_deviation(r.curve, g), tolerance);
}

TEST_F(GridCurveApproxTest, ImagesOnRestrictedPatchesLieUnderTheirConstituents) {
    // Two patches of (u, v, u^2) and (1 + u, v, -u), each restricted to [0.25, 0.75] x [0, 1].
    const std::vector<double> box{0.25, 0.75, 0.0, 1.0};
    const int32_t left =
        patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, box);
    // The grid gives this patch the range [1, 2] in u, while its equation is used over [0.25,
    // 0.75]. An image left in the grid's parameters would be evaluated at the wrong place, which
    // image_deviation shows because it works on the equation.
    const int32_t right = patch(3, 2, 2, {1, 0, 0, 1, 0, -1, 0, 1, 0, 0, 0, 0}, box);
    const int32_t g = grid({0, 1, 2}, {0, 1}, {left, right});
    const int32_t piece = imaged(plane_curve({0.1, 0.1, 1.7, 0.3, 0, 0.4}), g);
    const double tolerance = 1e-5;
    const Run r = approximate(piece, g, 20, 0, 5, tolerance);
    ASSERT_EQ(r.status, 0);
    const double error = image_deviation(r.curve, g);
    EXPECT_LT(error, tolerance) << "largest image deviation " << error;
}

TEST_F(GridCurveApproxTest, PatchBoxesInTheGridsParameters) {
    const int32_t g = grid_g();
    const int32_t piece = imaged(segment({0.2, 0.2}, {1.8, 1.8}), g);
    std::array<double, 8> boxes{};
    int32_t st = -9;
    mrep04(&piece, boxes.data(), &st);
    ASSERT_EQ(st, 0);
    // The diagonal passes through the corner (1, 1) and touches just two patches lengthwise, so
    // there are two boxes of four values: the u limits, then the v limits.
    EXPECT_EQ(boxes, (std::array<double, 8>{0, 1, 0, 1, 1, 2, 1, 2}));
    const int32_t deep = curve(2, {0.2, 0.2, 0.1, 0.1}, 0, 1);
    // Two ranks put this image one level deeper than a patch of the grid, and mrep04 refuses it.
    give_image(deep, {0.2, 0.2, 0.1, 0.1}, g, {1, 1});
    const int32_t two_levels = composite({0, 1}, {deep});
    mrep04(&two_levels, boxes.data(), &st);
    EXPECT_EQ(st, 1);
    const int32_t other = curve(2, {1.2, 1.2, 0.1, 0.1}, 1, 2);
    // A second call of grid_g makes another grid, so the two constituents have images under
    // different roots; equal geometry does not make up for that.
    give_image(other, {1.2, 1.2, 0.1, 0.1}, grid_g(), {4});
    const std::vector<int32_t> c = constituents(piece);
    const int32_t mixed = composite({0, 1, 2}, {c[0], other});
    mrep04(&mixed, boxes.data(), &st);
    EXPECT_EQ(st, 1);
}

TEST_F(GridCurveApproxTest, TheCallbackOutsideAnApproximation) {
    const int32_t three = 3, zero = 0;
    const std::array<double, 2> interval{0, 1};
    const double t = 0.5;
    std::array<double, 3> value{7, 7, 7};
    int32_t st = 0;
    // With no approximation under way the callback reports 1 and leaves the value as it was.
    mpoeqg(&three, interval.data(), &t, &zero, value.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(value, (std::array<double, 3>{7, 7, 7}));
    const int32_t car = bowl();
    const int32_t piece = imaged(segment({0, 0}, {1, 1}), over(car));
    ASSERT_EQ(approximate(piece, car, 20, 0, 4, 1e-3).status, 0);
    // The same call is repeated after a successful run: what the approximation set up for its
    // callback must be gone once it returns.
    mpoeqg(&three, interval.data(), &t, &zero, value.data(), &st);
    EXPECT_EQ(st, 1);
    // A parameter list is neither a patch nor a grid and gives status 100 as support.
    const int32_t point = parameters({1});
    EXPECT_EQ(approximate(piece, point, 20, 0, 4, 1e-3).status, 100);
}

} // namespace
} // namespace qrk::test
