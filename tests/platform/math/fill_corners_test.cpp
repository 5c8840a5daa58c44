// The fill's corner correction and transfer laws: the corner data of a fill taken from one
// surface pass unchanged and agree at every corner as the network surface reads them, for every
// set of orders; disturbed data are corrected along the normal only, in the ratio of the shares;
// the laws interpolate their corner data.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/math/fill_corners.h"

namespace {

using Vec = std::array<double, 3>;
// Fills the table and tolerance entries that a side's order does not need, and serves as the
// non-finite value in the refusal cases.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

::testing::AssertionResult near(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    // A NaN error compares false here, so a NaN value fails the check. A tolerance of 0 passes on
    // exact equality, which the tilted tangent test uses to demand corrections of exactly 0.
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

Vec operator+(const Vec& u, const Vec& v) {
    return {u[0] + v[0], u[1] + v[1], u[2] + v[2]};
}
Vec operator-(const Vec& u, const Vec& v) {
    return {u[0] - v[0], u[1] - v[1], u[2] - v[2]};
}
Vec operator*(double f, const Vec& v) {
    return {f * v[0], f * v[1], f * v[2]};
}
double dot(const Vec& u, const Vec& v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}
Vec cross(const Vec& u, const Vec& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
double norm(const Vec& v) {
    return std::sqrt(dot(v, v));
}
// Divides by the length, so v must not be the zero vector.
Vec unit(const Vec& v) {
    return (1.0 / norm(v)) * v;
}
// A table holds 15 vectors V(k, j), with k = 0 to 2 counting cross derivatives and j = 0 to 4
// derivatives along the side. Vector 5k + j takes three consecutive doubles: V(2, 1) is vector 11,
// doubles 33 to 35.
Vec at(const double* table, int k, int j) {
    const double* p = table + 3 * (j + 5 * k);
    return {p[0], p[1], p[2]};
}
void put(double* table, int k, int j, const Vec& v) {
    for (int r = 0; r < 3; ++r)
        table[3 * (j + 5 * k) + r] = v[r];
}
// Gives 1 for 0 as well as 1. The result is a double, so the quotients of factorials below are not
// cut to integers.
double factorial(int n) {
    return n <= 1 ? 1.0 : n * factorial(n - 1);
}

// Truncated Taylor series in h of order 4: c[i] is the coefficient of h^i.
struct Jet {
    // Five coefficients are needed because a side of order 2 with a partner of order 2 uses
    // derivatives along the side up to V(0, 4). They start at 0, so a constant sets c[0] alone.
    std::array<double, 5> c{};
};
Jet constant(double x) {
    Jet j;
    j.c[0] = x;
    return j;
}
Jet operator+(const Jet& a, const Jet& b) {
    Jet r;
    for (int i = 0; i < 5; ++i)
        r.c[i] = a.c[i] + b.c[i];
    return r;
}
Jet operator-(const Jet& a, const Jet& b) {
    Jet r;
    for (int i = 0; i < 5; ++i)
        r.c[i] = a.c[i] - b.c[i];
    return r;
}
// Cauchy product with the powers above h^4 dropped: (1 + h)(1 + h) gives the coefficients 1, 2, 1,
// 0, 0.
Jet operator*(const Jet& a, const Jet& b) {
    Jet r;
    for (int i = 0; i < 5; ++i)
        for (int l = 0; l <= i; ++l)
            r.c[i] += a.c[l] * b.c[i - l];
    return r;
}
Jet operator*(double f, const Jet& a) {
    Jet r;
    for (int i = 0; i < 5; ++i)
        r.c[i] = f * a.c[i];
    return r;
}
// Solves b q = a one power at a time. Coefficient i needs q.c[i - l] with l >= 1 only, so those
// are already known. b.c[0] must not be 0. For 1 / (1 - h) every step gives 1, the geometric
// series.
Jet operator/(const Jet& a, const Jet& b) {
    Jet q;
    for (int i = 0; i < 5; ++i) {
        double x = a.c[i];
        for (int l = 1; l <= i; ++l)
            x -= b.c[l] * q.c[i - l];
        q.c[i] = x / b.c[0];
    }
    return q;
}
using VJet = std::array<Jet, 3>;
VJet operator+(const VJet& a, const VJet& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
VJet operator*(const Jet& f, const VJet& a) {
    return {f * a[0], f * a[1], f * a[2]};
}
VJet operator*(double f, const VJet& a) {
    return {f * a[0], f * a[1], f * a[2]};
}
// The product is taken on whole series, so the result carries the derivatives of the inner product
// as well as its value.
Jet dot(const VJet& a, const VJet& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
VJet constant(const Vec& v) {
    return {constant(v[0]), constant(v[1]), constant(v[2])};
}
// The j-th derivative at h = 0.
Vec derivative(const VJet& v, int j) {
    // A Taylor coefficient is the derivative divided by j!, so multiplying by j! restores it: c[3]
    // = 2 means a third derivative of 12.
    return {v[0].c[j] * factorial(j), v[1].c[j] * factorial(j), v[2].c[j] * factorial(j)};
}

// Fixture BH: B = (u, v, u^2 - v^2 + uv) over [0.25, 0.75]^2, its four sides in their target
// parameter t in [0, 1], the cross laws the distances to the opposite sides.
struct BhSide {
    double u0, v0, du, dv; // domain point (u0 + du t, v0 + dv t)
    double iu, iv;         // the domain direction into the region
    double law;            // the scalar cross law
    double length;         // the iso line's length
};
// Sides 0 and 1 run along v at u = 0.25 and 0.75, sides 2 and 3 along u at v = 0.25 and 0.75. The
// region lies towards larger u from side 0 and smaller u from side 1, hence the signs of iu and
// iv. Side 3 at t = 0.5 is the domain point (0.5, 0.75).
const std::array<BhSide, 4> bh{{{0.25, 0.25, 0.0, 0.5, 1, 0, std::sqrt(41.0) / 8, 0.6358522},
                                {0.75, 0.25, 0.0, 0.5, -1, 0, std::sqrt(41.0) / 8, 0.5339519},
                                {0.25, 0.25, 0.5, 0.0, 0, 1, 0.5040163, 0.8056221},
                                {0.25, 0.75, 0.5, 0.0, 0, -1, 0.5040163, 1.0103928}}};

// Partial derivatives of B. At corner (0.25, 0.25) they are (1, 0, 0.75) and (0, 1, -0.25), from
// which the expected laws and jet of the corner one test follow.
Vec bu(double u, double v) {
    return {1, 0, 2 * u + v};
}
Vec bv(double u, double v) {
    return {0, 1, u - 2 * v};
}
// The cross product has z component 1 at every (u, v), so its length is never 0. At (0.25, 0.25)
// the normal is (-0.75, 0.25, 1) / sqrt(1.625).
Vec bh_normal(double u, double v) {
    return unit(cross(bu(u, v), bv(u, v)));
}

// The cross direction at one end of a side: T x N of B, turned into the region.
Vec end_direction(const BhSide& s, double t) {
    const double u = s.u0 + s.du * t, v = s.v0 + s.dv * t;
    const Vec tangent = unit(s.du * bu(u, v) + s.dv * bv(u, v));
    // Tangent and normal are perpendicular unit vectors, so d is a unit vector in the tangent
    // plane, square to the side.
    Vec d = cross(tangent, bh_normal(u, v));
    // The product T x N points into the region on some sides and out on others. Comparing it with
    // the surface derivative in the inward domain direction (iu, iv) settles the sign.
    if (dot(d, s.iu * bu(u, v) + s.iv * bv(u, v)) < 0)
        d = -1.0 * d;
    return d;
}

// The contact data of side i at t0 + h as series in h: position, first and second cross
// derivatives, built as the contact evaluation builds them.
std::array<VJet, 3> bh_contact(int i, double t0) {
    const BhSide& s = bh[i];
    Jet u = constant(s.u0 + s.du * t0), v = constant(s.v0 + s.dv * t0);
    // With the h coefficient set to the side's domain speed, u and v become the series of the
    // domain point at t0 + h, and everything computed from them below carries its derivatives
    // along the side.
    u.c[1] = s.du;
    v.c[1] = s.dv;
    const Jet one = constant(1), zero = constant(0);
    const VJet p{u, v, u * u - v * v + u * v};
    const VJet su{one, zero, 2.0 * u + v}, sv{zero, one, u - 2.0 * v};
    // B is quadratic, so its second partial derivatives do not vary and enter as constant series.
    const VJet suu = constant(Vec{0, 0, 2}), suv = constant(Vec{0, 0, 1}),
               svv = constant(Vec{0, 0, -2});
    const Vec d0 = end_direction(s, 0), d1 = end_direction(s, 1);
    // The cross direction is interpolated linearly between the two end directions. Between the
    // ends it need be neither of unit length nor in the tangent plane of B.
    VJet d = constant(d0 + t0 * (d1 - d0));
    for (int r = 0; r < 3; ++r)
        d[r].c[1] = d1[r] - d0[r];
    // Normal equations for a and b: a Su + b Sv is the projection of d into the tangent plane. At
    // an end d already lies in that plane, so there the projection returns d itself.
    const Jet g11 = dot(su, su), g22 = dot(sv, sv), g12 = dot(su, sv);
    const Jet r1 = dot(d, su), r2 = dot(d, sv), det = g11 * g22 - g12 * g12;
    const Jet a = (g22 * r1 - g12 * r2) / det, b = (g11 * r2 - g12 * r1) / det;
    const double c = s.law;
    const VJet x = c * (a * su + b * sv);
    // Second derivative of B along the straight domain step c (a, b). The step is constant in the
    // cross parameter, so no term in Su or Sv appears.
    const VJet x2 = (c * c) * ((a * a) * suu + (2.0 * a * b) * suv + (b * b) * svv);
    return {p, x, x2};
}

// Corners 1 to 4: (A, B) sides, 0-based, and whether each side ends there.
constexpr int corner_sides[4][2] = {{0, 2}, {3, 0}, {2, 1}, {1, 3}};
// Sides 0 to 3 run from corners 0, 2, 0, 1 to corners 1, 3, 2, 3. At its end corner a side has to
// be read backwards to leave the corner.
bool ends_at(int side, int corner) {
    constexpr int end_corner[4] = {1, 3, 2, 3};
    return end_corner[side] == corner;
}
// The two sides may be given in either order: (0, 3) and (3, 0) both give corner 1. Opposite sides
// such as 0 and 1 share no corner and give -1.
int corner_of(int first, int second) {
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < 2; ++s)
            if (corner_sides[c][s] == first && corner_sides[c][1 - s] == second)
                return c;
    return -1;
}

// One side's half of a corner: table in the leaving frame and tolerance table, the values the
// side's order does not use left NaN.
struct Half {
    std::array<double, 45> table{};
    // Entry 5k + j belongs to V(k, j), except entry 0, which holds the side's share of a
    // correction.
    std::array<double, 15> tol{};
};

Half bh_half(int side, int corner, int order, int partner, double share) {
    Half h;
    h.table.fill(nan);
    h.tol.fill(nan);
    const bool at_end = ends_at(side, corner);
    // The contact is taken at the end of the side that lies on the corner, t = 1 or t = 0.
    const auto contact = bh_contact(side, at_end ? 1.0 : 0.0);
    // h of the tolerances: the smallest |X| sin(X, T) of eleven samples.
    double smallest = 1e300;
    for (int m = 0; m <= 10; ++m) {
        const auto sample = bh_contact(side, m / 10.0);
        const Vec x = derivative(sample[1], 0), t = derivative(sample[0], 1);
        // |X x T| / |T| is the part of the cross vector square to the tangent.
        smallest = std::min(smallest, norm(cross(x, t)) / norm(t));
    }
    // The tolerance of the k-th cross derivative scales with the k-th power of that length, so it
    // follows the size of the cross vector.
    const double base[3] = {0.001, 0.01 * smallest, 0.01 * smallest * smallest};
    for (int k = 0; k <= order; ++k)
        for (int j = 0; j <= order + partner - k; ++j) {
            // Orders o and p need V(k, j) up to j = o + p - k. With both 2 that is 5, 4 and 3
            // vectors for k = 0, 1 and 2.
            Vec v = derivative(contact[k], j);
            // In the leaving frame the parameter runs away from the corner. At the end of a side
            // this reverses t, which changes the sign of the odd derivatives along it.
            if (at_end && j % 2 == 1)
                v = -1.0 * v;
            put(h.table.data(), k, j, v);
            h.tol[5 * k + j] = base[k] * factorial(j);
        }
    // Must follow the loop, which has just written the tolerance of V(0, 0) into this entry.
    h.tol[0] = share;
    return h;
}

struct CornerRun {
    std::array<double, 45> da{}, db{};
    // Doubles 0 to 7 hold side A's w1 to w4 and their first derivatives, 8 to 15 the same for B.
    // From 16 come the nine vectors J(a, b) at 3 (a + 3b), then from 43 the second derivatives,
    // four for A and four for B.
    std::array<double, 64> results{};
    // Start at -1, a value no test expects, so a call that leaves them unwritten is noticed.
    int32_t flag = -1, status = -1;
};

// Half a is the first side of the corner and half b the second, as in corner_sides. The three
// result pointers are parts of one array, so that run_fill can copy a corner as a single block.
CornerRun run_corner(const Half& a, const Half& b, int32_t oa, int32_t ob) {
    CornerRun r;
    const int32_t e = 3;
    const double dadernul = 1e-9;
    mrpg1c(&e, &dadernul, a.tol.data(), b.tol.data(), a.table.data(), b.table.data(), &oa, &ob,
           r.da.data(), r.db.data(), r.results.data(), r.results.data() + 8, r.results.data() + 16,
           &r.flag, &r.status);
    return r;
}

// The fill's corners: halves, mrpg1c's outputs, then mrpg1p's laws over [0, 1].
struct Fill {
    std::array<int32_t, 4> orders{};
    std::array<std::array<Half, 2>, 4> halves{};
    std::array<CornerRun, 4> corners{};
    // Side i has 24 doubles from 24i, six for each of its four laws, as power coefficients from
    // the constant up. counts[4i + w] says how many of the six are in use.
    std::array<double, 96> laws{};
    std::array<int32_t, 16> counts{};
    int32_t status = -1;
};

Fill bh_halves(const std::array<int32_t, 4>& orders) {
    Fill f;
    f.orders = orders;
    for (int c = 0; c < 4; ++c) {
        const int sa = corner_sides[c][0], sb = corner_sides[c][1];
        const double la = bh[sa].length, lb = bh[sb].length;
        // Each side's share is its part of the two lengths, and the two add to 1. At corner 0 that
        // is 0.6358522 / 1.4414743, about 0.441 for side 0 and 0.559 for side 2.
        f.halves[c][0] = bh_half(sa, c, orders[sa], orders[sb], la / (la + lb));
        f.halves[c][1] = bh_half(sb, c, orders[sb], orders[sa], lb / (la + lb));
    }
    return f;
}

void run_fill(Fill& f) {
    std::array<double, 256> results{};
    for (int c = 0; c < 4; ++c) {
        const int sa = corner_sides[c][0], sb = corner_sides[c][1];
        f.corners[c] = run_corner(f.halves[c][0], f.halves[c][1], f.orders[sa], f.orders[sb]);
        std::copy(f.corners[c].results.begin(), f.corners[c].results.end(),
                  results.begin() + 64 * c);
    }
    const double ranges[4] = {0, 1, 0, 1};
    mrpg1p(f.orders.data(), ranges, results.data(), f.laws.data(), f.counts.data(), &f.status);
}

// The side's group g differentiated b times at its end of the corner, in the pair's parameter,
// from its corrected table and its laws, with j = 1 negated at the curve's end, as the network
// surface reads it.
Vec network_vector(const Fill& f, int side, int corner, int g, int b) {
    // The half tells whether the side is A or B at this corner, and so whether its corrections are
    // in da or db.
    const int half = corner_sides[corner][0] == side ? 0 : 1;
    const int partner = corner_sides[corner][1 - half];
    const int order = f.orders[side], p = f.orders[partner];
    const bool at_end = ends_at(side, corner);
    const double* table = f.halves[corner][half].table.data();
    const double* d = half == 0 ? f.corners[corner].da.data() : f.corners[corner].db.data();
    // V(k, . + m) as a series truncated at order p.
    auto series = [&](int k, int m) {
        VJet s{};
        for (int i = 0; i <= p; ++i) {
            // With m + i up to m + p, no group reaches past the entries bh_half fills: for g = 2
            // the last ones are V(2, p), V(1, 1 + p) and V(0, 2 + p).
            Vec v = at(table, k, m + i) + at(d, k, m + i);
            // Undoes the sign change of the leaving frame, since the laws are polynomials in t
            // itself and must be multiplied with derivatives in t.
            if (at_end && (m + i) % 2 == 1)
                v = -1.0 * v;
            for (int r = 0; r < 3; ++r)
                s[r].c[i] = v[r] / factorial(i);
        }
        return s;
    };
    auto law = [&](int w) {
        Jet s;
        const double t0 = at_end ? 1.0 : 0.0;
        const int count = f.counts[4 * side + w];
        for (int k = 0; k < count; ++k) {
            const double coefficient = f.laws[24 * side + 6 * w + k];
            // Expands the power t^k about t0, where h^i has the coefficient k! / (i! (k - i)!)
            // t0^(k - i). For t^2 at t0 = 1 this adds 1, 2, 1. At t0 = 0 only i = k is left, as
            // pow(0, 0) is 1.
            for (int i = 0; i <= std::min(k, p); ++i)
                s.c[i] += coefficient * std::pow(t0, k - i) * factorial(k) /
                          (factorial(i) * factorial(k - i));
        }
        return s;
    };
    // Group 0 is the position along the side and needs no law.
    VJet group = series(0, 0);
    if (g >= 1 && order >= 1) {
        const Jet w1 = law(0), w2 = law(1);
        if (g == 1) {
            // First cross derivative: the cross vector scaled by w1 plus the tangent scaled by w2.
            group = w1 * series(1, 0) + w2 * series(0, 1);
        } else {
            const Jet w3 = law(2), w4 = law(3);
            // Second cross derivative by the chain rule: w1 and w2 enter squared and mixed with
            // the second derivatives, while w3 and w4 weight the cross vector and the tangent.
            group = (w1 * w1) * series(2, 0) + (2.0 * (w1 * w2)) * series(1, 1) +
                    (w2 * w2) * series(0, 2) + w3 * series(1, 0) + w4 * series(0, 1);
        }
    }
    Vec v = derivative(group, b);
    // Turns the result back into the leaving frame. The derivative for b = 2 is even and keeps its
    // sign.
    return at_end && b == 1 ? -1.0 * v : v;
}

// The network surface's corner check: worst component gap over the four corners.
double network_gap(const Fill& f) {
    double worst = 0.0;
    for (int c : {0, 1})
        for (int d : {2, 3}) {
            const int corner = corner_of(c, d);
            for (int a = 0; a <= f.orders[c]; ++a)
                for (int b = 0; b <= f.orders[d]; ++b) {
                    // Both vectors are the mixed derivative J(a, b). Sides 0 and 1 take a as cross
                    // order and b along themselves, while for sides 2 and 3 the roles are
                    // exchanged, hence the swapped arguments.
                    const Vec gap =
                        network_vector(f, c, corner, a, b) - network_vector(f, d, corner, b, a);
                    for (double x : gap)
                        worst = std::max(worst, std::fabs(x));
                }
        }
    return worst;
}

double largest_correction(const CornerRun& r) {
    double worst = 0.0;
    for (int i = 0; i < 45; ++i)
        worst = std::max({worst, std::fabs(r.da[i]), std::fabs(r.db[i])});
    return worst;
}

TEST(FillCorners, SurfaceDataPassUnchangedAndAgreeForEveryOrderSet) {
    for (int code = 0; code < 81; ++code) {
        // The base 3 digits of code run through all 81 sets of orders 0 to 2: code 50 gives the
        // orders 2, 1, 2, 1.
        const std::array<int32_t, 4> orders{code % 3, code / 3 % 3, code / 9 % 3, code / 27};
        Fill f = bh_halves(orders);
        run_fill(f);
        SCOPED_TRACE(::testing::Message()
                     << "orders " << orders[0] << orders[1] << orders[2] << orders[3]);
        for (const CornerRun& r : f.corners) {
            ASSERT_EQ(r.status, 0);
            // The flag is 0 where nothing had to be corrected. The tests with disturbed data
            // expect 1.
            EXPECT_EQ(r.flag, 0);
            EXPECT_TRUE(near(largest_correction(r), 0.0, 1e-12));
        }
        ASSERT_EQ(f.status, 0);
        EXPECT_TRUE(near(network_gap(f), 0.0, 1e-10));
    }
}

TEST(FillCorners, CornerOneLawsAndJetAreThoseOfTheSurface) {
    Fill f = bh_halves({2, 2, 2, 2});
    run_fill(f);
    const CornerRun& r = f.corners[0];
    ASSERT_EQ(r.status, 0);
    const double* ra = r.results.data();
    const double* rb = ra + 8;
    const double* rj = ra + 16;
    // J(1, 0) = 0.5 Bu must equal w1 X + w2 T, with X square to T. The part of 0.5 Bu square to Bv
    // has length 0.5 sqrt(26 / 17), and divided by the cross law sqrt(41) / 8 this is about
    // 0.77256.
    EXPECT_TRUE(near(ra[0], 8 * std::sqrt(13.0 / 1394.0), 1e-12));
    // The part along T gives w2 = Bu.Bv / Bv.Bv = -0.1875 / 1.0625 = -3 / 17.
    EXPECT_TRUE(near(ra[1], -3.0 / 17.0, 1e-12));
    // The same with the sides exchanged: the part of 0.5 Bv square to Bu has length sqrt(0.26),
    // and w2 = -0.1875 / 1.5625 = -0.12.
    EXPECT_TRUE(near(rb[0], std::sqrt(0.26) / 0.5040163, 1e-12));
    EXPECT_TRUE(near(rb[1], -0.12, 1e-12));
    // Both sides cover half a unit of the domain, so each differentiation brings a factor 0.5:
    // J(2, 0) = 0.25 (0, 0, 2) = (0, 0, 0.5).
    const struct {
        int a, b;
        Vec value;
    } jets[] = {{0, 0, {0.25, 0.25, 0.0625}},
                {1, 0, {0.5, 0, 0.375}},
                {0, 1, {0, 0.5, -0.125}},
                {2, 0, {0, 0, 0.5}},
                {0, 2, {0, 0, -0.5}}};
    for (const auto& j : jets)
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(near(rj[3 * (j.a + 3 * j.b) + c], j.value[c], 1e-12))
                << "J(" << j.a << ", " << j.b << ")";
    const Vec twist = at(rj, 0, 4); // J(1, 1) at 3 (1 + 3)
    // Only the normal part of the twist is compared, because its in-plane part depends on the
    // derivatives of the laws. The normal part is that of 0.25 Buv = (0, 0, 0.25).
    EXPECT_TRUE(near(dot(twist, bh_normal(0.25, 0.25)), 0.25 / std::sqrt(1.625), 1e-12));
    // The nine jet vectors and the eight second derivatives fill entries 0 to 34, and the rest
    // must be 0.
    for (int i = 35; i < 48; ++i)
        EXPECT_EQ(rj[i], 0.0);
}

TEST(FillCorners, RaisedCurvatureIsCorrectedAlongTheNormalByShares) {
    const Vec n = bh_normal(0.25, 0.25);
    auto raise = [&](Fill& f) {
        // Half 1 of corner 0 is side 2, which runs along u. Its V(2, 0) is thus a second
        // derivative across, in the direction of v, and competes with V(0, 2) of side 0.
        double* t = f.halves[0][1].table.data();
        put(t, 2, 0, at(t, 2, 0) + 0.01 * n);
    };
    {
        Fill f = bh_halves({2, 2, 2, 2});
        raise(f);
        run_fill(f);
        const CornerRun& r = f.corners[0];
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.flag, 1);
        ASSERT_EQ(f.status, 0);
        // The corrected tables and laws must agree again at all four corners, although only corner
        // 0 was disturbed.
        EXPECT_TRUE(near(network_gap(f), 0.0, 1e-10));
        for (const auto* d : {&r.da, &r.db})
            for (int v = 0; v < 15; ++v) {
                const Vec x = at(d->data(), v / 5, v % 5);
                // Subtracting the normal part leaves the in-plane part of the correction, which
                // must vanish.
                EXPECT_TRUE(near(norm(x - dot(x, n) * n), 0.0, 1e-12));
            }
    }
    // One share 0: only the other side moves. Side 1 fixed: side 3's V(2, 0) takes the whole
    // gap. Side 3 fixed: side 1's V(0, 2) takes the gap in normal curvature, and the vectors of
    // side 1's entries that V(0, 2) enters follow, along the normal.
    for (int fixed : {0, 1}) {
        Fill f = bh_halves({2, 2, 2, 2});
        raise(f);
        // The shares must still add to 1, so the other side gets 1 when this one gets 0.
        f.halves[0][fixed].tol[0] = 0.0;
        f.halves[0][1 - fixed].tol[0] = 1.0;
        const CornerRun r = run_corner(f.halves[0][0], f.halves[0][1], 2, 2);
        ASSERT_EQ(r.status, 0);
        const auto& moved = fixed == 0 ? r.db : r.da;
        const auto& kept = fixed == 0 ? r.da : r.db;
        for (double x : kept)
            EXPECT_EQ(x, 0.0) << "fixed " << fixed;
        // w1 of side B at this corner. A raise of 0.01 in B's V(2, 0) reaches the common second
        // derivative through w1 squared, so side A has to move by 1.02349 x 0.01 = 0.0102349.
        const double w1b = std::sqrt(0.26) / 0.5040163;
        const Vec expected = fixed == 0 ? -0.01 * n : (w1b * w1b * 0.01) * n;
        const Vec got = fixed == 0 ? at(moved.data(), 2, 0) : at(moved.data(), 0, 2);
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(near(got[k], expected[k], 1e-12)) << "fixed " << fixed;
        for (int v = 0; v < 15; ++v) {
            const Vec x = at(moved.data(), v / 5, v % 5);
            EXPECT_TRUE(near(norm(x - dot(x, n) * n), 0.0, 1e-12));
            // Vector 10 is V(2, 0), the only one of side B that may move when side A is fixed.
            if (fixed == 0 && v != 10) {
                EXPECT_TRUE(near(norm(x), 0.0, 1e-12)) << "vector " << v;
            }
        }
        if (fixed == 1) {
            EXPECT_TRUE(near(norm(at(r.da.data(), 0, 2)), 0.0102349, 1e-7));
        }
    }
}

TEST(FillCorners, InPlaneGapsReachedByBothSidesGoToTheLawsByShares) {
    // At corner 1 the laws' derivatives close the in-plane gaps of entries (1, 1), (2, 1),
    // (1, 2) and (2, 2), which both sides reach: a side of share 0 keeps them at 0, the other
    // taking the whole gap.
    Fill f = bh_halves({2, 2, 2, 2});
    for (int fixed : {0, 1}) {
        // A copy, so that each pass starts from the shares and tables of the undisturbed surface.
        auto halves = f.halves[0];
        halves[fixed].tol[0] = 0.0;
        halves[1 - fixed].tol[0] = 1.0;
        const CornerRun r = run_corner(halves[0], halves[1], 2, 2);
        ASSERT_EQ(r.status, 0);
        const double* kept = r.results.data() + 8 * fixed;
        const double* moved = r.results.data() + 8 * (1 - fixed);
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(kept[4 + w], 0.0) << "fixed " << fixed << " w" << w + 1 << "'";
            // Entries 43 to 46 are the second derivatives of A's laws and 47 to 50 those of B's.
            EXPECT_EQ(r.results[16 + 27 + 4 * fixed + w], 0.0) << "w" << w + 1 << "''";
        }
        // w1' and w2' of the side with share 1. Without this bound the test would also pass if
        // neither side's laws took up a gap.
        EXPECT_GT(std::fabs(moved[4]) + std::fabs(moved[5]), 1e-3);
    }
}

// A known bicubic S(u, v) = sum c(i, j) u^i v^j and its partial derivatives at a point.
struct Bicubic {
    std::array<Vec, 16> c;
    Vec partial(int i, int j, double u, double v) const {
        Vec out{};
        for (int m = i; m < 4; ++m)
            for (int k = j; k < 4; ++k) {
                // Terms with m < i or k < j vanish under differentiation, so the loops start at i
                // and j. The quotients are the factors brought down: for u^3 and i = 1, 3! / 2! =
                // 3. An order above 3 leaves the sum at 0, as the halves need for j = 4.
                const double f = factorial(m) / factorial(m - i) * factorial(k) / factorial(k - j) *
                                 std::pow(u, m - i) * std::pow(v, k - j);
                // The coefficient of u^m v^k is at m + 4k, so the list below runs through the
                // powers of u first.
                out = out + f * c[m + 4 * k];
            }
        return out;
    }
};
const Bicubic bicubic{{{{0.1, -0.2, 0.3},
                        {1.0, 0.1, 0.2},
                        {0.2, -0.1, 0.5},
                        {0.05, 0.02, -0.1},
                        {0.2, 1.1, -0.3},
                        {0.3, 0.2, 0.4},
                        {-0.1, 0.05, 0.2},
                        {0.02, -0.03, 0.01},
                        {0.1, -0.2, 0.6},
                        {-0.2, 0.1, 0.3},
                        {0.04, 0.02, -0.05},
                        {0.01, 0.0, 0.02},
                        {0.03, 0.02, -0.2},
                        {0.01, -0.04, 0.05},
                        {0.0, 0.01, -0.02},
                        {0.005, 0.0, 0.01}}}};
// Both values are nonzero, so the higher coefficients also enter the partial derivatives at this
// point. At (0, 0) each would come from a single coefficient.
constexpr double u0 = 0.3, v0 = -0.2;

// The corner's halves from S: A runs along v with cross vector p S_u + q S_v (the surface
// S(u0 + p sigma, v0 + t + q sigma)), B along u with cross vector S_v.
std::array<Half, 2> bicubic_halves(double p, double q, int oa, int ob, double share_a) {
    std::array<Half, 2> h;
    for (int side = 0; side < 2; ++side) {
        const int o = side == 0 ? oa : ob, partner = side == 0 ? ob : oa;
        h[side].table.fill(nan);
        h[side].tol.fill(nan);
        for (int k = 0; k <= o; ++k)
            for (int j = 0; j <= o + partner - k; ++j) {
                Vec v{};
                if (side == 0) {
                    // Binomial expansion of (p d/du + q d/dv)^k, with j more derivatives in v
                    // along the side. For p = q = 1, k = 2 and j = 0 it gives Suu + 2 Suv + Svv.
                    for (int i = 0; i <= k; ++i)
                        v = v + (factorial(k) / (factorial(i) * factorial(k - i)) * std::pow(p, i) *
                                 std::pow(q, k - i)) *
                                    bicubic.partial(i, k - i + j, u0, v0);
                } else {
                    // Side B runs along u and crosses along v, so its V(k, j) has j derivatives in
                    // u and k in v.
                    v = bicubic.partial(j, k, u0, v0);
                }
                put(h[side].table.data(), k, j, v);
                h[side].tol[5 * k + j] = 0.001 * (k + 1) * factorial(j);
            }
        h[side].tol[0] = side == 0 ? share_a : 1.0 - share_a;
    }
    return h;
}

TEST(FillCorners, BicubicCornerLawsFollowTheCrossVector) {
    // The laws must turn A's cross vector back into Su. For (2, 0) it is 2 Su, so w1 = 0.5. For
    // (1, 1) it is Su + Sv with tangent Sv, so w1 = 1 and w2 = -1.
    const struct { double p, q, w1, w2; } cases[] = {{1, 0, 1, 0}, {2, 0, 0.5, 0}, {1, 1, 1, -1}};
    for (const auto& c : cases) {
        const auto h = bicubic_halves(c.p, c.q, 2, 2, 0.4);
        const CornerRun r = run_corner(h[0], h[1], 2, 2);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.flag, 0);
        EXPECT_TRUE(near(largest_correction(r), 0.0, 1e-12));
        EXPECT_TRUE(near(r.results[0], c.w1, 1e-12));
        EXPECT_TRUE(near(r.results[1], c.w2, 1e-12));
        EXPECT_TRUE(near(r.results[8], 1.0, 1e-12));
        EXPECT_TRUE(near(r.results[9], 0.0, 1e-12));
        // The cross vectors are constant combinations of Su and Sv, so w3, w4 and the first
        // derivatives of all the laws are 0.
        for (int i = 2; i < 8; ++i) {
            EXPECT_TRUE(near(r.results[i], 0.0, 1e-12));
            EXPECT_TRUE(near(r.results[8 + i], 0.0, 1e-12));
        }
        for (int a = 0; a <= 2; ++a)
            for (int b = 0; b <= 2; ++b) {
                const Vec s = bicubic.partial(a, b, u0, v0);
                for (int k = 0; k < 3; ++k)
                    EXPECT_TRUE(near(r.results[16 + 3 * (a + 3 * b) + k], s[k], 1e-12))
                        << "J(" << a << ", " << b << ")";
            }
    }
}

// Rotation formula of Rodrigues. The axis may have any length except 0, and the angle is in
// radians.
Vec rotated(const Vec& v, const Vec& axis, double angle) {
    const Vec k = unit(axis);
    return std::cos(angle) * v + std::sin(angle) * cross(k, v) +
           ((1 - std::cos(angle)) * dot(k, v)) * k;
}

TEST(FillCorners, TiltedTangentIsTakenIntoThePlaneOfTheCrossSide) {
    for (double share_a : {0.4, 0.0, 1.0}) {
        // Side A has order 1 and brings a cross vector. Side B has order 0, so its tangent alone
        // must fit into A's tangent plane.
        auto h = bicubic_halves(1, 0, 1, 0, share_a);
        const Vec xa = at(h[0].table.data(), 1, 0), ta = at(h[0].table.data(), 0, 1);
        const Vec n = unit(cross(xa, ta));
        const Vec tb = at(h[1].table.data(), 0, 1);
        // With p = 1 and q = 0, tb equals A's cross vector and lies in A's plane. Turning it about
        // n x tb takes it 0.1 radian out of that plane and keeps its length.
        const Vec tilted = rotated(tb, cross(n, tb), 0.1);
        put(h[1].table.data(), 0, 1, tilted);
        const CornerRun r = run_corner(h[0], h[1], 1, 0);
        ASSERT_EQ(r.status, 0) << share_a;
        EXPECT_EQ(r.flag, 1);
        const Vec tb_new = tilted + at(r.db.data(), 0, 1);
        const Vec plane = unit(cross(xa + at(r.da.data(), 1, 0), ta + at(r.da.data(), 0, 1)));
        EXPECT_TRUE(near(dot(plane, tb_new) / norm(tb_new), 0.0, 1e-12)) << share_a;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(near(r.results[16 + 3 + k], tb_new[k], 1e-12)); // J(1, 0)
        if (share_a == 0.0) {
            // The other fields of the temporary run are zero, so this measures the corrections of
            // side A alone, and with tolerance 0 they must be exactly 0.
            EXPECT_TRUE(near(largest_correction({r.da, {}, {}, 0, 0}), 0.0, 0.0));
            // With A fixed, B's tangent loses its whole component along A's normal. Entry 3 of db
            // is the start of V(0, 1).
            const Vec expected = -dot(tilted, n) * n;
            for (int k = 0; k < 3; ++k)
                EXPECT_TRUE(near(r.db[3 + k], expected[k], 1e-15));
        }
        if (share_a == 1.0) {
            EXPECT_TRUE(near(largest_correction({{}, r.db, {}, 0, 0}), 0.0, 0.0));
            const Vec dx = at(r.da.data(), 1, 0);
            EXPECT_TRUE(near(norm(dx - dot(dx, n) * n), 0.0, 1e-15));
            EXPECT_GT(norm(dx), 0.01);
        }
    }
}

TEST(FillCorners, TwoTangentPlanesEndAsOneTurnedByShares) {
    const double theta = 0.1, la = 0.3, lb = 0.7;
    auto h = bicubic_halves(1, 0, 1, 1, la);
    const Vec ta = at(h[0].table.data(), 0, 1);
    // Turning the cross vector about A's own tangent tilts A's tangent plane by theta and leaves
    // the tangent common to both planes.
    const Vec xa = rotated(at(h[0].table.data(), 1, 0), ta, theta);
    put(h[0].table.data(), 1, 0, xa);
    const Vec na = unit(cross(xa, ta));
    // The factors are exchanged for side B, whose tangent is Su and whose cross vector is Sv, so
    // that both normals point to the same side.
    const Vec nb = unit(cross(at(h[1].table.data(), 0, 1), at(h[1].table.data(), 1, 0)));
    ASSERT_TRUE(near(std::acos(dot(na, nb)), theta, 1e-12));
    const CornerRun r = run_corner(h[0], h[1], 1, 1);
    ASSERT_EQ(r.status, 0);
    auto corrected = [&](int side, int k, int j) {
        return at(h[side].table.data(), k, j) + at((side == 0 ? r.da : r.db).data(), k, j);
    };
    const Vec ma = unit(cross(corrected(0, 1, 0), corrected(0, 0, 1)));
    const Vec mb = unit(cross(corrected(1, 0, 1), corrected(1, 1, 0)));
    EXPECT_TRUE(near(norm(cross(ma, mb)), 0.0, 1e-12));
    // The expected common normal has the direction lb na + la nb, so a side turns in proportion to
    // its own share: about 0.030 for A and 0.070 for B, together theta = 0.1.
    const double turn_a = std::atan2(la * std::sin(theta), lb + la * std::cos(theta));
    const double turn_b = std::atan2(lb * std::sin(theta), la + lb * std::cos(theta));
    EXPECT_TRUE(near(std::atan2(norm(cross(na, ma)), dot(na, ma)), turn_a, 1e-12));
    // ma stands for the common normal here as well, since ma and mb were just found parallel.
    EXPECT_TRUE(near(std::atan2(norm(cross(nb, ma)), dot(nb, ma)), turn_b, 1e-12));
}

TEST(FillCorners, RefusesWhatCannotBeMadeCompatible) {
    // The shares are 0.4 and 0.6, so setting B's share to 0.8 makes the sum 1.2.
    const auto good = bicubic_halves(1, 0, 2, 2, 0.4);
    const struct {
        const char* what;
        int32_t e, oa, ob;
        int side, slot; // a table value or, with slot >= 100, a tolerance, changed
        double value;
        int32_t status;
    } cases[] = {
        {"dimension 2", 2, 2, 2, 0, -1, 0, 1},
        {"order 3", 3, 3, 2, 0, -1, 0, 1},
        {"order -1", 3, 2, -1, 0, -1, 0, 1},
        {"share above 1", 3, 2, 2, 0, 100, 1.5, 1},
        {"shares adding to 1.2", 3, 2, 2, 1, 100, 0.8, 1},
        {"tolerance of V(0, 2) zero", 3, 2, 2, 0, 102, 0.0, 1},
        {"tolerance of V(2, 2) NaN", 3, 2, 2, 1, 112, nan, 1},
        {"used value not finite", 3, 2, 2, 1, 3 * 12 + 1, nan, 1},
        {"tangent of B along A's", 3, 2, 2, 1, -1, 0, 2},
    };
    for (const auto& c : cases) {
        auto h = good;
        if (c.slot >= 100)
            h[c.side].tol[c.slot - 100] = c.value;
        else if (c.slot >= 0)
            h[c.side].table[c.slot] = c.value;
        // Makes B's tangent three times A's, so the two sides span no plane at the corner.
        if (c.status == 2)
            put(h[1].table.data(), 0, 1, 3.0 * at(h[0].table.data(), 0, 1));
        CornerRun r;
        const double dadernul = 1e-9;
        // Filled with a nonzero value, so that the zeros expected after a refusal must have been
        // written by the call.
        r.results.fill(7.0);
        mrpg1c(&c.e, &dadernul, h[0].tol.data(), h[1].tol.data(), h[0].table.data(),
               h[1].table.data(), &c.oa, &c.ob, r.da.data(), r.db.data(), r.results.data(),
               r.results.data() + 8, r.results.data() + 16, &r.flag, &r.status);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(r.flag, 0) << c.what;
        for (double x : r.results)
            EXPECT_EQ(x, 0.0) << c.what;
    }
    // A cross vector along its own tangent.
    auto h = good;
    put(h[0].table.data(), 1, 0, -2.0 * at(h[0].table.data(), 0, 1));
    EXPECT_EQ(run_corner(h[0], h[1], 2, 2).status, 3);
    // A cross vector pointing out of the fill: w1 = -1, with one and with two cross sides.
    h = good;
    // The common derivative Su is then -1 times the cross vector, which gives w1 = -1.
    put(h[0].table.data(), 1, 0, -1.0 * at(h[0].table.data(), 1, 0));
    EXPECT_EQ(run_corner(h[0], h[1], 2, 2).status, 3);
    EXPECT_EQ(run_corner(h[0], h[1], 2, 0).status, 3);
}

// Corner results whose laws are known: value, first and second derivative of law w at corner c
// for half s, in the leaving frame.
double known(int c, int s, int w, int m) {
    // Made-up values that vary with corner, half, law and derivative. Only the value of w1 lies
    // near 1, the rest within 0.07 of 0: known(0, 0, 0, 0) = 0.01 + 0.003 + 0.005 + 1 = 1.018.
    return 0.01 * (c + 1) + 0.003 * (s + 1) - 0.02 * w + 0.005 * (m + 1) * (w % 2 ? -1 : 1) +
           (m == 0 && w == 0 ? 1.0 : 0.0);
}
std::array<double, 256> known_results() {
    std::array<double, 256> r{};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s < 2; ++s)
            for (int w = 0; w < 4; ++w) {
                // The layout is that of CornerRun's results. The jet vectors stay 0.
                r[64 * c + 8 * s + w] = known(c, s, w, 0);
                r[64 * c + 8 * s + 4 + w] = known(c, s, w, 1);
                r[64 * c + 16 + 27 + 4 * s + w] = known(c, s, w, 2);
            }
    return r;
}

// Value and derivatives of a law block at t.
std::array<double, 3> evaluate(const double* c, int count, double t) {
    std::array<double, 3> out{};
    for (int k = count - 1; k >= 0; --k) {
        // Horner's scheme, updated from the highest derivative down so that each line still reads
        // the previous step's lower value. For t^2 at t = 3 it ends with 9, 6 and 2.
        out[2] = out[2] * t + 2 * out[1];
        out[1] = out[1] * t + out[0];
        out[0] = out[0] * t + c[k];
    }
    return out;
}

// The rounding of a block's m-th derivative at t in the power basis: a unit of rounding on each
// of its terms, which the raw parameter of a range away from 0 makes larger than the value.
double rounding(const double* c, int count, double t, int m) {
    double size = 0.0;
    for (int k = m; k < count; ++k)
        size += std::fabs(c[k]) * factorial(k) / factorial(k - m) * std::pow(std::fabs(t), k - m);
    return size * std::numeric_limits<double>::epsilon();
}

TEST(FillCorners, TransferLawsInterpolateTheCornerResults) {
    const auto results = known_results();
    // Side 1 has order 1, so it gets w1 and w2 only, and the other sides get all four laws.
    const int32_t orders[4] = {2, 1, 2, 2};
    constexpr int ends[4][2][2] = {{{0, 0}, {1, 1}},
                                   {{2, 1}, {3, 0}},
                                   {{0, 1}, {2, 0}},
                                   {{1, 0}, {3, 1}}}; // (corner, half) at start and end
    for (const auto& ranges :
         {std::array<double, 4>{0, 1, 0.2, 0.7}, std::array<double, 4>{0.2, 0.7, 0, 1}}) {
        std::array<double, 96> laws{};
        std::array<int32_t, 16> counts{};
        int32_t status = -1;
        mrpg1p(orders, ranges.data(), results.data(), laws.data(), counts.data(), &status);
        ASSERT_EQ(status, 0);
        for (int i = 0; i < 4; ++i) {
            // Sides 0 and 1 run along v and take the second pair of ranges, sides 2 and 3 the
            // first. The two passes exchange the pairs, so a mix-up would show.
            const double* range = i < 2 ? ranges.data() + 2 : ranges.data();
            for (int w = 0; w < 4; ++w) {
                if (orders[i] == 1 && w >= 2) {
                    EXPECT_EQ(counts[4 * i + w], 0);
                    continue;
                }
                // Value, first and second derivative at both ends are six conditions, which a
                // polynomial of degree 5 with six coefficients meets.
                EXPECT_EQ(counts[4 * i + w], 6);
                for (int e = 0; e < 2; ++e) {
                    const double* law = laws.data() + 24 * i + 6 * w;
                    const int count = counts[4 * i + w];
                    const auto v = evaluate(law, count, range[e]);
                    for (int m = 0; m < 3; ++m) {
                        // At a side's end the leaving frame reverses the tangent. That changes the
                        // sign of w2 and w4, which multiply it, and of each odd derivative. For
                        // w2' the two changes cancel.
                        const double sign = e == 1 && (w + m) % 2 ? -1.0 : 1.0;
                        // On the range from 0.2 to 0.7 the power terms can be larger than their
                        // sum, so the tolerance grows with their rounding and never falls below
                        // 1e-14.
                        const double tol = std::max(1e-14, 32 * rounding(law, count, range[e], m));
                        EXPECT_TRUE(
                            near(v[m], sign * known(ends[i][e][0], ends[i][e][1], w, m), tol))
                            << "side " << i + 1 << " w" << w + 1 << " end " << e << " order " << m;
                    }
                }
            }
        }
    }
}

TEST(FillCorners, TransferLawsOfConstantsFreeEndsAndOrdersWithoutLaws) {
    std::array<double, 256> results{};
    // Sets the value of w1 to 1 for both halves of every corner and leaves everything else 0.
    for (int c = 0; c < 4; ++c)
        results[64 * c] = results[64 * c + 8] = 1.0;
    for (const auto& ranges :
         {std::array<double, 4>{0, 1, 0, 1}, std::array<double, 4>{0.2, 0.7, 0.2, 0.7}}) {
        const int32_t orders[4] = {2, 2, 2, 2};
        std::array<double, 96> laws{};
        std::array<int32_t, 16> counts{};
        int32_t status = -1;
        mrpg1p(orders, ranges.data(), results.data(), laws.data(), counts.data(), &status);
        ASSERT_EQ(status, 0);
        for (int i = 0; i < 4; ++i)
            for (int w = 0; w < 4; ++w) {
                // Equal end values with zero derivatives must give a constant held as one
                // coefficient, not six. This also holds for the laws that are 0.
                EXPECT_EQ(counts[4 * i + w], 1);
                EXPECT_TRUE(near(laws[24 * i + 6 * w], w == 0 ? 1.0 : 0.0, 1e-15));
            }
    }
    // Side 3 without order: sides 1 and 2 become free at corners 1 and 3; sides of order 0 and
    // -1 get no law.
    const auto known = known_results();
    const int32_t orders[4] = {1, 2, -1, 0};
    const double ranges[4] = {0, 1, 0, 1};
    std::array<double, 96> laws{};
    std::array<int32_t, 16> counts{};
    int32_t status = -1;
    mrpg1p(orders, ranges, known.data(), laws.data(), counts.data(), &status);
    ASSERT_EQ(status, 0);
    for (int w = 0; w < 4; ++w) {
        const auto start1 = evaluate(laws.data() + 6 * w, counts[w], 0.0);
        const auto start2 = evaluate(laws.data() + 24 + 6 * w, counts[4 + w], 0.0);
        for (int m = 0; m < 3; ++m) {
            // A free end takes w1 = 1 and all other values and derivatives 0, not the corner's
            // known results.
            const double expected = m == 0 && w == 0 ? 1.0 : 0.0;
            // Side 0 has order 1 and so has no w3 or w4 to check.
            if (w < 2) {
                EXPECT_TRUE(near(start1[m], expected, 1e-14));
            }
            EXPECT_TRUE(near(start2[m], expected, 1e-14));
        }
    }
    for (int i = 8; i < 16; ++i)
        EXPECT_EQ(counts[i], 0);
    EXPECT_EQ(counts[2], 0);
    EXPECT_EQ(counts[3], 0);
    // The coefficients of sides 2 and 3 start at 48 and must all be 0.
    for (int i = 48; i < 96; ++i)
        EXPECT_EQ(laws[i], 0.0);
}

TEST(FillCorners, TransferLawsRefuseBadOrdersRangesAndValues) {
    const auto good = known_results();
    const struct {
        const char* what;
        std::array<int32_t, 4> orders;
        std::array<double, 4> ranges;
        // The NaN goes into the last corner's second derivative of w3 for half 1, which side 3
        // reads at its end. A slot of -1 leaves the results as they are.
        int slot;
    } cases[] = {{"order 3", {3, 2, 2, 2}, {0, 1, 0, 1}, -1},
                 {"order -2", {2, 2, -2, 2}, {0, 1, 0, 1}, -1},
                 {"empty range", {2, 2, 2, 2}, {0, 1, 0.5, 0.5}, -1},
                 {"reversed range", {2, 2, 2, 2}, {1, 0, 0, 1}, -1},
                 {"value not finite", {2, 2, 2, 2}, {0, 1, 0, 1}, 64 * 3 + 16 + 33}};
    for (const auto& c : cases) {
        auto results = good;
        if (c.slot >= 0)
            results[c.slot] = nan;
        std::array<double, 96> laws{};
        // Starts from a nonzero fill, so the zeros checked below show that a refused call clears
        // the laws.
        laws.fill(5.0);
        std::array<int32_t, 16> counts{};
        int32_t status = -1;
        mrpg1p(c.orders.data(), c.ranges.data(), results.data(), laws.data(), counts.data(),
               &status);
        EXPECT_EQ(status, 1) << c.what;
        for (double x : laws)
            EXPECT_EQ(x, 0.0) << c.what;
    }
}

} // namespace
