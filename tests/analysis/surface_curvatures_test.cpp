// Surface frames, fundamental forms, normal and principal curvatures against the closed forms
// of a sphere, a cylinder and simple polynomial patches (degree-20 Taylor patches are exact to
// about 1e-14 over their unit square).
#include "analysis/surface_curvatures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "analysis/surface_frames.h"
#include "eval/eval_fixture.h"

namespace qrk::test {
namespace {

// Taylor coefficients of cos(p + w s) (kind 0), sin(p + w s) (kind 1), 1 (kind 2), s (kind 3).
std::vector<double> series(int kind, double p, double w) {
    std::vector<double> c(21, 0.0);
    if (kind == 2) {
        c[0] = 1.0;
        return c;
    }
    if (kind == 3) {
        c[1] = 1.0;
        return c;
    }
    double factor = 1.0;
    for (int k = 0; k < 21; ++k) {
        const double phase = p + k * std::acos(-1.0) / 2.0 - (kind == 1 ? std::acos(-1.0) / 2 : 0);
        c[k] = factor * std::cos(phase);
        factor *= w / (k + 1);
    }
    return c;
}

constexpr double pu = 0.2, pv = 0.1, w = 1.0;

class SurfaceTest : public EvalTest {
  protected:
    // A patch whose component r is scale[r] * A_r(u) * B_r(v).
    int32_t separable(const std::array<std::array<int, 2>, 3>& kinds,
                      const std::array<double, 3>& scale) {
        std::vector<double> c(3 * 21 * 21, 0.0);
        for (int r = 0; r < 3; ++r) {
            const auto a = series(kinds[r][0], pu, w), b = series(kinds[r][1], pv, w);
            for (int j = 0; j < 21; ++j)
                for (int i = 0; i < 21; ++i)
                    c[r + 3 * (i + 21 * j)] = scale[r] * a[i] * b[j];
        }
        return patch(3, 21, 21, c);
    }
    // (R cos U cos V, R sin U cos V, R sin V): Su x Sv points outwards.
    int32_t sphere(double r) { return separable({{{0, 0}, {1, 0}, {2, 1}}}, {r, r, r}); }
    // (r cos U, r sin U, v).
    int32_t cylinder(double r) { return separable({{{0, 2}, {1, 2}, {2, 3}}}, {r, r, 1.0}); }
    std::array<double, 6> forms(int32_t label, double u, double v, int32_t* st) {
        std::array<double, 6> f{};
        sfrfon(&label, &u, &v, &tol_, &eps_, &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], st);
        return f;
    }
    double tol_ = 1e-9, eps_ = 1e-12;
};

TEST_F(SurfaceTest, FormsOfASphereAndTheirPartials) {
    const int32_t s = sphere(2.0);
    int32_t st = -1;
    const auto f = forms(s, 0.4, 0.3, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(f[3] / f[0], -0.5, 1e-12)); // L / E
    EXPECT_TRUE(near(f[5] / f[2], -0.5, 1e-12)); // N / G
    EXPECT_TRUE(near(f[4], 0.0, 1e-12));
    // sfrfon1 with the sign -1 turns the normal; its partials match differences of the values.
    const int32_t order = 1, sign = -1;
    auto forms1 = [&](double u, double v) {
        std::array<double, 18> out{};
        int32_t code = 0;
        sfrfon1(&s, &u, &v, &tol_, &eps_, &order, &sign, &out[0], &out[3], &out[6], &out[9],
                &out[12], &out[15], &code);
        EXPECT_EQ(code, 0);
        return out;
    };
    const auto at = forms1(0.4, 0.3);
    EXPECT_TRUE(near(at[9] / at[0], 0.5, 1e-12));
    const double h = 1e-5;
    const auto up = forms1(0.4 + h, 0.3), um = forms1(0.4 - h, 0.3);
    const auto vp = forms1(0.4, 0.3 + h), vm = forms1(0.4, 0.3 - h);
    for (int q = 0; q < 6; ++q) {
        EXPECT_TRUE(near(at[3 * q + 1], (up[3 * q] - um[3 * q]) / (2 * h), 1e-8)) << q;
        EXPECT_TRUE(near(at[3 * q + 2], (vp[3 * q] - vm[3 * q]) / (2 * h), 1e-8)) << q;
    }
}

TEST_F(SurfaceTest, NormalCurvaturesAndTheirDerivatives) {
    const int32_t s = sphere(2.0), cyl = cylinder(0.5);
    const double u = 0.4, v = 0.3, eps2 = 1e-12;
    const int32_t two = 2, three = 3;
    double unit[3], k = 0.0;
    int32_t st = -1;
    const double ab[2] = {1.0, 0.7};
    scurnl(&s, &u, &v, &tol_, &eps_, &eps2, &two, ab, unit, &k, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(k, -0.5, 1e-12));
    // On the cylinder, along the axis 0, around it -1/r; a tangent 3D vector gives the same k
    // as its components.
    const double along[2] = {0, 1}, mixed[2] = {0.3, 0.2};
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, along, unit, &k, &st);
    EXPECT_TRUE(near(k, 0.0, 1e-12));
    double k2 = 0.0;
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, mixed, unit, &k, &st);
    const double vector3[3] = {unit[0] * 5, unit[1] * 5, unit[2] * 5};
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &three, vector3, unit, &k2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(k2, k, 1e-12));
    const int32_t four = 4;
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &four, mixed, unit, &k, &st);
    EXPECT_EQ(st, 2);
    const double null[2] = {0, 0};
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, null, unit, &k, &st);
    EXPECT_EQ(st, 4);
    // A degenerate point: S(u, v) = (u v, u v, 0) has Su parallel to Sv.
    const int32_t flat = patch(3, 2, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0});
    scurnl(&flat, &u, &v, &tol_, &eps_, &eps2, &two, mixed, unit, &k, &st);
    EXPECT_EQ(st, 3);

    // dk when the point moves along (cu, cv) with fixed components, against a difference.
    const double cu = 1.0, cv = 0.5, h = 1e-5, zero2[2] = {0, 0};
    const int32_t one = 1, plus = 1;
    double dk = 0.0;
    scurnl1(&cyl, &u, &v, &cu, &cv, &tol_, &eps_, &eps2, &two, mixed, zero2, zero2, &one, &plus,
            unit, &k, &dk, &st);
    ASSERT_EQ(st, 0);
    double kp = 0.0, km = 0.0;
    const double up = u + h * cu, vp = v + h * cv, um = u - h * cu, vm = v - h * cv;
    scurnl(&cyl, &up, &vp, &tol_, &eps_, &eps2, &two, mixed, unit, &kp, &st);
    scurnl(&cyl, &um, &vm, &tol_, &eps_, &eps2, &two, mixed, unit, &km, &st);
    EXPECT_TRUE(near(dk, (kp - km) / (2 * h), 1e-7));
    // Order 0 leaves dk untouched.
    const int32_t zero = 0;
    double untouched = 123.0;
    scurnl1(&cyl, &u, &v, &cu, &cv, &tol_, &eps_, &eps2, &two, mixed, zero2, zero2, &zero, &plus,
            unit, &k, &untouched, &st);
    EXPECT_EQ(untouched, 123.0);
    // dk when the direction turns along (c, d).
    const double cd[2] = {-0.4, 0.9};
    scurnl2(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, mixed, cd, unit, &dk, &st);
    ASSERT_EQ(st, 0);
    const double dp[2] = {mixed[0] + h * cd[0], mixed[1] + h * cd[1]},
                 dm[2] = {mixed[0] - h * cd[0], mixed[1] - h * cd[1]};
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, dp, unit, &kp, &st);
    scurnl(&cyl, &u, &v, &tol_, &eps_, &eps2, &two, dm, unit, &km, &st);
    EXPECT_TRUE(near(dk, (kp - km) / (2 * h), 1e-7));
}

TEST_F(SurfaceTest, PrincipalCurvatures) {
    const double u = 0.4, v = 0.3, tolk = 0.02;
    double k1, k2, d1[2], d2[2], t1[3], t2[3];
    int32_t st = -1;
    const int32_t cyl = cylinder(0.5);
    scurpr(&cyl, &u, &v, &tol_, &eps_, &tolk, &k1, &k2, d1, d2, t1, t2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(k1, 0.0, 1e-12));
    EXPECT_TRUE(near(k2, -2.0, 1e-12));
    EXPECT_TRUE(near(std::fabs(t1[2]), 1.0, 1e-12)); // along the axis
    EXPECT_TRUE(near(t2[2], 0.0, 1e-12));
    const int32_t s = sphere(2.0);
    scurpr(&s, &u, &v, &tol_, &eps_, &tolk, &k1, &k2, d1, d2, t1, t2, &st);
    EXPECT_EQ(st, -1);
    EXPECT_TRUE(near(k1, -0.5, 1e-12));
    EXPECT_TRUE(near(k2, -0.5, 1e-12));
    // A plane: both 0, umbilic, the parameter directions.
    const int32_t plane = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 0});
    scurpr(&plane, &u, &v, &tol_, &eps_, &tolk, &k1, &k2, d1, d2, t1, t2, &st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(k1, 0.0);
    EXPECT_EQ(t1[0], 1.0);
    EXPECT_EQ(t2[1], 1.0);
    // A saddle of opposite curvatures: k1 is the negative one.
    const int32_t saddle = patch(3, 3, 3, {0, 0, 0, 1, 0, 0, 0,  0, 1, 0, 1, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0});
    const double origin = 0.0;
    scurpr(&saddle, &origin, &origin, &tol_, &eps_, &tolk, &k1, &k2, d1, d2, t1, t2, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(k1, -2.0, 1e-12));
    EXPECT_TRUE(near(k2, 2.0, 1e-12));
}

// At an umbilic the two curvatures keep their digits: spheres of several radii, at points away
// from and near the parameter origin, give -1/R to about 1e-14 relative.
TEST_F(SurfaceTest, PrincipalCurvaturesAtUmbilicsKeepTheirDigits) {
    const double tolk = 0.02;
    for (const double r : {1.5, 0.7, 3.0}) {
        const int32_t s = sphere(r);
        for (const std::array<double, 2> uv : {std::array<double, 2>{0.4, 0.3}, {0.05, 0.9}}) {
            double k1, k2, d1[2], d2[2], t1[3], t2[3];
            int32_t st = 0;
            scurpr(&s, &uv[0], &uv[1], &tol_, &eps_, &tolk, &k1, &k2, d1, d2, t1, t2, &st);
            EXPECT_EQ(st, -1);
            const double bound = 1e-14 / r;
            EXPECT_TRUE(near(k1, -1.0 / r, bound)) << r << " ratio " << (k1 + 1.0 / r) / bound;
            EXPECT_TRUE(near(k2, -1.0 / r, bound)) << r << " ratio " << (k2 + 1.0 / r) / bound;
        }
    }
}

TEST_F(SurfaceTest, LocalFramesAtRegularPointsAndPoles) {
    const int32_t request[3] = {1, 1, 1};
    double vectors[9], lengths[3];
    int32_t found[3], st = -1;
    // S(u, v) = (2u, 3v, u v) at (0.5, 0.5).
    const int32_t saddle = patch(3, 2, 2, {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1});
    const double uv[2] = {0.5, 0.5}, tol = 1e-9;
    strmg2(&saddle, uv, request, &tol, vectors, lengths, found, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(found[0] + found[1] + found[2], 3);
    EXPECT_TRUE(near(lengths[0], std::sqrt(4.25), 1e-14));
    EXPECT_TRUE(near(vectors[0], 2 / std::sqrt(4.25), 1e-14));
    EXPECT_TRUE(near(lengths[1], std::sqrt(9.25), 1e-14));
    // S(u, v) = (u^2, v, 0) at u = 0: Su vanishes, the direction comes from Suu, length 0,
    // its sign from the points at u + h (those at u - h clamp to 0, where Su is null).
    const int32_t pole = patch(3, 3, 2, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    const double at_pole[2] = {0.0, 0.5};
    strmg2(&pole, at_pole, request, &tol, vectors, lengths, found, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(lengths[0], 0.0);
    EXPECT_EQ(vectors[0], 1.0);
    // S(u, v) = ((u - 0.5)^2, v, 0) at u = 0.5: the nearby derivatives disagree.
    const int32_t fold = patch(3, 3, 2, {0.25, 0, 0, -1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    const double at_fold[2] = {0.5, 0.5};
    strmg2(&fold, at_fold, request, &tol, vectors, lengths, found, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(found[0], 0);
    EXPECT_EQ(found[1], 1);
    // A curve is not surface-like.
    const int32_t crb = line({0, 0, 0}, {1, 0, 0});
    strmg2(&crb, uv, request, &tol, vectors, lengths, found, &st);
    EXPECT_EQ(st, 2);
    // strica refuses counts beyond the leading count.
    const std::vector<double> block(12, 0.0);
    const int32_t ld = 1, nu = 2, nv = 2;
    double vu[3], vv[3], nn[3], lu, lv, ln;
    int32_t fu, fv, fn;
    strica(&ld, block.data(), &nu, &nv, &uv[0], &uv[1], request, vu, &lu, &fu, vv, &lv, &fv, nn,
           &ln, &fn, &st);
    EXPECT_EQ(st, 2);
}

} // namespace
} // namespace qrk::test
