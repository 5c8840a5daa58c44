// Corner correction of a fill and the transfer laws along its sides.
#include "platform/math/fill_corners.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/database/messages.h"
#include "platform/math/hermite.h"
#include "platform/math/linear_solve.h"
#include "platform/math/power_basis.h"
#include "platform/math/unit_vectors.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using Vec = std::array<double, 3>;

constexpr int32_t three = 3;
constexpr int slots = 5;        // along orders 0 to 4 per cross order in a contact table
constexpr int vectors = 15;     // three cross orders
constexpr int jet_values = 48;  // the third corner result
constexpr int result_size = 64; // r_a, r_b and r_j of one corner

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
    return sc(&three, u.data(), v.data());
}
double length(const Vec& v) {
    return zsnorm(&three, v.data());
}
Vec cross(const Vec& u, const Vec& v) {
    Vec w{};
    pvec(u.data(), v.data(), w.data());
    return w;
}
// Callers only normalise vectors they have proved non-null.
Vec unit(const Vec& v) {
    Vec u{};
    const double eps = 0.0;
    int32_t st = 0;
    munivt(&three, v.data(), u.data(), &eps, &st);
    return u;
}

// Whether u and v are parallel within tol radians, a null vector being parallel to any.
bool parallel(const Vec& u, const Vec& v, double tol) {
    double degrees = 0.0, radians = 0.0;
    int32_t st = 0;
    mangle(&three, u.data(), v.data(), &degrees, &radians, &st);
    return st != 0 || std::min(radians, std::numbers::pi - radians) <= tol;
}

// (p, q) with p x + q t the part of y in the plane of unit normal n that holds x and t.
std::array<double, 2> in_plane(const Vec& x, const Vec& t, const Vec& y, const Vec& n) {
    const double det = dot(cross(x, t), n);
    return {dot(cross(y, t), n) / det, dot(cross(x, y), n) / det};
}

double power(double x, int k) {
    double p = 1.0;
    for (int i = 0; i < k; ++i)
        p *= x;
    return p;
}

// One side at the corner, in its leaving frame.
struct Side {
    int order = 0;
    int partner = 0;
    double share = 0.0;
    const double* tol = nullptr;
    std::array<Vec, vectors> v{}; // V(k, j) at j + 5 k, corrected as the orders are settled
    std::array<Vec, vectors> d{}; // the corrections
    // law[i][m]: the m-th derivative of w(i + 1) at the corner, m = 0 to 2.
    std::array<std::array<double, 3>, 4> law{};

    bool used(int k, int j) const { return k <= order && j <= order + partner - k; }
    const Vec& at(int k, int j) const { return v[j + slots * k]; }
    const Vec& tangent() const { return at(0, 1); }
    const Vec& cross_vector() const { return at(1, 0); }
    double tolerance(int k, int j) const { return tol[slots * k + j]; }
    void correct(int k, int j, const Vec& delta) {
        v[j + slots * k] = v[j + slots * k] + delta;
        d[j + slots * k] = d[j + slots * k] + delta;
    }
};

// The m-th derivative along the side of its group g at the corner, by the product rule; the
// laws' derivatives not yet settled are 0.
Vec group_derivative(const Side& s, int g, int m) {
    if (g == 0)
        return s.at(0, m);
    const auto& w = s.law;
    Vec out{};
    for (int i = 0; i <= m; ++i) {
        const double c = qrk::math::binomial(m, i);
        const int j = m - i;
        Vec term = w[0][i] * s.at(1, j) + w[1][i] * s.at(0, j + 1);
        if (g == 2) {
            double w11 = 0.0, w12 = 0.0, w22 = 0.0;
            for (int l = 0; l <= i; ++l) {
                const double b = qrk::math::binomial(i, l);
                w11 += b * w[0][l] * w[0][i - l];
                w12 += b * w[0][l] * w[1][i - l];
                w22 += b * w[1][l] * w[1][i - l];
            }
            term = w11 * s.at(2, j) + (2.0 * w12) * s.at(1, j + 1) + w22 * s.at(0, j + 2) +
                   w[2][i] * s.at(1, j) + w[3][i] * s.at(0, j + 1);
        }
        out = out + c * term;
    }
    return out;
}

// E_A(a, b) and E_B(a, b).
Vec jet_a(const Side& a, int i, int j) {
    return group_derivative(a, i, j);
}
Vec jet_b(const Side& b, int i, int j) {
    return group_derivative(b, j, i);
}

// The entries (a, b) of order n, a <= o_a, b <= o_b, a decreasing.
int entries_of_order(int n, int o_a, int o_b, std::array<std::array<int, 2>, 3>& entries) {
    int count = 0;
    for (int i = std::min(o_a, n); i >= 0; --i)
        if (n - i <= o_b)
            entries[count++] = {i, n - i};
    return count;
}

bool finite(const Vec& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// Reads a side's table and share; false on a used value that is not finite.
bool read_side(const double* table, const double* tol, int order, int partner, Side& s) {
    s.order = order;
    s.partner = partner;
    s.share = tol[0];
    s.tol = tol;
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j < slots; ++j)
            if (s.used(k, j)) {
                const double* p = table + 3 * (j + slots * k);
                s.v[j + slots * k] = {p[0], p[1], p[2]};
                if (!finite(s.v[j + slots * k]))
                    return false;
            }
    return true;
}

// Every tolerance the orders from 2 up read is positive and finite.
bool tolerances_valid(const Side& a, const Side& b) {
    std::array<std::array<int, 2>, 3> entries{};
    for (int n = 2; n <= a.order + b.order; ++n) {
        const int m = entries_of_order(n, a.order, b.order, entries);
        for (int e = 0; e < m; ++e) {
            const double ta = a.tolerance(entries[e][0], entries[e][1]);
            const double tb = b.tolerance(entries[e][1], entries[e][0]);
            if (!(ta > 0.0) || !(tb > 0.0) || !std::isfinite(ta) || !std::isfinite(tb))
                return false;
        }
    }
    return true;
}

// Order 1: one tangent plane for both sides, and the laws' values. Gives the plane's normal.
int32_t settle_tangent_plane(Side& a, Side& b, double dadernul, Vec& n) {
    if (parallel(a.tangent(), b.tangent(), dadernul))
        return 2;
    for (const Side* s : {&a, &b})
        if (s->order >= 1 && parallel(s->cross_vector(), s->tangent(), dadernul))
            return 3;
    if (a.order >= 1 && b.order >= 1) {
        // Both normals as d/ds x d/dt of the fill.
        const Vec na = unit(cross(a.cross_vector(), a.tangent()));
        Vec nb = unit(cross(b.tangent(), b.cross_vector()));
        if (dot(na, nb) < 0.0)
            nb = -1.0 * nb;
        n = unit(b.share * na + a.share * nb);
        // A side of share 0 keeps its table: it lies in the plane already, up to rounding.
        for (Side* s : {&a, &b}) {
            if (s->share == 0.0)
                continue;
            s->correct(0, 1, -dot(n, s->tangent()) * n);
            s->correct(1, 0, -dot(n, s->cross_vector()) * n);
        }
        for (auto [s, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
            const auto w = in_plane(s->cross_vector(), s->tangent(), other->tangent(), n);
            if (!(w[0] > dadernul))
                return 3;
            s->law[0][0] = w[0];
            s->law[1][0] = w[1];
        }
        return 0;
    }
    // One side with a cross vector: the other's tangent is taken into its plane, the normal
    // part split between that tangent and the cross vector so that the equation holds.
    Side& s = a.order >= 1 ? a : b;
    Side& other = a.order >= 1 ? b : a;
    const Vec ns = unit(cross(s.cross_vector(), s.tangent()));
    const double r = dot(other.tangent(), ns);
    const auto w = in_plane(s.cross_vector(), s.tangent(), other.tangent(), ns);
    if (!(w[0] > dadernul))
        return 3;
    s.law[0][0] = w[0];
    s.law[1][0] = w[1];
    other.correct(0, 1, (-other.share * r) * ns);
    s.correct(1, 0, (s.share * r / w[0]) * ns);
    n = unit(cross(s.cross_vector(), s.tangent()));
    return 0;
}

// Order n >= 2: the normal parts of the entries to the entries' own vectors, with the least
// weighted change, then the in-plane parts to the laws.
int32_t settle_order(Side& a, Side& b, int n, const Vec& normal) {
    std::array<std::array<int, 2>, 3> entries{};
    const int m = entries_of_order(n, a.order, b.order, entries);
    // Unknown f is the normal change of A's V(a_f, b_f) and of B's V(b_f, a_f); its factor in
    // entry e is the factor of that vector in E_A(e) and E_B(e): C(a, k) w1^k w2^(a - k).
    double ca[3][3] = {}, cb[3][3] = {}, qa[3] = {}, qb[3] = {};
    double largest = 0.0;
    for (int f = 0; f < m; ++f) {
        const int af = entries[f][0], bf = entries[f][1];
        qa[f] = a.share * a.tolerance(af, bf) * a.tolerance(af, bf);
        qb[f] = b.share * b.tolerance(bf, af) * b.tolerance(bf, af);
        largest = std::max({largest, qa[f], qb[f]});
        for (int e = 0; e < m; ++e) {
            const int ae = entries[e][0], be = entries[e][1];
            if (af <= ae)
                ca[e][f] = qrk::math::binomial(ae, af) * power(a.law[0][0], af) *
                           power(a.law[1][0], ae - af);
            if (bf <= be)
                cb[e][f] = qrk::math::binomial(be, bf) * power(b.law[0][0], bf) *
                           power(b.law[1][0], be - bf);
        }
    }
    double k[9] = {}, rhs[3] = {}, y[3] = {}, work[12] = {};
    for (int f = 0; f < m; ++f) {
        qa[f] /= largest;
        qb[f] /= largest;
    }
    for (int e = 0; e < m; ++e) {
        rhs[e] =
            dot(jet_b(b, entries[e][0], entries[e][1]) - jet_a(a, entries[e][0], entries[e][1]),
                normal);
        for (int g = 0; g < m; ++g)
            for (int f = 0; f < m; ++f)
                k[e + 3 * g] += ca[e][f] * qa[f] * ca[g][f] + cb[e][f] * qb[f] * cb[g][f];
    }
    const int32_t size = m, lead = 3, one = 1;
    const double threshold = 0.0;
    int32_t st = 0;
    // Positive definite: each side's factors are triangular, w1^a on the diagonal, and one share
    // at least is positive; only weights lost below the range of doubles make it singular.
    mrslwd(&size, &lead, &one, k, rhs, &threshold, work, y, &st);
    if (st != 0)
        return 3;
    for (int f = 0; f < m; ++f) {
        double da = 0.0, db = 0.0;
        for (int e = 0; e < m; ++e) {
            da += ca[e][f] * y[e];
            db += cb[e][f] * y[e];
        }
        a.correct(entries[f][0], entries[f][1], (qa[f] * da) * normal);
        b.correct(entries[f][1], entries[f][0], (-qb[f] * db) * normal);
    }
    std::array<Vec, 3> gap{};
    for (int e = 0; e < m; ++e)
        gap[e] = jet_b(b, entries[e][0], entries[e][1]) - jet_a(a, entries[e][0], entries[e][1]);
    for (int e = 0; e < m; ++e) {
        const int ae = entries[e][0], be = entries[e][1];
        const bool reach_a = ae >= 1, reach_b = be >= 1;
        const double share_a = reach_b ? (reach_a ? a.share : 0.0) : 1.0;
        if (reach_a) {
            const auto w = in_plane(a.cross_vector(), a.tangent(), share_a * gap[e], normal);
            a.law[ae == 1 ? 0 : 2][be] = w[0];
            a.law[ae == 1 ? 1 : 3][be] = w[1];
        }
        if (reach_b) {
            const auto w =
                in_plane(b.cross_vector(), b.tangent(), (share_a - 1.0) * gap[e], normal);
            b.law[be == 1 ? 0 : 2][ae] = w[0];
            b.law[be == 1 ? 1 : 3][ae] = w[1];
        }
    }
    return 0;
}

// Whether some correction of a side exceeds 1e-12 of the largest used vector of its table as
// given.
bool corrected_beyond_rounding(const Side& s) {
    double largest = 0.0, change = 0.0;
    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j < slots; ++j)
            if (s.used(k, j)) {
                largest = std::max(largest, length(s.at(k, j) - s.d[j + slots * k]));
                change = std::max(change, length(s.d[j + slots * k]));
            }
    return change > 1e-12 * largest;
}

struct CornerOutputs {
    double* d_a;
    double* d_b;
    double* r_a;
    double* r_b;
    double* r_j;
    int32_t* flag;
};

void clear(const CornerOutputs& out) {
    std::fill_n(out.d_a, 3 * vectors, 0.0);
    std::fill_n(out.d_b, 3 * vectors, 0.0);
    std::fill_n(out.r_a, 8, 0.0);
    std::fill_n(out.r_b, 8, 0.0);
    std::fill_n(out.r_j, jet_values, 0.0);
    *out.flag = 0;
}

int32_t correct_corner(int32_t e, double dadernul, const double* tol_a, const double* tol_b,
                       const double* c_a, const double* c_b, int32_t o_a, int32_t o_b,
                       const CornerOutputs& out) {
    if (e != 3 || o_a < 0 || o_a > 2 || o_b < 0 || o_b > 2 || !(dadernul >= 0.0) ||
        !std::isfinite(dadernul))
        return 1;
    Side a, b;
    if (!read_side(c_a, tol_a, o_a, o_b, a) || !read_side(c_b, tol_b, o_b, o_a, b))
        return 1;
    if (!(a.share >= 0.0 && a.share <= 1.0) || !(b.share >= 0.0 && b.share <= 1.0) ||
        std::fabs(a.share + b.share - 1.0) > 1e-12 || !tolerances_valid(a, b))
        return 1;
    // Shares that add up to 1 exactly, so that each split closes its gap and a share of 0 stays
    // 0; B takes the rest of every split.
    const double total = a.share + b.share;
    a.share /= total;
    b.share = 1.0 - a.share;

    const Vec gap = b.at(0, 0) - a.at(0, 0);
    a.correct(0, 0, a.share * gap);
    b.correct(0, 0, (-b.share) * gap);
    Vec normal{};
    if (o_a + o_b >= 1)
        if (const int32_t st = settle_tangent_plane(a, b, dadernul, normal); st != 0)
            return st;
    for (int n = 2; n <= o_a + o_b; ++n)
        if (const int32_t st = settle_order(a, b, n, normal); st != 0)
            return st;

    for (int k = 0; k <= 2; ++k)
        for (int j = 0; j < slots; ++j)
            for (int r = 0; r < 3; ++r) {
                out.d_a[3 * (j + slots * k) + r] = a.d[j + slots * k][r];
                out.d_b[3 * (j + slots * k) + r] = b.d[j + slots * k][r];
            }
    for (int i = 0; i < 4; ++i) {
        out.r_a[i] = a.law[i][0];
        out.r_a[4 + i] = a.law[i][1];
        out.r_b[i] = b.law[i][0];
        out.r_b[4 + i] = b.law[i][1];
        out.r_j[27 + i] = a.law[i][2];
        out.r_j[31 + i] = b.law[i][2];
    }
    for (int i = 0; i <= o_a; ++i)
        for (int j = 0; j <= o_b; ++j) {
            const Vec v = jet_a(a, i, j);
            std::copy(v.begin(), v.end(), out.r_j + 3 * (i + 3 * j));
        }
    *out.flag = corrected_beyond_rounding(a) || corrected_beyond_rounding(b) ? 1 : 0;
    return 0;
}

// Sides' ends: the corner at the start and at the end, and whether the side is that corner's
// A there.
struct SideEnds {
    int corner[2];
    bool is_a[2];
};
constexpr std::array<SideEnds, 4> side_ends{{{{0, 1}, {true, false}},
                                             {{2, 3}, {false, true}},
                                             {{0, 2}, {false, true}},
                                             {{1, 3}, {true, false}}}};
constexpr int corner_sides[4][2] = {{0, 2}, {3, 0}, {2, 1}, {1, 3}};
constexpr int hermite_size = 6;

// Coefficients of the quintic with end data (value, first, second derivative at lo, then at hi)
// over [lo, hi], count the number kept. It is built on [lo, hi] mapped onto [0, 1], where the
// basis is exact and the degree can be read, then re-expressed once in the raw parameter.
bool hermite_law(const double* data, double lo, double hi, double* coefficients, int32_t& count) {
    const int32_t orders[2] = {2, 2}, ld = hermite_size;
    const double unit_range[2] = {0.0, 1.0};
    double on_unit[hermite_size * hermite_size];
    int32_t code = 0;
    mherm2(unit_range, orders, &ld, nullptr, on_unit, &code);
    if (code != 0)
        return false;
    const double width = hi - lo;
    double local[hermite_size];
    for (int c = 0; c < hermite_size; ++c)
        local[c] = data[c] * power(width, c % 3);
    count = 1;
    for (int j = hermite_size - 1; j > 0; --j) {
        double value = 0.0, size = 0.0;
        for (int c = 0; c < hermite_size; ++c) {
            value += on_unit[j + hermite_size * c] * local[c];
            size += std::fabs(on_unit[j + hermite_size * c] * local[c]);
        }
        if (std::fabs(value) > 32.0 * std::numeric_limits<double>::epsilon() * size) {
            count = j + 1;
            break;
        }
    }
    for (int j = 0; j < hermite_size; ++j) {
        double value = 0.0;
        for (int c = 0; c < hermite_size; ++c)
            value += on_unit[j + hermite_size * c] * local[c];
        coefficients[j] = j < count ? value : 0.0;
    }
    qrk::math::substitute_affine(count, coefficients, 1, -lo / width, 1.0 / width);
    return true;
}

int32_t transfer_laws(const int32_t* orders, const double* ranges, const double* results,
                      double* laws, int32_t* counts) {
    for (int i = 0; i < 4; ++i)
        if (orders[i] < -1 || orders[i] > 2)
            return 1;
    for (int p = 0; p < 2; ++p)
        if (!std::isfinite(ranges[2 * p]) || !std::isfinite(ranges[2 * p + 1]) ||
            !(ranges[2 * p] < ranges[2 * p + 1]))
            return 1;
    for (int i = 0; i < 4; ++i) {
        if (orders[i] < 1)
            continue;
        const double* range = i < 2 ? ranges + 2 : ranges;
        // data[law][6]: value, first and second derivative at the start, then at the end.
        double data[4][hermite_size] = {};
        for (int end = 0; end < 2; ++end) {
            const int c = side_ends[i].corner[end];
            double* at_end[4] = {data[0] + 3 * end, data[1] + 3 * end, data[2] + 3 * end,
                                 data[3] + 3 * end};
            if (orders[corner_sides[c][0]] < 0 || orders[corner_sides[c][1]] < 0) {
                at_end[0][0] = 1.0;
                continue;
            }
            const bool is_a = side_ends[i].is_a[end];
            const double* r = results + result_size * c + (is_a ? 0 : 8);
            const double* second = results + result_size * c + 16 + (is_a ? 27 : 31);
            for (int w = 0; w < 4; ++w) {
                const double values[3] = {r[w], r[4 + w], second[w]};
                for (int m = 0; m < 3; ++m) {
                    if (!std::isfinite(values[m]))
                        return 1;
                    // Into the pair's parameter, which runs against the leaving one at the end.
                    const bool negate = end == 1 && (w + m) % 2 == 1;
                    at_end[w][m] = negate ? -values[m] : values[m];
                }
            }
        }
        const int used = orders[i] == 1 ? 2 : 4;
        for (int w = 0; w < used; ++w)
            if (!hermite_law(data[w], range[0], range[1], laws + 24 * i + hermite_size * w,
                             counts[4 * i + w]))
                return 1;
    }
    return 0;
}

} // namespace

extern "C" {

void mrpg1c(const int32_t* e, const double* dadernul, const double* tol_a, const double* tol_b,
            const double* c_a, const double* c_b, const int32_t* o_a, const int32_t* o_b,
            double* d_a, double* d_b, double* r_a, double* r_b, double* r_j, int32_t* flag,
            int32_t* status) {
    qrk::rt::guard_status("MRPG1C", status, 1, [&] {
        const qrk::db::StatusReport report("MRPG1C", status);
        *status = 0;
        const CornerOutputs out{d_a, d_b, r_a, r_b, r_j, flag};
        clear(out);
        *status = correct_corner(*e, *dadernul, tol_a, tol_b, c_a, c_b, *o_a, *o_b, out);
        if (*status != 0)
            clear(out);
    });
}

void mrpg1p(const int32_t* orders, const double* ranges, const double* results, double* laws,
            int32_t* counts, int32_t* status) {
    qrk::rt::guard_status("MRPG1P", status, 1, [&] {
        const qrk::db::StatusReport report("MRPG1P", status);
        *status = 0;
        std::fill_n(laws, 24 * 4, 0.0);
        std::fill_n(counts, 4 * 4, 0);
        *status = transfer_laws(orders, ranges, results, laws, counts);
        if (*status != 0) {
            std::fill_n(laws, 24 * 4, 0.0);
            std::fill_n(counts, 4 * 4, 0);
        }
    });
}

} // extern "C"
