// Patch normals from pairs of blocks: planes, a curved patch against its analytic normal and
// its derivatives, and patches with a collapsed side with and without the auxiliary block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "platform/math/patch_normals.h"

namespace {

using Vec = std::array<double, 3>;

// A patch block c(3, nu, nv) built from a function of the coefficient indices.
struct Patch {
    int32_t nu, nv;
    std::vector<double> c;
    Patch(int32_t u, int32_t v) : nu(u), nv(v), c(3 * u * v, 0.0) {}
    double& at(int r, int i, int j) { return c[r + 3 * (i + nu * j)]; }
};

const int32_t three = 3;

// The normal of the pair (a, b) by mponnn, orders (i, j).
Vec normal_of(Patch& a, Patch& b, double u, double v, int i, int j, int32_t& status) {
    Vec out{};
    const int32_t orders[2] = {i, j};
    mponnn(&three, &a.nu, &a.nv, &a.nu, &a.nv, a.c.data(), &b.nu, &b.nv, &b.nu, &b.nv, b.c.data(),
           &u, &v, orders, out.data(), &status);
    return out;
}

void expect_vec(const Vec& got, const Vec& want, double tol) {
    for (int r = 0; r < 3; ++r)
        EXPECT_NEAR(got[r], want[r], tol) << "component " << r;
}

TEST(Mponnn, PlaneAgainstItsAnalyticNormal) {
    // S = O + u U + v V with U = (1, 2, 0), V = (0, 1, 3): N = U x V / |U x V|.
    Patch plane(2, 2);
    const Vec origin{1, -1, 2}, du{1, 2, 0}, dv{0, 1, 3};
    for (int r = 0; r < 3; ++r) {
        plane.at(r, 0, 0) = origin[r];
        plane.at(r, 1, 0) = du[r];
        plane.at(r, 0, 1) = dv[r];
    }
    const Vec w{6, -3, 1};
    const double size = std::sqrt(46.0);
    for (auto [u, v] : {std::pair{0.0, 0.0}, std::pair{0.3, 0.7}, std::pair{1.0, 1.0}}) {
        int32_t status = -1;
        expect_vec(normal_of(plane, plane, u, v, 0, 0, status),
                   {w[0] / size, w[1] / size, w[2] / size}, 1e-15);
        EXPECT_EQ(status, 0);
        for (auto [i, j] : {std::pair{1, 0}, std::pair{1, 1}, std::pair{2, 2}}) {
            expect_vec(normal_of(plane, plane, u, v, i, j, status), {0, 0, 0}, 1e-15);
            EXPECT_EQ(status, 0);
        }
    }
}

// The paraboloid (u, v, (u^2 + v^2) / 2), N = (-u, -v, 1) / sqrt(1 + u^2 + v^2).
Patch paraboloid() {
    Patch p(3, 3);
    p.at(0, 1, 0) = 1;
    p.at(1, 0, 1) = 1;
    p.at(2, 2, 0) = 0.5;
    p.at(2, 0, 2) = 0.5;
    return p;
}

Vec analytic_normal(double u, double v) {
    const double f = 1 / std::sqrt(1 + u * u + v * v);
    return {-u * f, -v * f, f};
}

TEST(Mponnn, CurvedPatchNormalDerivativesMatchDifferences) {
    Patch p = paraboloid();
    const double u = 0.4, v = -0.3, h = 1e-3;
    int32_t status = -1;
    expect_vec(normal_of(p, p, u, v, 0, 0, status), analytic_normal(u, v), 1e-15);
    EXPECT_EQ(status, 0);
    // Low orders against central differences of the analytic normal (error of order h^2).
    const double weight[3][3] = {
        {0, 1, 0}, {-0.5 / h, 0, 0.5 / h}, {1 / (h * h), -2 / (h * h), 1 / (h * h)}};
    auto diff = [&](int i, int j) {
        Vec out{};
        for (int a = -1; a <= 1; ++a)
            for (int b = -1; b <= 1; ++b) {
                const Vec n = analytic_normal(u + a * h, v + b * h);
                for (int r = 0; r < 3; ++r)
                    out[r] += weight[i][a + 1] * weight[j][b + 1] * n[r];
            }
        return out;
    };
    for (auto [i, j] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{2, 0}}) {
        const Vec got = normal_of(p, p, u, v, i, j, status);
        EXPECT_EQ(status, 0);
        expect_vec(got, diff(i, j), 1e-5);
    }
    // The mixed orders (2, 1) and (2, 2) against differences in v of the routine's own (2, 0).
    std::array<Vec, 3> uu{};
    for (int b = -1; b <= 1; ++b)
        uu[b + 1] = normal_of(p, p, u, v + b * h, 2, 0, status);
    Vec first{}, second{};
    for (int r = 0; r < 3; ++r) {
        first[r] = (uu[2][r] - uu[0][r]) * weight[1][2];
        second[r] = (uu[0][r] - 2 * uu[1][r] + uu[2][r]) * weight[2][0];
    }
    expect_vec(normal_of(p, p, u, v, 2, 1, status), first, 1e-5);
    expect_vec(normal_of(p, p, u, v, 2, 2, status), second, 1e-5);
}

// ((1 - v) u, (1 - v) u^2, v): the side v = 1 collapses to (0, 0, 1); away from it the normal
// is (2u, -1, u^2) / |.|, the same along every line u = constant.
Patch collapsed() {
    Patch p(3, 2);
    p.at(0, 1, 0) = 1;
    p.at(0, 1, 1) = -1;
    p.at(1, 2, 0) = 1;
    p.at(1, 2, 1) = -1;
    p.at(2, 0, 1) = 1;
    return p;
}

Vec collapsed_normal(double u) {
    const double size = std::sqrt(4 * u * u + 1 + u * u * u * u);
    return {2 * u / size, -1 / size, u * u / size};
}

TEST(Mponnn, CollapsedSideGivenTwiceUsesTheLimit) {
    Patch p = collapsed();
    int32_t status = -1;
    for (double u : {0.0, 0.25, 1.0}) {
        expect_vec(normal_of(p, p, u, 1.0, 0, 0, status), collapsed_normal(u), 1e-12);
        EXPECT_EQ(status, 0);
        normal_of(p, p, u, 1.0, 1, 0, status);
        EXPECT_EQ(status, 200); // only the normal exists at the collapsed side
    }
    expect_vec(normal_of(p, p, 0.5, 0.5, 0, 0, status), collapsed_normal(0.5), 1e-15);
}

TEST(Mvtnm0, CollapsedSideWithAuxiliaryBlockIsRegular) {
    // T = (S(u, v) - S(u, 1)) / (v - 1) = (-u, -u^2, 1), negated for the side at 1.0.
    Patch s = collapsed(), t(3, 1);
    t.at(0, 1, 0) = 1;
    t.at(1, 2, 0) = 1;
    t.at(2, 0, 0) = -1;
    const double u = 0.25, v = 1.0;
    const int32_t m = 2, orders[2] = {1, 0};
    std::array<double, 27> work{};
    int32_t code = -1;
    mdrnnn(&three, &t.nu, &t.nv, &t.nu, &t.nv, t.c.data(), &s.nu, &s.nv, &s.nu, &s.nv, s.c.data(),
           &u, &v, &m, orders, work.data(), &code);
    ASSERT_EQ(code, 0);
    const double box[2] = {0, 1}, tol[2] = {1e-8, 1e-9};
    const int32_t steps = 10;
    Vec normal{};
    double length;
    int32_t flag1 = -1, flag2 = -1;
    mvtnm0(&three, &t.nu, &t.nv, &t.nu, &t.nv, t.c.data(), &s.nu, &s.nv, &s.nu, &s.nv, s.c.data(),
           &u, &v, box, box, work.data(), tol, &steps, normal.data(), &length, &flag1, &flag2,
           &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(flag1, 0);
    EXPECT_EQ(flag2, 0);
    expect_vec(normal, collapsed_normal(u), 1e-15);
    // The normal is constant in v, so its v-derivative vanishes also on the side.
    std::array<double, 27> values{};
    const int32_t digits = 10;
    mdrnn2(&three, &three, &m, orders, &digits, &flag1, &flag2, work.data(), values.data(), &code);
    EXPECT_EQ(code, 0);
    expect_vec({values[9], values[10], values[11]}, {0, 0, 0}, 1e-14); // entry (0, 1)
    expect_vec({values[0], values[1], values[2]}, collapsed_normal(u), 1e-15);
}

// The entry (0, 0) and the code that mdrnnn, mvtnm0 and mdrnn2 give at m = 2 (code 200 for a
// point where only mvtnm0's fallback exists).
struct FullNormal {
    Vec normal;
    int32_t code;
};

FullNormal full_normal(Patch& a, Patch& b, double u, double v, double space_tol) {
    const int32_t m = 2, orders[2] = {0, 0}, steps = 10, digits = 10;
    std::array<double, 27> work{}, values{};
    int32_t code = 0, flag1 = 0, flag2 = 0;
    mdrnnn(&three, &a.nu, &a.nv, &a.nu, &a.nv, a.c.data(), &b.nu, &b.nv, &b.nu, &b.nv, b.c.data(),
           &u, &v, &m, orders, work.data(), &code);
    const double box[2] = {0, 1}, tol[2] = {1e-8, space_tol};
    Vec normal{};
    double length = 0;
    if (code == 0)
        mvtnm0(&three, &a.nu, &a.nv, &a.nu, &a.nv, a.c.data(), &b.nu, &b.nv, &b.nu, &b.nv,
               b.c.data(), &u, &v, box, box, work.data(), tol, &steps, normal.data(), &length,
               &flag1, &flag2, &code);
    if (code == 0)
        mdrnn2(&three, &three, &m, orders, &digits, &flag1, &flag2, work.data(), values.data(),
               &code);
    return {{values[0], values[1], values[2]}, code};
}

TEST(PlainUnitNormal, GivesTheFullEvaluationsNormalOrRefuses) {
    // A tilted bicubic, and the patch (u^2 / 2 + 1e-12 u, v, 0) whose W = (0, 0, u + 1e-12)
    // is regular at u = 0 for a null tolerance while its u-derivative passes 10^10 |W| there.
    Patch bicubic(4, 4), steep(3, 2), other = paraboloid(), c = collapsed();
    for (int k = 0; k < 48; ++k)
        bicubic.c[k] = std::sin(1.7 * k + 0.3) * (k % 5 == 0 ? 3.0 : 1.0);
    steep.at(0, 2, 0) = 0.5;
    steep.at(0, 1, 0) = 1e-12;
    steep.at(1, 0, 1) = 1;
    struct Case {
        Patch* a;
        Patch* b;
        double u, v, tol;
        bool plain; // whether the point must be answered without the full evaluation
    };
    const Case cases[] = {
        {&bicubic, &bicubic, 0.3, 0.6, 1e-9, true},
        {&bicubic, &bicubic, 1.0, 0.0, 1e-9, true},
        {&bicubic, &bicubic, -2.5, 3.0, 1e-9, true},
        {&other, &other, 0.0, 0.0, 1e-9, true},
        {&bicubic, &other, 0.2, 0.9, 1e-9, true},
        {&c, &c, 0.4, 0.5, 1e-9, true},
        {&c, &c, 0.4, 1.0, 1e-9, false},
        {&steep, &steep, 0.0, 0.5, 0.0, false},
        {&steep, &steep, 0.5, 0.5, 0.0, true},
    };
    for (const Case& k : cases) {
        const FullNormal full = full_normal(*k.a, *k.b, k.u, k.v, k.tol);
        Vec plain{7, 7, 7};
        const bool answered = qrk::math::plain_unit_normal(
            3, k.a->nu, k.a->nv, k.a->nu, k.a->nv, k.a->c.data(), k.b->nu, k.b->nv, k.b->nu,
            k.b->nv, k.b->c.data(), k.u, k.v, k.tol, plain.data());
        EXPECT_EQ(answered, k.plain) << "at " << k.u << ", " << k.v;
        if (answered) {
            EXPECT_EQ(full.code, 0);
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(plain[r], full.normal[r]) << "component " << r;
        } else {
            EXPECT_EQ(plain, (Vec{7, 7, 7}));
        }
    }
    // Full evaluation at the steep point refuses the derivatives: the plain answer must not be
    // given there.
    EXPECT_EQ(full_normal(steep, steep, 0.0, 0.5, 0.0).code, 100);
    const double nan = std::nan("");
    Vec unused{};
    EXPECT_FALSE(qrk::math::plain_unit_normal(3, 4, 4, 4, 4, bicubic.c.data(), 4, 4, 4, 4,
                                              bicubic.c.data(), nan, 0.5, 1e-9, unused.data()));
    EXPECT_FALSE(qrk::math::plain_unit_normal(3, 22, 1, 22, 1, bicubic.c.data(), 4, 4, 4, 4,
                                              bicubic.c.data(), 0.5, 0.5, 1e-9, unused.data()));
}

TEST(Mvtnm0, FlatPointWithoutNormalGivesCode100) {
    // S = (u^2, v^2, 0) at the corner (0, 0): W = 4uv (0, 0, 1) vanishes to second order, and
    // the limit from inside is still +z; the null patch has no normal at all.
    Patch corner(3, 3), null(1, 1);
    corner.at(0, 2, 0) = 1;
    corner.at(1, 0, 2) = 1;
    int32_t status = -1;
    expect_vec(normal_of(corner, corner, 0.0, 0.0, 0, 0, status), {0, 0, 1}, 1e-15);
    EXPECT_EQ(status, 0);
    normal_of(null, null, 0.5, 0.5, 0, 0, status);
    EXPECT_EQ(status, 100);
}

TEST(Mdnnnn, LineAgreesWithPointsAndChecksItsCount) {
    Patch p = paraboloid();
    const int32_t direction = 2, n = 3, m = 2, orders[2] = {0, 0};
    const double w = 0.6, t[3] = {0.0, 0.5, 1.0};
    std::vector<double> work(27 * n);
    int32_t code = -1;
    mdnnnn(&three, &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(), &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(),
           &direction, &w, &n, t, &m, orders, work.data(), &code);
    ASSERT_EQ(code, 0);
    for (int i = 0; i < n; ++i) {
        std::array<double, 27> single{};
        mdrnnn(&three, &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(), &p.nu, &p.nv, &p.nu, &p.nv,
               p.c.data(), &t[i], &w, &m, orders, single.data(), &code);
        for (int k = 0; k < 27; ++k)
            EXPECT_EQ(work[27 * i + k], single[k]);
    }
    const int32_t too_many = 66, none = 0;
    mdnnnn(&three, &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(), &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(),
           &direction, &w, &too_many, t, &m, orders, work.data(), &code);
    EXPECT_EQ(code, 1);
    mdnnnn(&three, &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(), &p.nu, &p.nv, &p.nu, &p.nv, p.c.data(),
           &direction, &w, &none, t, &m, orders, work.data(), &code);
    EXPECT_EQ(code, 0);
}

TEST(Mponnn, BadArgumentsGiveStatusTwo) {
    Patch p = paraboloid();
    int32_t status = -1;
    normal_of(p, p, 0.5, 0.5, 3, 0, status);
    EXPECT_EQ(status, 2);
    normal_of(p, p, 0.5, 0.5, -1, 0, status);
    EXPECT_EQ(status, 2);
    Patch too_wide(22, 1);
    normal_of(too_wide, too_wide, 0.5, 0.5, 0, 0, status);
    EXPECT_EQ(status, 2);
}

} // namespace
