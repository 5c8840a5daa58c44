// 2D curves to 3D curves on a grid or face: the per-patch cut in each mode, CRB inputs, the 3D
// result's accuracy on G, the iso-line shortcut (taken, refused, and on a restricted patch), the
// statuses and the one-patch grid a patch or face keeps.
#include "topology/grid_curves.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "eval/dispatch.h"
#include "pile/single_patch_faces.h"
#include "topology/surface_curves_fixture.h"

namespace qrk::test {
namespace {

// Drives mretopg and mretop with 2D and 3D curves over a grid, patch or face, and checks the cut
// curve or 3D curve they return. A test builds its support and curve with the inherited helpers,
// calls general or older, checks the status, then takes the one resulting label through
// Result::first and looks at its constituents, their images and sampled points. Modes differ in
// the parameters they read: mode 0 takes the curve over the unit square, while modes -1 and 2 take
// it in the grid's own parameters. The iso-line tests set KAEPSDIS before the call, because the
// shortcut depends on it.
class GridCurvesTest : public SurfaceCurvesTest {
  protected:
    // The status starts at -99 so that a call which leaves it unwritten cannot pass for success,
    // which is 0.
    struct Result {
        int32_t list = 0, status = -99;
        // Expects exactly one label in the list but yields 0 for an empty one instead of indexing
        // past its end. ASSERT_EQ cannot be used here because it returns without a value, so the
        // calling test runs on after a failure.
        int32_t first() {
            const std::vector<int32_t> l = fixture->labels(list);
            EXPECT_EQ(l.size(), 1u);
            return l.empty() ? 0 : l[0];
        }
        // Set by general and older before the call; first() reads labels through it, so a Result
        // built elsewhere must set it too.
        GridCurvesTest* fixture = nullptr;
    };
    // The defaults form an accepted set of arguments, which lets a status test spoil one argument
    // at a time. The options array holds check first and mode second.
    Result general(int32_t curve, int32_t support, int32_t mode, int32_t max_curves = 20,
                   int32_t total = 0, int32_t count = 6, double tolerance = 1e-4,
                   int32_t check = 0) {
        Result r;
        r.fixture = this;
        const std::array<int32_t, 2> options{check, mode};
        mretopg(&curve, &support, options.data(), &max_curves, &total, &count, &tolerance, &r.list,
                &r.status);
        return r;
    }
    // mretop takes no total, and its modes are numbered differently: mode 1 gives the 3D curve
    // that general gives with mode 2. Count and tolerance are fixed to general's default values so
    // that results can be compared.
    Result older(int32_t curve, int32_t support, int32_t mode, int32_t max_curves = 20) {
        Result r;
        r.fixture = this;
        const std::array<int32_t, 2> options{0, mode};
        const int32_t count = 6;
        const double tolerance = 1e-4;
        mretop(&curve, &support, options.data(), &max_curves, &count, &tolerance, &r.list,
               &r.status);
        return r;
    }
    // Evaluates a composite at its global parameter and keeps the first three of the 18 values
    // sposcr may fill. For a plane curve the callers read the first two only.
    std::vector<double> point(int32_t scr, double t) {
        std::array<double, 18> p{};
        const double tol = 1e-12;
        int32_t st = 0;
        sposcr(&scr, &t, &tol, p.data(), &st);
        EXPECT_EQ(st, 0);
        return {p[0], p[1], p[2]};
    }
    // Writes constant number 8, the distance tolerance KAEPSDIS. A failed assertion leaves this
    // helper only, so the calling test still continues.
    void set_distance(double value) {
        const int32_t kaepsdis = 8;
        ASSERT_EQ(wacndb(&kaepsdis, &value), 0);
    }
    // Tells an exact iso curve from an approximated one: the former has the patch's own count (3
    // for a quadratic), the latter the count passed to general, 6 by default.
    int32_t coefficients(int32_t crb) { return integer(crb, "NBR_COEFU"); }
};

TEST_F(GridCurvesTest, TheUnitSquareCurveCutPerPatchOfG) {
    const int32_t g = grid_g();
    Result r = general(segment({0.1, 0.1}, {0.9, 0.9}), g, 0);
    ASSERT_EQ(r.status, 0);
    const int32_t cut = r.first();
    const std::vector<int32_t> c = constituents(cut);
    // The diagonal meets u = 1 and v = 1 at the same parameter 0.5, so there is one cut and not
    // two, and the curve goes straight from patch 1 to patch 4.
    ASSERT_EQ(c.size(), 2u);
    const std::vector<double> start = point(cut, 0), end = point(cut, 1), middle = point(cut, 0.5);
    // G spans [0, 2] in each direction, so mode 0 doubles the unit-square values: 0.1 becomes 0.2
    // and 0.9 becomes 1.8.
    EXPECT_TRUE(near(start[0], 0.2, 1e-15) && near(start[1], 0.2, 1e-15));
    EXPECT_TRUE(near(end[0], 1.8, 1e-15) && near(end[1], 1.8, 1e-15));
    EXPECT_TRUE(near(middle[0], 1.0, 1e-15));
    // Ranks run along u first: 1 is u < 1 and v < 1, 2 is the next patch in u, 3 the next in v,
    // and 4 has both above 1.
    EXPECT_EQ(image_of(c[0]).rank, 1);
    EXPECT_EQ(image_of(c[1]).rank, 4);
    EXPECT_EQ(image_of(c[1]).root, g);
    // mretop gives the same 2D result.
    Result o = older(segment({0.1, 0.1}, {0.9, 0.9}), g, 0);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(constituents(o.first()).size(), 2u);
}

TEST_F(GridCurvesTest, ACrbIsTheOneConstituentCompositeOnItsLimits) {
    const int32_t g = grid_g();
    const std::vector<double> c{0.2, 1.5, 1.2, -0.8, 0.3, 0.2};
    const int32_t crb = curve(2, c, 1, 3);
    Result a = general(crb, g, -1);
    Result b = general(plane_curve(c, 1, 3), g, -1);
    ASSERT_EQ(a.status, 0);
    ASSERT_EQ(b.status, 0);
    const int32_t ca = a.first(), cb = b.first();
    // The break lists must agree exactly, without a tolerance: a bare CRB has to take the same
    // path as a composite holding it as sole constituent on [1, 3].
    EXPECT_EQ(values(integer(ca, "IDEN_LPRM")), values(integer(cb, "IDEN_LPRM")));
    const std::vector<int32_t> pa = constituents(ca), pb = constituents(cb);
    ASSERT_EQ(pa.size(), pb.size());
    // Makes sure the curve really was cut; otherwise the rank comparison would say little.
    ASSERT_GT(pa.size(), 1u);
    for (std::size_t k = 0; k < pa.size(); ++k)
        EXPECT_EQ(image_of(pa[k]).rank, image_of(pb[k]).rank);
}

TEST_F(GridCurvesTest, ACurveInsideOnePatchIsNotCut) {
    const int32_t g = grid_g();
    // u rises from 1.2 to 1.5 and v from 0.2 to 0.6, so the curve stays within u > 1, v < 1, which
    // is patch 2.
    Result r = general(plane_curve({1.2, 0.2, 0.5, 0.3, -0.2, 0.1}), g, -1);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> c = constituents(r.first());
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(image_of(c[0]).rank, 2);
}

TEST_F(GridCurvesTest, TheThreeDimensionalResultLiesOnTheSurface) {
    const int32_t g = grid_g();
    // The cubic runs from (0.1, 1.9) to (1.7, 0.4) and so crosses both inner grid lines of G.
    const int32_t plane = plane_curve({0.1, 1.9, 3, -4, -2, 4, 0.6, -1.5});
    const double tolerance = 1e-4;
    Result r = general(plane, g, 2, 20, 0, 6, tolerance);
    ASSERT_EQ(r.status, 0);
    const int32_t space = r.first();
    double worst = 0.0;
    // Both curves are evaluated at the same t, so this measures deviation in parametrisation as
    // well as distance from the surface. The 200 samples include both ends.
    for (int k = 0; k < 200; ++k) {
        const double t = k / 199.0;
        const std::vector<double> uv = point(plane, t), xyz = point(space, t);
        worst = std::max(worst,
                         std::hypot(xyz[0] - uv[0], xyz[1] - uv[1], xyz[2] - height(uv[0], uv[1])));
    }
    std::printf("mode 2 on G: largest deviation %.3g (tolerance %.3g)\n", worst, tolerance);
    // The bound is the very tolerance handed to mretopg, so the approximation gets no extra slack.
    EXPECT_LE(worst, tolerance);
    EXPECT_EQ(image_of(constituents(space)[0]).root, g);
}

TEST_F(GridCurvesTest, TheIsoLineShortcut) {
    // The tilted curve below relies on this value: its drift of 1e-7 must lie above KAEPSDIS for
    // the shortcut to be refused.
    set_distance(1e-9);
    const int32_t g = grid_g();
    // u = 0.5, v from 0.2 to 1.8: cut at v = 1 into two constituents on [0, 0.5], [0.5, 1].
    Result r = general(segment({0.5, 0.2}, {0.5, 1.8}), g, 2);
    ASSERT_EQ(r.status, 0);
    const int32_t space = r.first();
    const std::vector<int32_t> c = constituents(space);
    ASSERT_EQ(c.size(), 2u);
    const std::vector<int32_t> ranks{1, 3};
    for (std::size_t k = 0; k < c.size(); ++k) {
        EXPECT_EQ(coefficients(c[k]), 3); // the biquadratic patch's own iso curve
        double lo = 0, hi = 0;
        ASSERT_EQ(pile::read_limits(c[k], &lo, &hi), 0);
        // Each constituent keeps the full [0, 1] as its own limits, although it covers only half
        // of the composite's parameter range.
        EXPECT_EQ(lo, 0.0);
        EXPECT_EQ(hi, 1.0);
        EXPECT_EQ(image_of(c[k]).rank, ranks[k]);
    }
    for (const double t : {0.0, 0.2, 0.5, 0.8, 1.0}) {
        const double v = 0.2 + 1.6 * t;
        const std::vector<double> p = point(space, t);
        // The 1e-14 bounds are far below the 1e-4 approximation tolerance, so they show that the
        // patch's iso curve was taken as it is.
        EXPECT_TRUE(near(p[0], 0.5, 1e-14) && near(p[1], v, 1e-14));
        EXPECT_TRUE(near(p[2], height(0.5, v), 1e-14));
    }
    // Tilted by 1e-7 in u: still an iso line within DRRACPAR, not within KAEPSDIS.
    Result tilted = general(plane_curve({0.5, 0.2, 1e-7, 1.6}), g, 2);
    ASSERT_EQ(tilted.status, 0);
    for (const int32_t k : constituents(tilted.first()))
        EXPECT_EQ(coefficients(k), 6);
}

TEST_F(GridCurvesTest, TheShortcutOnARestrictedPatch) {
    set_distance(1e-9);
    // (u, v, u^2) limited to [0.25, 0.75] x [0, 1]; the unit-square line u = 0.2 is the
    // equation's u = 0.35.
    const int32_t car = patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0},
                              {0.25, 0.75, 0.0, 1.0});
    // The restricted range is 0.5 wide in u, so the line lands at 0.25 + 0.2 * 0.5 = 0.35, where
    // the third coordinate is 0.35^2 = 0.1225.
    Result r = general(segment({0.2, 0.1}, {0.2, 0.9}), car, 2);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> c = constituents(r.first());
    ASSERT_EQ(c.size(), 1u);
    // A line of constant u runs along v, in which the patch is linear, hence two coefficients.
    EXPECT_EQ(coefficients(c[0]), 2);
    for (const double t : {0.0, 0.4, 1.0}) {
        const std::vector<double> p = at(c[0], t), uv = at(image_of(c[0]).equation, t);
        EXPECT_TRUE(near(p[0], 0.35, 1e-15) && near(p[1], 0.1 + 0.8 * t, 1e-15));
        EXPECT_TRUE(near(p[2], 0.1225, 1e-15));
        EXPECT_TRUE(near(uv[0], 0.35, 1e-15) && near(uv[1], 0.1 + 0.8 * t, 1e-15));
    }
    // The patch keeps its one-patch grid, the images' root.
    const int32_t kept = integer(car, "IDEN_INIT");
    std::string tag;
    ASSERT_EQ(pile::read_tag(kept, &tag), 0);
    EXPECT_EQ(tag, "SCA");
    EXPECT_EQ(image_of(c[0]).root, kept);
}

TEST_F(GridCurvesTest, TheShortcutOnAGridOfRestrictedPatches) {
    set_distance(1e-9);
    // (u, v, u^2) and (0.5 + u, v, 0.8125 - u), each restricted to [0.25, 0.75] x [0, 1] and
    // meeting along u = 1; the line v = 0.4 across both is each patch's iso curve, imaged in the
    // patch's own parameters.
    const std::vector<double> box{0.25, 0.75, 0.0, 1.0};
    const int32_t left =
        patch(3, 3, 2, {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, box);
    // The patches join: the left one at u = 0.75 and this one at u = 0.25 both give x = 0.75 and z
    // = 0.5625.
    const int32_t right = patch(3, 2, 2, {0.5, 0, 0.8125, 1, 0, -1, 0, 1, 0, 0, 0, 0}, box);
    const int32_t g = grid({0, 1, 2}, {0, 1}, {left, right});
    // The line goes from local u = 0.25 + 0.2 * 0.5 = 0.35 on the left patch to 0.25 + 0.8 * 0.5 =
    // 0.65 on the right one, jumping from 0.75 back to 0.25 at the cut.
    Result r = general(segment({0.2, 0.4}, {1.8, 0.4}), g, 2);
    ASSERT_EQ(r.status, 0);
    const std::vector<int32_t> c = constituents(r.first());
    ASSERT_EQ(c.size(), 2u);
    for (std::size_t k = 0; k < c.size(); ++k) {
        EXPECT_EQ(coefficients(c[k]), k == 0 ? 3 : 2); // the patches' own iso curves
        const Image im = image_of(c[k]);
        for (const double t : {0.0, 0.5, 1.0}) {
            const std::vector<double> p = at(c[k], t), uv = at(im.equation, t);
            // Local u runs over [0.25, 0.75] for the grid's [k, k + 1].
            const double x = k == 0 ? uv[0] : 0.5 + uv[0];
            const double z = k == 0 ? uv[0] * uv[0] : 0.8125 - uv[0];
            EXPECT_TRUE(near(uv[1], 0.4, 1e-15));
            EXPECT_TRUE(uv[0] >= 0.25 - 1e-15 && uv[0] <= 0.75 + 1e-15) << uv[0];
            EXPECT_TRUE(near(p[0], x, 1e-14) && near(p[1], 0.4, 1e-14) && near(p[2], z, 1e-14));
        }
    }
}

TEST_F(GridCurvesTest, AFaceSupportKeepsItsOneFaceGrid) {
    // The face is built from the patch's bare equation: vcrfca makes the bounded surface and its
    // sides, and vwrfac wraps that in a face.
    const int32_t eca = integer(paraboloid_patch(0, 0), "IDEN_EQUA");
    std::array<int32_t, 4> sides{};
    int32_t local = 0, face = 0, st = 0;
    vcrfca(&eca, sides.data(), &local, &st);
    ASSERT_EQ(st, 0);
    vwrfac(&local, &face, &st);
    ASSERT_EQ(st, 0);
    // The segment is oblique, so the iso-line shortcut does not apply and the heights below are
    // compared within the approximation tolerance of 1e-4.
    Result r = general(segment({0.1, 0.2}, {0.9, 0.6}), face, 2);
    ASSERT_EQ(r.status, 0);
    const int32_t kept = integer(face, "IDEN_INIT");
    std::string tag;
    ASSERT_EQ(pile::read_tag(kept, &tag), 0);
    EXPECT_EQ(tag, "SCA");
    const int32_t space = r.first();
    for (const double t : {0.0, 0.5, 1.0}) {
        const std::vector<double> p = point(space, t);
        const double u = 0.1 + 0.8 * t, v = 0.2 + 0.4 * t;
        EXPECT_TRUE(near(p[2], height(u, v), 1e-4));
    }
}

TEST_F(GridCurvesTest, Statuses) {
    const int32_t g = grid_g(), plane = segment({0.2, 0.2}, {0.8, 0.8});
    // mretop refuses mode 2, although mretopg accepts it; mretopg in turn refuses 3.
    EXPECT_EQ(older(plane, g, 2).status, 4);
    EXPECT_EQ(general(plane, g, 3).status, 4);
    EXPECT_EQ(general(plane, g, 0, 20, 0, 6, 1e-4, 2).status, 4);
    // The same zero curve limit has different codes in the two routines: 8 from mretopg and 5 from
    // mretop. In mretopg, 5 stands for a negative total.
    EXPECT_EQ(general(plane, g, 2, 0).status, 8);
    EXPECT_EQ(older(plane, g, 1, 0).status, 5);
    EXPECT_EQ(general(plane, g, 2, 20, -1).status, 5);
    EXPECT_EQ(general(plane, g, 2, 20, 0, 1).status, 6);
    EXPECT_EQ(general(plane, g, 2, 20, 0, 6, 0.0).status, 7);
    const std::array<double, 3> xyz{1, 2, 3};
    int32_t pnt = 0;
    ASSERT_EQ(topology::write_point(3, xyz.data(), &pnt), 0);
    EXPECT_EQ(general(plane, pnt, 2).status, 3);
    // The label the composite refers to under IDEN_ASSO is not accepted in place of a curve.
    const int32_t lcb = integer(plane, "IDEN_ASSO");
    EXPECT_EQ(general(lcb, g, 2).status, 1);
    // A 3D curve without images: no support.
    const int32_t space = composite({0, 1}, {line({0, 0, 0}, {1, 1, 1})});
    EXPECT_EQ(general(space, g, 2).status, 2);
    // The refusal is also recorded in the trace under the routine's name, with the same code.
    EXPECT_TRUE(trace_holds("MRETOPG", 2));
    // mretop's 3D result on G.
    Result o = older(plane, g, 1);
    ASSERT_EQ(o.status, 0);
    // mretop reads the unit square here as well: the end (0.8, 0.8) is the point (1.6, 1.6) of G.
    EXPECT_TRUE(near(point(o.first(), 1.0)[2], height(1.6, 1.6), 1e-4));
}

TEST_F(GridCurvesTest, AThreeDimensionalInputThroughItsImages) {
    // The 3D result of a 2D curve, given back as input: the same 2D pieces come out.
    const int32_t g = grid_g();
    Result r = general(segment({0.2, 0.5}, {1.8, 0.5}), g, 2);
    ASSERT_EQ(r.status, 0);
    // A 3D curve is usable as input only through the images its constituents carry; the bare 3D
    // line in the Statuses test is refused with 2 for want of them.
    Result again = general(r.first(), g, -1);
    ASSERT_EQ(again.status, 0);
    const int32_t cut = again.first();
    const std::vector<int32_t> c = constituents(cut);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(image_of(c[0]).rank, 1);
    EXPECT_EQ(image_of(c[1]).rank, 2);
    const std::vector<double> end = point(cut, 1.0);
    // The end comes back within 1e-12, much closer than the 1e-4 of the 3D approximation, as the
    // 2D pieces come from the images and not from projecting the space curve.
    EXPECT_TRUE(near(end[0], 1.8, 1e-12) && near(end[1], 0.5, 1e-12));
}

} // namespace
} // namespace qrk::test
