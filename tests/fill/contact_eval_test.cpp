// Contact data of fill sides: cross directions on the support, the second cross derivative, the
// contact tables at a side's own and at its pair's parameter, breakpoints, sides without image
// and the callback forms.
#include "fill/contact_eval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "eval/dispatch.h"
#include "fill_fixture.h"

namespace qrk::test {
namespace {

using Vec = std::array<double, 3>;

// Relative closeness with the error-to-tolerance ratio on failure.
::testing::AssertionResult close_rel(double value, double expected, double rel) {
    // The bound is absolute for expected values up to 1 in size and relative above: with rel 1e-6,
    // an expected 0 allows 1e-6 and an expected 200 allows 2e-4.
    return near(value, expected, rel * std::max(1.0, std::fabs(expected)));
}

// Derivatives 1 to 3 of f at t by central differences of fourth order.
std::array<double, 3> differences(const std::function<double(double)>& f, double t, double h) {
    // f is called up to 3 h to either side of t, so that whole stretch must lie where f can be
    // evaluated.
    const double m3 = f(t - 3 * h), m2 = f(t - 2 * h), m1 = f(t - h), f0 = f(t);
    const double p1 = f(t + h), p2 = f(t + 2 * h), p3 = f(t + 3 * h);
    return {(-p2 + 8 * p1 - 8 * m1 + m2) / (12 * h),
            (-p2 + 16 * p1 - 30 * f0 + 16 * m1 - m2) / (12 * h * h),
            (-p3 + 8 * p2 - 13 * p1 + 13 * m1 - 8 * m2 + m3) / (8 * h * h * h)};
}

// A bicubic support in power form and its partials of any order.
struct Bicubic {
    // c[i][j][r] multiplies u^i v^j in coordinate r.
    double c[4][4][3] = {};
    // p counts the derivatives in u and q those in v. Above order 3 in either one the loops do not
    // run and the zero vector returned is the exact answer, which the along-derivatives below rely
    // on.
    Vec partial(int p, int q, double u, double v) const {
        Vec s{};
        // Lower powers vanish under p derivatives; skipping them also keeps the exponents below
        // from going negative.
        for (int i = p; i < 4; ++i)
            for (int j = q; j < 4; ++j) {
                double fu = 1.0, fv = 1.0;
                // Builds the factor i (i - 1) ... with p terms, so u^3 differentiated twice gets 3
                // * 2 = 6.
                for (int k = 0; k < p; ++k)
                    fu *= i - k;
                for (int k = 0; k < q; ++k)
                    fv *= j - k;
                const double m = fu * std::pow(u, i - p) * fv * std::pow(v, j - q);
                for (int r = 0; r < 3; ++r)
                    s[r] += c[i][j][r] * m;
            }
        return s;
    }
};

// Tests that need cross derivatives register the side with set_side and, for vrgpos, the pair
// ranges with set_target_ranges, then evaluate through the composite curve's label. Expected
// values are worked out by hand or taken from central differences of lower-order results.
class ContactEvalTest : public FillTest {};

// An expected vector of a contact table: cross order k, along order j.
struct Entry {
    int32_t k, j;
    Vec v;
};

// L is the highest along order the table has room for, and it sets the spacing of the rows: with L
// = 1 the vector for k = 1, j = 0 starts at element 6, with L = 0 at element 3.
void expect_table(const double* table, int32_t L, std::initializer_list<Entry> expected) {
    for (const Entry& x : expected)
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(near(table[contact_index(L, x.k, x.j) + r], x.v[r], 1e-13))
                << x.k << " " << x.j << " " << r;
}

TEST_F(ContactEvalTest, CrossDirectionOnTheSupport) {
    // The same direction is passed for both ends of the range, so the position u has no influence
    // here.
    const Vec d{1, 0, 1};
    const double range[2] = {0.0, 1.0}, u = 0.5, c[1] = {2.0};
    const int32_t n = 0;
    // In the plane row (1, 0, 1) projects onto (1, 0, 0), which gives a = 1, b = 0. In the
    // degenerate rows the remaining partial is taken whole: with Sv null a is 1, although
    // projecting onto (1, 2, 0) would give 1/5. With no partial left the status is 1.
    const struct {
        const char* what;
        Vec su, sv;
        int32_t status;
        double a, b;
    } cases[] = {
        {"plane", {1, 0, 0}, {0, 1, 0}, 0, 1, 0},     {"Sv null", {1, 2, 0}, {0, 0, 0}, 0, 1, 0},
        {"Su null", {0, 0, 0}, {0, 3, 1}, 0, 0, 1},   {"parallel", {1, 1, 0}, {2, 2, 0}, 0, 0, 1},
        {"both null", {0, 0, 0}, {0, 0, 0}, 1, 0, 0},
    };
    for (const auto& k : cases) {
        // Su fills the first three reals and Sv the next three. The outputs start at -1 so that a
        // value left unwritten does not pass.
        double partials[6], a = -1, b = -1, x[3] = {-1, -1, -1};
        std::copy(k.su.begin(), k.su.end(), partials);
        std::copy(k.sv.begin(), k.sv.end(), partials + 3);
        int32_t st = -1;
        scld31(d.data(), d.data(), &u, range, partials, &n, c, &a, &b, x, &st);
        EXPECT_EQ(st, k.status) << k.what;
        if (k.status != 0)
            continue;
        EXPECT_EQ(a, k.a) << k.what;
        EXPECT_EQ(b, k.b) << k.what;
        // The cross vector is c (a Su + b Sv), so (2, 0, 0) in the plane row.
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(near(x[r], c[0] * (k.a * k.su[r] + k.b * k.sv[r]), 1e-15)) << k.what;
    }
}

TEST_F(ContactEvalTest, DerivativesAlongABicubicSideMatchDifferences) {
    Bicubic s;
    s.c[1][0][0] = 1, s.c[2][1][0] = 0.1, s.c[0][3][0] = 0.05;
    s.c[0][1][1] = 1, s.c[1][2][1] = 0.2, s.c[3][0][1] = -0.1;
    s.c[2][0][2] = 0.3, s.c[0][3][2] = 0.1, s.c[3][1][2] = 0.05, s.c[1][1][2] = 0.2;
    // The side's image u = 0.4 + 0.3 t, v = -0.2 + 0.5 t over its range [-1, 3].
    const double al = 0.3, be = 0.5, range[2] = {-1.0, 3.0};
    // Different directions at the two ends, so the change of D along the side has to enter the
    // derivatives of a and b.
    const Vec d0{0.2, 1.0, 0.5}, d1{-0.3, 0.8, 1.0};
    // Row j holds the binomial coefficients for the j-th derivative.
    const double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
    // The j-th t-derivative of the partial (p, q) of S along the image.
    auto along = [&](int p, int q, int j, double t) {
        Vec sum{};
        for (int i = 0; i <= j; ++i) {
            // Along the image d/dt is al d/du + be d/dv, so its j-th power expands binomially; j =
            // 1 gives al S(p+1, q) + be S(p, q+1). The image is linear in t, so no further
            // chain-rule terms arise.
            const Vec w = s.partial(p + j - i, q + i, 0.4 + al * t, -0.2 + be * t);
            const double f = binom[j][i] * std::pow(al, j - i) * std::pow(be, i);
            for (int r = 0; r < 3; ++r)
                sum[r] += f * w[r];
        }
        return sum;
    };
    auto law = [](double t) {
        // The scalar factor c as a cubic, followed by its three derivatives.
        return std::array<double, 4>{2 + 0.5 * t - 0.3 * t * t + 0.1 * t * t * t,
                                     0.5 - 0.6 * t + 0.3 * t * t, -0.6 + 0.6 * t, 0.6};
    };
    // a and b hold orders 0 to 3, x the cross vector for the same orders, and q the second cross
    // derivative for orders 0 to 2, three reals to a vector.
    struct Out {
        std::array<double, 4> a{}, b{};
        std::array<double, 12> x{};
        std::array<double, 9> q{};
    };
    // Fills the partials up to order n, obtains a, b and the cross vector from scld31, then passes
    // a and b on to vdpsig, which therefore has to come second.
    auto evaluate = [&](double t, int32_t n) {
        Out o;
        std::array<double, 24> partials{};
        std::array<double, 27> second{};
        // Order j takes six reals in partials, Su then Sv, and nine in second, for the uu, uv and
        // vv partials.
        for (int j = 0; j <= n; ++j) {
            const Vec su = along(1, 0, j, t), sv = along(0, 1, j, t);
            std::copy(su.begin(), su.end(), partials.begin() + 6 * j);
            std::copy(sv.begin(), sv.end(), partials.begin() + 6 * j + 3);
            if (j <= 2) {
                const Vec uu = along(2, 0, j, t), uv = along(1, 1, j, t), vv = along(0, 2, j, t);
                std::copy(uu.begin(), uu.end(), second.begin() + 9 * j);
                std::copy(uv.begin(), uv.end(), second.begin() + 9 * j + 3);
                std::copy(vv.begin(), vv.end(), second.begin() + 9 * j + 6);
            }
        }
        const std::array<double, 4> c = law(t);
        int32_t st = -1;
        scld31(d0.data(), d1.data(), &t, range, partials.data(), &n, c.data(), o.a.data(),
               o.b.data(), o.x.data(), &st);
        EXPECT_EQ(st, 0);
        // vdpsig stops at order 2, so a request for order 3 is cut down for it.
        const int32_t n2 = std::min(n, 2);
        vdpsig(second.data(), o.a.data(), o.b.data(), c.data(), &n2, o.q.data(), &st);
        EXPECT_EQ(st, 0);
        return o;
    };
    // With this step the error of the fourth-order differences is of the size h^4 = 1e-8, below
    // the 1e-6 allowed, while rounding divided by h^3 also stays small.
    const double t = 0.7, h = 1e-2;
    const Out o = evaluate(t, 3);
    // The value itself is the projection of D onto the tangent plane, scaled by c.
    const Out o0 = evaluate(t, 0);
    // Exact equality: asking for derivatives must not alter the value.
    EXPECT_EQ(o0.x[0], o.x[0]);
    // The differences call evaluate with order 0, so they use values alone and do not depend on
    // the derivative formulas being tested.
    const std::array<double, 3> da =
        differences([&](double x) { return evaluate(x, 0).a[0]; }, t, h);
    const std::array<double, 3> db =
        differences([&](double x) { return evaluate(x, 0).b[0]; }, t, h);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_TRUE(close_rel(o.a[j], da[j - 1], 1e-6)) << "a order " << j;
        EXPECT_TRUE(close_rel(o.b[j], db[j - 1], 1e-6)) << "b order " << j;
    }
    for (int r = 0; r < 3; ++r) {
        const auto dx = differences([&](double x) { return evaluate(x, 0).x[r]; }, t, h);
        const auto dq = differences([&](double x) { return evaluate(x, 0).q[r]; }, t, h);
        for (int j = 1; j <= 3; ++j)
            EXPECT_TRUE(close_rel(o.x[3 * j + r], dx[j - 1], 1e-6)) << "X order " << j << " " << r;
        // The second cross derivative is available to order 2, one less than the other quantities.
        for (int j = 1; j <= 2; ++j)
            EXPECT_TRUE(close_rel(o.q[3 * j + r], dq[j - 1], 1e-6)) << "Q2 order " << j << " " << r;
    }
    int32_t st = 0;
    const int32_t three = 3;
    // Null pointers throughout: order 3 has to be rejected before any of the other arguments is
    // read.
    vdpsig(nullptr, nullptr, nullptr, nullptr, &three, nullptr, &st);
    EXPECT_EQ(st, 100);
}

TEST_F(ContactEvalTest, ParabolaOnThePlaneAtItsPairsParameter) {
    const int32_t p = plane_p();
    const int32_t c = on_support({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, p, 0.0, 2.0);
    const int32_t side = composite({0.0, 2.0}, {c});
    set_side(1, side, 2, {0, 1, 0}, {0, 1, 0}, {0.0, 2.0}, law({2.0}));
    // The side runs over [0, 2] and its pair over [0, 1], so t = 0.5 falls on u = 1 and
    // derivatives gain a factor 2 per along order.
    set_target_ranges({0.0, 1.0}, {0.0, 1.0});
    // Each entry of D is the highest along order wanted for that cross order; -1 leaves the cross
    // order out, as in later tests.
    const int32_t L = 2, D[3] = {2, 2, 2}, e = 3;
    const double t = 0.5, s = 1e-9;
    std::array<double, 27> table{};
    int32_t st = -1;
    vrgpos(&side, &L, D, &t, &e, &s, table.data(), &st);
    ASSERT_EQ(st, 0);
    // On (u, u^2) at u = 1 the tangent (1, 2) becomes (2, 4) and the second derivative (0, 2)
    // becomes (0, 8). The cross vector is the law 2 times (0, 1, 0) and is constant along the
    // side.
    expect_table(table.data(), L,
                 {{0, 0, {1, 1, 0}},
                  {0, 1, {2, 4, 0}},
                  {0, 2, {0, 8, 0}},
                  {1, 0, {0, 2, 0}},
                  {1, 1, {0, 0, 0}},
                  {1, 2, {0, 0, 0}},
                  {2, 0, {0, 0, 0}},
                  {2, 1, {0, 0, 0}},
                  {2, 2, {0, 0, 0}}});
}

TEST_F(ContactEvalTest, SecondCrossDerivativeOnTheParaboloid) {
    const int32_t q = paraboloid_q();
    const int32_t c = on_support({0, 0, 0, 1, 0, 0, 0, 0, 1}, {0, 0, 1, 0}, q, 0.0, 1.0);
    const int32_t side = composite({0.0, 1.0}, {c});
    set_side(2, side, 2, {0, 1, 0}, {0, 1, 0}, {0.0, 1.0}, law({2.0}));
    const int32_t L = 1, D[3] = {1, 1, 1}, e = 3;
    const double u = 0.7, s = 1e-9;
    std::array<double, 18> table{};
    int32_t st = -1;
    vpocnt(&side, &L, D, &u, &e, &s, table.data(), &st);
    ASSERT_EQ(st, 0);
    // The side is (u, 0, u^2) and the cross direction there is Sv = (0, 1, 0), so the first cross
    // derivative is (0, 2, 0). The second takes the square of the law times Svv: 4 * (0, 0, 2) =
    // (0, 0, 8).
    expect_table(table.data(), L,
                 {{0, 0, {0.7, 0, 0.49}},
                  {0, 1, {1, 0, 1.4}},
                  {1, 0, {0, 2, 0}},
                  {1, 1, {0, 0, 0}},
                  {2, 0, {0, 0, 8}},
                  {2, 1, {0, 0, 0}}});
}

TEST_F(ContactEvalTest, TargetRangeEndsAndRefusals) {
    const int32_t p = plane_p();
    const int32_t c = on_support({0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 0, 1}, p, 0.0, 2.0);
    const int32_t side = composite({0.0, 2.0}, {c});
    set_side(3, side, 1, {0, 1, 0}, {0, 1, 0}, {0.1, 1.9}, law({1.0}));
    // Side 3 belongs to the second pair, so the second range applies: [0.3, 1.7] is mapped onto
    // the side's own [0.1, 1.9].
    set_target_ranges({0.0, 1.0}, {0.3, 1.7});
    const int32_t e = 3, L = 1, D[3] = {1, 0, -1};
    const double s = 1e-9;
    std::array<double, 18> at_target{}, at_own{};
    int32_t st = -1;
    for (const auto& [t, u] : {std::pair{0.3, 0.1}, std::pair{1.7, 1.9}}) {
        vrgpos(&side, &L, D, &t, &e, &s, at_target.data(), &st);
        ASSERT_EQ(st, 0);
        vpocnt(&side, &L, D, &u, &e, &s, at_own.data(), &st);
        ASSERT_EQ(st, 0);
        for (int r = 0; r < 3; ++r) {
            // Exact, because the ends of the target range must land on the side's own ends without
            // rounding error.
            EXPECT_EQ(at_target[r], at_own[r]) << t;
            // Along derivatives are scaled by f = 1.8 / 1.4; cross order 1 is not.
            EXPECT_TRUE(near(at_target[3 + r], at_own[3 + r] * 1.8 / 1.4, 1e-14)) << t;
            EXPECT_EQ(at_target[6 + r], at_own[6 + r]) << t;
        }
    }
    // A label of no side, bounds beyond the table.
    const int32_t other = composite({0.0, 2.0}, {c}), five = 5, bad_first[3] = {1, 4, -1};
    // Just outside either end of [0.3, 1.7]; even 1e-9 beyond is refused, with no clamping.
    const double below = 0.2999, above = 1.7 + 1e-9, inside = 1.0;
    // other has the same constituent as side but its own label, and sides are recognised by label.
    // The second row asks for more along orders than a table may hold, the third for order 4 in a
    // table with L = 1.
    const struct {
        const int32_t* label;
        const int32_t* last;
        const int32_t* counts;
    } refused[] = {{&other, &L, D}, {&side, &five, D}, {&side, &L, bad_first}};
    std::array<double, 45> out{};
    for (const auto& r : refused) {
        vpocnt(r.label, r.last, r.counts, &inside, &e, &s, out.data(), &st);
        EXPECT_EQ(st, 1);
        vrgpos(r.label, r.last, r.counts, &inside, &e, &s, out.data(), &st);
        // vpocnt answers 1 in all three rows, while vrgpos tells a wrong label, 1, from wrong
        // bounds, 100.
        EXPECT_EQ(st, r.label == &other ? 1 : 100);
    }
    vrgpos(&side, &L, D, &below, &e, &s, out.data(), &st);
    EXPECT_EQ(st, 1);
    vrgpos(&side, &L, D, &above, &e, &s, out.data(), &st);
    EXPECT_EQ(st, 1);
    // Set directly in the shared context. A range of no width leaves the scale factor without a
    // divisor, so even a parameter equal to both ends is refused.
    fill::boundary_context().second_pair_range = {0.5, 0.5};
    const double half = 0.5;
    vrgpos(&side, &L, D, &half, &e, &s, out.data(), &st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(trace_holds("VRGPOS", 1));
}

TEST_F(ContactEvalTest, SideStepChoosesTheConstituentAtATangentBreak) {
    const int32_t p = plane_p();
    // The side goes along x to (1, 0, 0) and then along y. Both pieces give the same point at u =
    // 1, so the tangent alone shows which was used.
    const int32_t first = on_support({0, 0, 0, 1, 0, 0}, {0, 0, 1, 0}, p, 0.0, 1.0);
    const int32_t second = on_support({1, -1, 0, 0, 1, 0}, {1, -1, 0, 1}, p, 1.0, 2.0);
    const int32_t side = composite({0.0, 1.0, 2.0}, {first, second});
    // Without cross orders no contact data is needed, so the side is evaluated without set_side.
    const int32_t e = 3, L = 1, D[3] = {1, -1, -1};
    const double u = 1.0;
    for (const auto& [s, tangent] :
         {std::pair{1e-9, Vec{0, 1, 0}}, std::pair{-1e-9, Vec{1, 0, 0}}}) {
        std::array<double, 18> table{};
        int32_t st = -1;
        vpocnt(&side, &L, D, &u, &e, &s, table.data(), &st);
        ASSERT_EQ(st, 0);
        for (int r = 0; r < 3; ++r) {
            EXPECT_TRUE(near(table[r], r == 0 ? 1.0 : 0.0, 1e-15)) << s;
            EXPECT_TRUE(near(table[3 + r], tangent[r], 1e-15)) << s;
        }
    }
}

TEST_F(ContactEvalTest, SideWithoutImageIsEvaluatedInSpace) {
    const int32_t c = curve(3, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, 0.0, 1.0);
    // Neither a support nor set_side is involved here; position and along derivatives must come
    // from the space equation.
    const int32_t side = composite({0.0, 1.0}, {c});
    const int32_t e = 3, L = 2, D[3] = {2, -1, -1};
    const double u = 0.5, s = 1e-9;
    std::array<double, 27> table{};
    int32_t st = -1;
    vpocnt(&side, &L, D, &u, &e, &s, table.data(), &st);
    ASSERT_EQ(st, 0);
    // Values of (u, u^2, u^3) and its first two derivatives at u = 0.5.
    const Vec expected[3] = {{0.5, 0.25, 0.125}, {1, 1, 0.75}, {0, 2, 3}};
    for (int j = 0; j < 3; ++j)
        for (int r = 0; r < 3; ++r)
            EXPECT_TRUE(near(table[3 * j + r], expected[j][r], 1e-15)) << j;
    // Below debug level 2 an evaluation writes nothing.
    int32_t level = 1;
    const int32_t set_level = 2;
    acinit(&set_level, &level);
    vpocnt(&side, &L, D, &u, &e, &s, table.data(), &st);
    // Put back to 0 before the output is checked, so the changed level covers the one evaluation
    // in between.
    level = 0;
    acinit(&set_level, &level);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(out_.str(), "");
    // Order 3 is beyond what a side without image offers, although sides on a support are
    // evaluated to order 4 below.
    const int32_t L3 = 3, D3[3] = {3, -1, -1};
    std::array<double, 36> more{};
    vpocnt(&side, &L3, D3, &u, &e, &s, more.data(), &st);
    EXPECT_EQ(st, 100);
}

TEST_F(ContactEvalTest, ImageDerivativesFollowOrientationAndSpan) {
    // A reversed constituent over [0, 1] placed on the composite span [0, 2]: d/du of the local
    // parameter is -1/2.
    const int32_t q = paraboloid_q();
    const int32_t c = on_support({0, 0, 0, 1, 0, 0}, {0.2, 0.1, 0.5, 0.3, 0.0, 0.4}, q, 0.0, 1.0);
    ASSERT_EQ(pile::write_int(c, "COD_ORIEN", -1), 0);
    const int32_t side = composite({0.0, 2.0}, {c});
    const double u = 0.7, s = 1e-9, h = 1e-2;
    const int32_t n = 3, one = 1, zero = 0;
    // Holds orders 1 to 3 without the value itself, which is why order j is read from row j - 1
    // below.
    std::array<double, 9> rows{};
    int32_t st = -1;
    // The third derivative therefore carries a factor (-1/2)^3 = -1/8; losing the orientation
    // would flip the sign of the odd orders.
    vdrhct(&side, &u, &s, &n, &one, rows.data(), &st);
    ASSERT_EQ(st, 0);
    for (int r = 0; r < 3; ++r) {
        const auto d = differences(
            [&](double x) {
                std::array<double, 18> point{};
                int32_t st2 = 0;
                spomg1(&side, &x, &s, &zero, &one, point.data(), &st2);
                EXPECT_EQ(st2, 0);
                return point[r];
            },
            u, h);
        for (int j = 1; j <= 3; ++j)
            EXPECT_TRUE(close_rel(rows[3 * (j - 1) + r], d[j - 1], 1e-6)) << j << " " << r;
    }
    // Refused in turn: an order above the limit, selector 0, and order 0, for which there would be
    // no derivative to return.
    const int32_t five = 5, none = 0;
    vdrhct(&side, &u, &s, &five, &one, rows.data(), &st);
    EXPECT_EQ(st, 100);
    vdrhct(&side, &u, &s, &n, &none, rows.data(), &st);
    EXPECT_EQ(st, 100);
    vdrhct(&side, &u, &s, &zero, &one, rows.data(), &st);
    EXPECT_EQ(st, 100);
}

TEST_F(ContactEvalTest, CallbackFormsCopyTheTableWithoutGaps) {
    const int32_t q = paraboloid_q();
    const int32_t c = on_support({0, 0, 0, 1, 0, 0, 0, 0.5, 0}, {0, 0, 1, 0, 0, 0.5}, q, 0.0, 1.0);
    const int32_t side = composite({0.0, 1.0}, {c});
    set_side(1, side, 2, {0.2, 1, 0}, {-0.1, 0.9, 0.3}, {0.0, 1.0}, law({2, 0.5, -0.3, 0.1}));
    const int32_t e = 3, L = 4;
    const double u = 0.6, s = 1e-9;
    using Form = void (*)(const int32_t*, const int32_t*, const double*, const int32_t*,
                          const double*, double*, int32_t*);
    // The along order allowed falls by one per cross order: for vpocn2 with n = 2 the position
    // goes to order 4, the first cross derivative to 3 and the second to 2.
    const struct {
        Form form;
        int32_t n;
        std::array<int32_t, 3> counts;
    } forms[] = {{vpocn0, 4, {4, -1, -1}}, {vpocn1, 3, {4, 3, -1}}, {vpocn2, 2, {4, 3, 2}}};
    for (const auto& f : forms) {
        std::array<double, 45> table{}, values{};
        int32_t st = -1;
        // The table is laid out for L = 4 in all three rounds, so shorter rows leave unused places
        // that the callback output must not have.
        vpocnt(&side, &L, f.counts.data(), &u, &e, &s, table.data(), &st);
        ASSERT_EQ(st, 0);
        f.form(&side, &f.n, &u, &e, &s, values.data(), &st);
        ASSERT_EQ(st, 0);
        // Runs on without a break through the packed output. A count of -1 makes the inner loop
        // empty, so absent cross orders take no room.
        int32_t i = 0;
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t j = 0; j <= f.counts[k]; ++j)
                for (int32_t r = 0; r < 3; ++r)
                    EXPECT_EQ(values[i++], table[contact_index(L, k, j) + r]) << f.n;
    }
    // The first cross derivative's along derivatives are those of its value.
    const int32_t L1 = 3, D1[3] = {-1, 3, -1};
    std::array<double, 36> table{};
    int32_t st = -1;
    vpocnt(&side, &L1, D1, &u, &e, &s, table.data(), &st);
    ASSERT_EQ(st, 0);
    // Value only, so L is 0 and the vector for cross order 1 begins at element 3.
    const int32_t L0 = 0, D0[3] = {-1, 0, -1};
    for (int r = 0; r < 3; ++r) {
        const auto d = differences(
            [&](double x) {
                std::array<double, 9> t0{};
                int32_t st2 = 0;
                vpocnt(&side, &L0, D0, &x, &e, &s, t0.data(), &st2);
                EXPECT_EQ(st2, 0);
                return t0[3 + r];
            },
            u, 5e-3);
        for (int j = 1; j <= 3; ++j)
            EXPECT_TRUE(close_rel(table[contact_index(L1, 1, j) + r], d[j - 1], 1e-6)) << j;
    }
    const int32_t three = 3;
    std::array<double, 45> values{};
    // n = 3 would need the position to order 3 + 2 = 5, more than the tables hold.
    vpocn2(&side, &three, &u, &e, &s, values.data(), &st);
    EXPECT_EQ(st, 100);
}

TEST_F(ContactEvalTest, ScalarLawAndItsDerivatives) {
    const int32_t cubic = law({1, 2, 3, 4});
    const int32_t n = 3;
    const double u = 0.5;
    std::array<double, 4> v{};
    int32_t st = -1;
    vpdpoi(&cubic, &n, &u, v.data(), &st);
    ASSERT_EQ(st, 0);
    // 1 + 2u + 3u^2 + 4u^3 at 0.5 is 1 + 1 + 0.75 + 0.5; the first derivative is 2 + 3 + 3 = 8,
    // the second 6 + 12 = 18 and the third 24.
    EXPECT_TRUE(near(v[0], 3.25, 1e-15));
    EXPECT_TRUE(near(v[1], 8.0, 1e-15));
    EXPECT_TRUE(near(v[2], 18.0, 1e-15));
    EXPECT_TRUE(near(v[3], 24.0, 1e-15));
    // Order 4 is refused although it would be zero for a cubic, and so is an equation with three
    // coordinates, which is no scalar law.
    const int32_t four = 4, space = equation(3, {1, 2, 3});
    vpdpoi(&cubic, &four, &u, v.data(), &st);
    EXPECT_EQ(st, 1);
    vpdpoi(&space, &n, &u, v.data(), &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
