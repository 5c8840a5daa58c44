// Normals of patches given as a pair of blocks, and their derivatives.
#include "platform/math/patch_normals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/math/power_basis.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::binomial;
using qrk::math::horner_patch;
using qrk::math::max_coefficients;

using Vec = std::array<double, 3>;
// A series over orders (a, b), a and b from 0 to 2, at index a + 3 b.
template <class T> using Series = std::array<T, 9>;

constexpr int work_size = 27;
constexpr int max_line_points = 65;

struct Block {
    int d, nu, nv, lu;
    const double* c;

    // Partial derivative (i, j) at (u, v), components beyond d set to 0.
    QRK_MATH_KERNEL Vec partial(int i, int j, double u, double v) const {
        Vec out{};
        if (d == 3) {
            qrk::math::horner_patch_fixed<3>(nu, nv, c, d, lu, i, j, u, v, out.data());
            return out;
        }
        for (int r = 0; r < d; ++r)
            out[r] = horner_patch(nu, nv, c + r, d, lu, i, j, u, v);
        return out;
    }
};

struct Pair {
    Block a, b;
};

bool valid_block(int nu, int nv, int lu, int lv) {
    return nu >= 1 && nu <= max_coefficients && nv >= 1 && nv <= max_coefficients && lu >= nu &&
           lv >= nv;
}

bool read_pair(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
               const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
               const int32_t* lu2, const int32_t* lv2, const double* b, Pair& pair) {
    if (*d < 1 || *d > 3 || !valid_block(*nu1, *nv1, *lu1, *lv1) ||
        !valid_block(*nu2, *nv2, *lu2, *lv2))
        return false;
    pair = {{*d, *nu1, *nv1, *lu1, a}, {*d, *nu2, *nv2, *lu2, b}};
    return true;
}

// pvec's products, in its order, without its barrier: 36 of them make one normal of order 2.
QRK_MATH_KERNEL Vec cross(const Vec& x, const Vec& y) {
    return {x[1] * y[2] - x[2] * y[1], x[2] * y[0] - x[0] * y[2], x[0] * y[1] - x[1] * y[0]};
}

double norm(const Vec& x) {
    const int32_t three = 3;
    return zsnorm(&three, x.data());
}

// Partial derivatives (i, j) of a block, i and j from 0 to 3, at [i][j].
using Partials = std::array<std::array<Vec, 4>, 4>;

// The partials of orders i in [i0, i1] and j in [j0, j1], each summed as horner_patch sums it
// (so Block::partial gives the same bits): the derivatives in u of each row are formed once, for
// every order in v that uses them.
QRK_MATH_KERNEL void fill_partials(const Block& k, double u, double v, int i0, int i1, int j0,
                                   int j1, Partials& out) {
    std::array<std::array<Vec, 4>, max_coefficients> rows;
    for (int b = j0; b < k.nv; ++b)
        for (int i = i0; i <= i1; ++i) {
            if (k.d == 3) {
                qrk::math::horner_derivative_fixed<3>(k.nu, k.c + b * k.d * k.lu, k.d, i, u,
                                                      rows[b][i].data());
                continue;
            }
            for (int r = 0; r < k.d; ++r)
                rows[b][i][r] =
                    qrk::math::horner_derivative(k.nu, k.c + r + b * k.d * k.lu, k.d, i, u);
        }
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            Vec& p = out[i][j];
            p = Vec{};
            for (int r = 0; r < k.d; ++r) {
                double sum = 0.0;
                for (int b = k.nv - 1; b >= j; --b)
                    sum = std::fma(sum, v, qrk::math::falling_factorial(b, j) * rows[b][i][r]);
                p[r] = sum;
            }
        }
}

bool same_block(const Block& x, const Block& y) {
    return x.c == y.c && x.d == y.d && x.nu == y.nu && x.nv == y.nv && x.lu == y.lu;
}

// W^(a,b) = sum C(a,p) C(b,q) A^(p+1,q) x B^(a-p,b-q+1), by Leibniz on A_u x B_v. A patch given
// twice (no degenerate side) has its partials formed once for both.
QRK_MATH_FMA_CLONES Series<Vec> normal_vector(const Pair& pair, double u, double v, int m) {
    Partials a{}, own{};
    const bool shared = same_block(pair.a, pair.b);
    if (shared) {
        fill_partials(pair.a, u, v, 0, m + 1, 0, m + 1, a);
    } else {
        fill_partials(pair.a, u, v, 1, m + 1, 0, m, a);
        fill_partials(pair.b, u, v, 0, m, 1, m + 1, own);
    }
    const Partials& b = shared ? a : own;
    Series<Vec> w{};
    for (int i = 0; i <= m; ++i)
        for (int j = 0; j <= m; ++j)
            for (int p = 0; p <= i; ++p)
                for (int q = 0; q <= j; ++q) {
                    const Vec term = cross(a[p + 1][q], b[i - p][j - q + 1]);
                    const double weight = binomial(i, p) * binomial(j, q);
                    for (int r = 0; r < 3; ++r)
                        w[i + 3 * j][r] += weight * term[r];
                }
    return w;
}

void store(const Series<Vec>& w, double* work) {
    for (int k = 0; k < 9; ++k)
        for (int r = 0; r < 3; ++r)
            work[3 * k + r] = w[k][r];
}

bool valid_orders(int m, const int32_t* orders) {
    return m >= 0 && m <= 2 && orders[0] >= 0 && orders[0] <= m && orders[1] >= 0 && orders[1] <= m;
}

// The height test of mvtnm0: A_u and B_v span a parallelogram taller than the tolerance.
bool regular(const Vec& w, const Vec& a_u, const Vec& b_v, double tol) {
    const double longest = std::max(norm(a_u), norm(b_v));
    return longest > 0.0 && norm(w) > tol * longest;
}

// Truncated Taylor products of series in (u, v) to order 2 in each direction.
template <class F> Series<double> product(F&& term) {
    Series<double> out{};
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            for (int p = 0; p <= a; ++p)
                for (int q = 0; q <= b; ++q)
                    out[a + 3 * b] += term(p + 3 * q, (a - p) + 3 * (b - q));
    return out;
}

constexpr std::array<double, 3> factorial = {1.0, 1.0, 2.0};

// 10^k for k from 0 to 15, each exact in a double (as std::pow gives them, without its cost).
constexpr std::array<double, 16> exact_power_of_ten = {
    1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// A bound on |P^(i, j)(u, v)| for every i, j up to 3: the sum of the coefficients' magnitudes
// times the largest falling factorials and powers of max(1, |u|), max(1, |v|) that a term can
// carry. Infinite or NaN for coefficients that are not finite, infinite for an infinite
// parameter (a NaN one makes the point irregular before the bound is asked).
double partials_bound(const Block& k, double u, double v) {
    double sum = 0.0;
    for (int j = 0; j < k.nv; ++j)
        for (int i = 0; i < k.nu; ++i)
            for (int r = 0; r < k.d; ++r)
                sum += std::fabs(k.c[r + k.d * (i + k.lu * j)]);
    auto largest_factor = [](int n, double x) {
        double factorial = 1.0;
        for (int i = 1; i <= 3; ++i)
            factorial = std::max(factorial, qrk::math::falling_factorial(n, i));
        const double base = std::max(1.0, std::fabs(x));
        double power = 1.0;
        for (int i = 0; i < n; ++i)
            power *= base;
        return factorial * power;
    };
    return sum * largest_factor(k.nu - 1, u) * largest_factor(k.nv - 1, v);
}

// What plain_unit_normal answers, for the pair already checked.
struct PlainNormal {
    bool plain = false;
    Vec normal{};
};

QRK_MATH_FMA_CLONES PlainNormal plain_normal(const Pair& pair, double u, double v,
                                             double space_tol) {
    // W^(0,0) as normal_vector sums it, and mvtnm0's test of a regular point.
    const Vec a_u = pair.a.partial(1, 0, u, v), b_v = pair.b.partial(0, 1, u, v);
    const Vec term = cross(a_u, b_v);
    Vec w0{};
    for (int r = 0; r < 3; ++r)
        w0[r] += 1.0 * term[r];
    if (!regular(w0, a_u, b_v, space_tol))
        return {};
    // mdrnn2 refuses derivatives of W beyond 10^10 |W|. By Leibniz each |W^(a,b)|, a and b up
    // to 2, is at most 4 x 4 bounds of A's partials times B's; twice that covers the rounding
    // of the sums mdrnn2 would measure.
    const double size = norm(w0);
    const double bound_a = partials_bound(pair.a, u, v);
    const double bound_b = same_block(pair.a, pair.b) ? bound_a : partials_bound(pair.b, u, v);
    if (!(size != 0.0) || !(2.0 * 16.0 * bound_a * bound_b <= exact_power_of_ten[10] * size))
        return {};
    // mdrnn2's entry (0, 0): W (W.W)^(-1/2), its series of (1 + e)^(-1/2) starting at exactly 1.
    const double g0 = 0.0 + (w0[0] * w0[0] + w0[1] * w0[1] + w0[2] * w0[2]);
    const double inverse = 1.0 / std::sqrt(g0);
    PlainNormal out{true, {}};
    for (int r = 0; r < 3; ++r) {
        double sum = 0.0;
        sum += w0[r] * 1.0;
        out.normal[r] = sum * inverse * factorial[0] * factorial[0];
    }
    return out;
}

} // namespace

namespace qrk::math {

bool plain_unit_normal(int32_t d, int32_t nu1, int32_t nv1, int32_t lu1, int32_t lv1,
                       const double* a, int32_t nu2, int32_t nv2, int32_t lu2, int32_t lv2,
                       const double* b, double u, double v, double space_tol, double* normal) {
    Pair pair;
    if (!read_pair(&d, &nu1, &nv1, &lu1, &lv1, a, &nu2, &nv2, &lu2, &lv2, b, pair) ||
        !(space_tol >= 0.0))
        return false;
    const PlainNormal found = plain_normal(pair, u, v, space_tol);
    if (found.plain)
        std::copy(found.normal.begin(), found.normal.end(), normal);
    return found.plain;
}

} // namespace qrk::math

extern "C" {

void mdrnnn(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const double* u,
            const double* v, const int32_t* m, const int32_t* orders, double* work, int32_t* code) {
    qrk::rt::guard_status("MDRNNN", code, 1, [&] {
        *code = 0;
        Pair pair;
        if (!read_pair(d, nu1, nv1, lu1, lv1, a, nu2, nv2, lu2, lv2, b, pair) ||
            !valid_orders(*m, orders)) {
            *code = 1;
            return;
        }
        store(normal_vector(pair, *u, *v, *m), work);
    });
}

void mdnnnn(const int32_t* d, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const int32_t* direction,
            const double* w, const int32_t* n, const double* t, const int32_t* m,
            const int32_t* orders, double* work, int32_t* code) {
    qrk::rt::guard_status("MDNNNN", code, 1, [&] {
        *code = 0;
        Pair pair;
        if (!read_pair(d, nu1, nv1, lu1, lv1, a, nu2, nv2, lu2, lv2, b, pair) ||
            !valid_orders(*m, orders) || (*direction != 1 && *direction != 2) || *n < 0 ||
            *n > max_line_points) {
            *code = 1;
            return;
        }
        for (int p = 0; p < *n; ++p) {
            const double u = *direction == 1 ? *w : t[p];
            const double v = *direction == 1 ? t[p] : *w;
            store(normal_vector(pair, u, v, *m), work + work_size * p);
        }
    });
}

QRK_MATH_FMA_CLONES void mvtnm0(const int32_t* d, const int32_t* nu1, const int32_t* nv1,
                                const int32_t* lu1, const int32_t* lv1, const double* a,
                                const int32_t* nu2, const int32_t* nv2, const int32_t* lu2,
                                const int32_t* lv2, const double* b, const double* u,
                                const double* v, const double* ubox, const double* vbox,
                                const double* work, const double* tol, const int32_t* nstep,
                                double* normal, double* length, int32_t* flag1, int32_t* flag2,
                                int32_t* code) {
    qrk::rt::guard_status("MVTNM0", code, 1, [&] {
        *code = 0;
        *flag1 = *flag2 = 0;
        Pair pair;
        const double du_box = ubox[1] - ubox[0], dv_box = vbox[1] - vbox[0];
        if (!read_pair(d, nu1, nv1, lu1, lv1, a, nu2, nv2, lu2, lv2, b, pair) || *nstep < 1 ||
            *nstep > 50 || !(tol[1] >= 0.0) || !(du_box != 0.0) || !(dv_box != 0.0)) {
            *code = 1;
            return;
        }
        const double space_tol = tol[1];
        auto put = [&](const Vec& w) {
            const double size = norm(w);
            for (int r = 0; r < 3; ++r)
                normal[r] = w[r] / size;
            *length = size;
        };
        const Vec w0{work[0], work[1], work[2]};
        const Vec a_u = pair.a.partial(1, 0, *u, *v), b_v = pair.b.partial(0, 1, *u, *v);
        if (regular(w0, a_u, b_v, space_tol)) {
            put(w0);
            return;
        }
        *flag1 = norm(a_u) <= space_tol ? 1 : 0;
        *flag2 = norm(b_v) <= space_tol ? 1 : 0;
        if (*flag1 == 0 && *flag2 == 0)
            *flag1 = *flag2 = 1; // parallel first derivatives

        // The way in: towards the box's centre, of unit length measured in box units.
        double du = 0.5 * (ubox[0] + ubox[1]) - *u, dv = 0.5 * (vbox[0] + vbox[1]) - *v;
        if (du == 0.0 && dv == 0.0) {
            du = du_box;
            dv = dv_box;
        }
        const double box_length = std::hypot(du / du_box, dv / dv_box);
        du /= box_length;
        dv /= box_length;

        // W(p + s d) = s D1 + s^2 / 2 D2 + ...: its first non-zero term gives the limit.
        const Series<Vec> w = normal_vector(pair, *u, *v, 2);
        double scale = 0.0;
        for (const Vec& x : w)
            scale += norm(x);
        const double negligible = std::sqrt(std::numeric_limits<double>::epsilon()) * scale;
        Vec first{}, second{};
        for (int r = 0; r < 3; ++r) {
            first[r] = du * w[1][r] + dv * w[3][r];
            second[r] = du * du * w[2][r] + 2.0 * du * dv * w[4][r] + dv * dv * w[6][r];
        }
        for (const Vec* term : {&first, &second})
            if (scale > 0.0 && norm(*term) > negligible) {
                put(*term);
                return;
            }
        // A regular point nearby, from the nearest outwards.
        for (int k = *nstep; k >= 1; --k) {
            const double step = std::ldexp(1.0, -k);
            const double pu = *u + step * du, pv = *v + step * dv;
            const Vec au = pair.a.partial(1, 0, pu, pv), bv = pair.b.partial(0, 1, pu, pv);
            const Vec near = cross(au, bv);
            if (regular(near, au, bv, space_tol)) {
                put(near);
                return;
            }
        }
        normal[0] = normal[1] = normal[2] = 0.0;
        *length = 0.0;
        *code = 100;
    });
}

void mdrnn2(const int32_t* dv, const int32_t* pd, const int32_t* m, const int32_t* orders,
            const int32_t* digits, const int32_t* flag1, const int32_t* flag2, const double* work,
            double* values, int32_t* code) {
    qrk::rt::guard_status("MDRNN2", code, 1, [&] {
        *code = 0;
        if (*dv < 1 || *dv > 3 || *pd < 1 || *pd > 3 || !valid_orders(*m, orders) || *digits < 1 ||
            *digits > 15) {
            *code = 1;
            return;
        }
        if (*flag1 != 0 || *flag2 != 0) {
            *code = 200;
            return;
        }
        const int top = *m;
        // Taylor coefficients W^(a,b) / (a! b!) of the orders the work holds.
        Series<Vec> w{};
        for (int a = 0; a <= top; ++a)
            for (int b = 0; b <= top; ++b)
                for (int r = 0; r < 3; ++r)
                    w[a + 3 * b][r] = work[3 * (a + 3 * b) + r] / (factorial[a] * factorial[b]);
        const double size = norm(w[0]);
        double largest = 0.0;
        for (int k = 1; k < 9; ++k)
            largest = std::max(largest, norm(w[k]));
        if (size == 0.0 || largest > exact_power_of_ten[*digits] * size) {
            *code = 100;
            return;
        }
        // N = W (W.W)^(-1/2) = W g0^(-1/2) (1 + e)^(-1/2), e = g / g0 - 1 nilpotent of order 5.
        const Series<double> g = product([&](int i, int j) {
            return w[i][0] * w[j][0] + w[i][1] * w[j][1] + w[i][2] * w[j][2];
        });
        Series<double> e = g;
        for (double& x : e)
            x /= g[0];
        e[0] = 0.0;
        constexpr std::array<double, 5> root_series = {1.0, -0.5, 0.375, -0.3125, 0.2734375};
        Series<double> h{}, power{};
        power[0] = 1.0;
        for (int k = 0; k < 5; ++k) {
            for (int i = 0; i < 9; ++i)
                h[i] += root_series[k] * power[i];
            power = product([&](int i, int j) { return power[i] * e[j]; });
        }
        const double inverse = 1.0 / std::sqrt(g[0]);
        for (int a = 0; a <= top; ++a)
            for (int b = 0; b <= top; ++b)
                for (int r = 0; r < *dv; ++r) {
                    double sum = 0.0;
                    for (int p = 0; p <= a; ++p)
                        for (int q = 0; q <= b; ++q)
                            sum += w[p + 3 * q][r] * h[(a - p) + 3 * (b - q)];
                    values[r + *dv * (a + (top + 1) * b)] =
                        sum * inverse * factorial[a] * factorial[b];
                }
    });
}

void mponnn(const int32_t* pd, const int32_t* nu1, const int32_t* nv1, const int32_t* lu1,
            const int32_t* lv1, const double* a, const int32_t* nu2, const int32_t* nv2,
            const int32_t* lu2, const int32_t* lv2, const double* b, const double* u,
            const double* v, const int32_t* orders, double* values, int32_t* status) {
    qrk::rt::guard_status("MPONNN", status, 2, [&] {
        *status = 0;
        const int32_t m = std::max(orders[0], orders[1]);
        std::array<double, work_size> work{};
        int32_t code = 0;
        mdrnnn(pd, nu1, nv1, lu1, lv1, a, nu2, nv2, lu2, lv2, b, u, v, &m, orders, work.data(),
               &code);
        if (code != 0) {
            *status = 2;
            return;
        }
        std::array<double, 2> tol{};
        meps1(&tol[0]);
        meps3d(&tol[1]);
        const std::array<double, 2> box{0.0, 1.0};
        const int32_t steps = 10, digits = 10;
        Vec normal{};
        double length = 0.0;
        int32_t flag1 = 0, flag2 = 0;
        mvtnm0(pd, nu1, nv1, lu1, lv1, a, nu2, nv2, lu2, lv2, b, u, v, box.data(), box.data(),
               work.data(), tol.data(), &steps, normal.data(), &length, &flag1, &flag2, &code);
        if (code != 0) {
            *status = code;
            return;
        }
        if (orders[0] == 0 && orders[1] == 0) {
            std::copy(normal.begin(), normal.begin() + *pd, values);
            return;
        }
        std::array<double, work_size> derivatives{};
        const int32_t three = 3;
        mdrnn2(&three, pd, &m, orders, &digits, &flag1, &flag2, work.data(), derivatives.data(),
               &code);
        if (code != 0) {
            *status = code;
            return;
        }
        const double* entry = derivatives.data() + 3 * (orders[0] + (m + 1) * orders[1]);
        std::copy(entry, entry + *pd, values);
    });
}
}
