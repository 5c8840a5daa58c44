// Coefficient blocks: sums, parameter changes, box remaps, law products and control points.
#include "composite/coefficient_blocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <vector>

#include "eval/pile_access.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::composite {
namespace {

using math::max_coefficients;
using math::space_curve_area;
// The binomial table's columns hold degrees up to 60.
constexpr int32_t max_binomial_count = 61;

// Sums B := B + sign A over zero-padded copies, so blocks of different lengths add as the
// same polynomials; false (nothing written) when the blocks do not fit the work area.
bool add_curve_blocks(int32_t d, const double* a, int32_t na, double* b, int32_t* nb, double sign) {
    // A count of 0 is accepted and stands for the zero polynomial, so the other block passes
    // through, negated when it is a and sign is -1.
    if (d < 1 || na < 0 || *nb < 0)
        return false;
    const int32_t n = std::max(na, *nb);
    // The product is formed in 64 bits so that large arguments cannot overflow and slip under the
    // limit.
    if (static_cast<int64_t>(d) * n > static_cast<int64_t>(space_curve_area))
        return false;
    // Starts at zero, so coefficients that b lacks count as 0. With d = 2, na = 3 and *nb = 1,
    // elements 0 and 1 come from b, a is added to elements 0 to 5, and *nb becomes 3. The caller's
    // b therefore needs room for the longer block. As b is written only after a has been read, the
    // two may be the same array.
    math::SpaceCurveBlock sum{};
    std::copy_n(b, d * *nb, sum.begin());
    for (int32_t e = 0; e < d * na; ++e)
        sum[e] += sign * a[e];
    std::copy_n(sum.begin(), d * n, b);
    *nb = n;
    return true;
}

// Stands in for a status argument in the routines that have none; callers must return right after
// it so that nothing is written.
void refuse(std::string_view name) {
    db::report(name, 1);
}

// a^k for an integer k >= 0, with 0^0 = 1.
double power(double a, int32_t k) {
    // With k = 0 the loop does not run and the result is 1 even for a = 0, which the expansion in
    // stfcrb2 relies on for its constant terms.
    double value = 1.0;
    for (int32_t i = 0; i < k; ++i)
        value *= a;
    return value;
}

int32_t remap_box_curve(const double* source, const double* target, double tolerance,
                        int32_t equation, int32_t* result) {
    // Sides are compared by absolute value, so a box given with its larger bound first passes and
    // merely makes the factor f below negative. The source sides are divisors there.
    for (const double* box : {source, target})
        if (std::abs(box[1] - box[0]) < tolerance || std::abs(box[3] - box[2]) < tolerance)
            return 1;
    eval::Tag tag;
    if (equation < 1 || read_tag(equation, tag) != 0 || !tag.is("ECB"))
        return 2;
    math::PlaneCurveBlock block{};
    int32_t d = 0, n = 0;
    const eval::BlockRead read = eval::read_curve_block(equation, block, d, n);
    // A failed read is tested first because d then has no meaning. The dimension comes before the
    // size, so an oversized equation that is not plane gives 3, not 500.
    if (read == eval::BlockRead::read_failed)
        return 500;
    if (d != 2)
        return 3;
    if (read == eval::BlockRead::too_large)
        return 500;
    for (int32_t e = 0; e < 2; ++e) {
        const double smin = source[2 * e], smax = source[2 * e + 1];
        const double tmin = target[2 * e], tmax = target[2 * e + 1];
        // Only the constant coefficient takes the offset; the others are just scaled, as in any
        // affine map of a polynomial. From side [0, 2] to [10, 14], f is 2: a constant 1 becomes
        // 10 + (1 - 0) * 2 = 12 and a linear coefficient 3 becomes 6.
        const double f = (tmax - tmin) / (smax - smin);
        if (n > 0)
            block[e] = tmin + (block[e] - smin) * f;
        for (int32_t k = 1; k < n; ++k)
            block[e + 2 * k] *= f;
    }
    int32_t label = 0, status = 0;
    // The mapped block goes into a new equation, and result is set only once that write has
    // succeeded.
    vwrecb(&d, &n, block.data(), &label, &status);
    if (status != 0)
        return 500;
    *result = label;
    return 0;
}

} // namespace
} // namespace qrk::composite

using namespace qrk;
using namespace qrk::composite;

extern "C" {

void stfcrb1(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb) {
    qrk::rt::guard_void("STFCRB1", 1, [&] {
        if (!add_curve_blocks(*d, a, *na, b, nb, 1.0))
            refuse("STFCRB1");
    });
}

void s3dcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb,
            const int32_t* mode) {
    qrk::rt::guard_void("S3DCRB", 1, [&] {
        if (!add_curve_blocks(*d, a, *na, b, nb, *mode == 1 ? 1.0 : -1.0))
            refuse("S3DCRB");
    });
}

void somcrb(const int32_t* d, const double* a, const int32_t* na, double* b, int32_t* nb) {
    qrk::rt::guard_void("SOMCRB", 1, [&] {
        if (!add_curve_blocks(*d, a, *na, b, nb, 1.0))
            refuse("SOMCRB");
    });
}

void somcar(const int32_t* m1, const int32_t* p1, const double* g1, const int32_t* m2,
            const int32_t* p2, const double* g2, int32_t* m, int32_t* p, double* g) {
    qrk::rt::guard_void("SOMCAR", 1, [&] {
        // The upper limit is the fixed leading dimension of the grids: a larger count in u would
        // run into the next column.
        const auto fits = [](int32_t count) { return count >= 0 && count <= max_coefficients; };
        if (!fits(*m1) || !fits(*p1) || !fits(*m2) || !fits(*p2)) {
            refuse("SOMCAR");
            return;
        }
        // Summing in a separate zeroed array lets g share storage with either input, and makes
        // points that one grid lacks count as 0.
        std::vector<double> sum(static_cast<std::size_t>(3 * max_coefficients * max_coefficients),
                                0.0);
        // Each grid adds only its own points. A 2 by 3 grid and a 4 by 1 grid give a 4 by 3
        // result, where point (3, 2), present in neither, is 0.
        for (const auto& [mi, pi, gi] : {std::tuple{*m1, *p1, g1}, std::tuple{*m2, *p2, g2}})
            for (int32_t j = 0; j < pi; ++j)
                for (int32_t i = 0; i < mi; ++i)
                    for (int32_t e = 0; e < 3; ++e)
                        sum[e + 3 * (i + max_coefficients * j)] +=
                            gi[e + 3 * (i + max_coefficients * j)];
        const int32_t mu = std::max(*m1, *m2), pv = std::max(*p1, *p2);
        // Points of g outside mu by pv keep their old contents.
        for (int32_t j = 0; j < pv; ++j)
            for (int32_t i = 0; i < mu; ++i)
                for (int32_t e = 0; e < 3; ++e)
                    g[e + 3 * (i + max_coefficients * j)] = sum[e + 3 * (i + max_coefficients * j)];
        *m = mu;
        *p = pv;
    });
}

void stfcrb2(const int32_t* d, const double* c, const int32_t* n, const double* t0,
             const double* t1, const double* s0, const double* s1, const int32_t* orientation,
             double* out) {
    qrk::rt::guard_void("STFCRB2", 1, [&] {
        // Testing the difference for finiteness also catches a NaN or infinite s0 or s1, and a
        // difference that overflows. Zero is refused because delta is the divisor of a.
        const double delta = *s1 - *s0;
        if (*d < 3 || *n < 1 || *n > max_binomial_count || delta == 0.0 || !std::isfinite(delta) ||
            !std::isfinite(*t0) || !std::isfinite(*t1)) {
            refuse("STFCRB2");
            return;
        }
        // Finds a and b of t = b + a s. For t in [0, 1] and s in [2, 4], orientation 1 gives a =
        // 0.5, b = -1, so s = 2 maps to 0 and s = 4 to 1. The other case gives a = -0.5, b = 2, so
        // s = 2 maps to 1 and s = 4 to 0.
        double a = 0.0, b = 0.0;
        if (*orientation == 1) {
            a = (*t1 - *t0) / delta;
            b = *t0 - *s0 * a;
        } else {
            a = (*t0 - *t1) / delta;
            b = *t0 - *s1 * a;
        }
        const int32_t count = *n, stride = *d;
        // Packed three by three, while c and out step by d. With d above 3, the further components
        // in out are left as they are.
        std::vector<double> result(static_cast<std::size_t>(3 * count), 0.0);
        for (int32_t j = 0; j < count; ++j) {
            const double aj = power(a, j);
            for (int32_t e = 0; e < 3; ++e) {
                double sum = 0.0;
                // Expands (b + a s)^k: coefficient j is a^j times the sum over k >= j of C(k, j)
                // b^(k-j) c_k. For 1 + 2t + 3t^2 with a = 2, b = 1 this gives 1 + 2 + 3 = 6, 2 *
                // (2 + 6) = 16 and 4 * 3 = 12. When b is 0 only the term k = j remains, hence the
                // short form.
                if (b == 0.0)
                    sum = c[e + stride * j];
                else
                    for (int32_t k = j; k < count; ++k)
                        sum += math::binomial(k, j) * power(b, k - j) * c[e + stride * k];
                result[e + 3 * j] = aj * sum;
            }
        }
        for (int32_t j = 0; j < count; ++j)
            for (int32_t e = 0; e < 3; ++e)
                out[e + stride * j] = result[e + 3 * j];
    });
}

void mfmgck(const double* source, const double* target, const double* tolerance,
            const int32_t* equation, int32_t* result, int32_t* status) {
    qrk::rt::guard_status("MFMGKC", status, 1, [&] {
        const db::RoutineTrace trace("MFMGKC");
        *status = 0;
        *status = remap_box_curve(source, target, *tolerance, *equation, result);
        db::report_failure("MFMGKC", *status);
    });
}

void mpcpy3(const int32_t* l, const int32_t* nu, const int32_t* nv, const double* grid, double* out,
            int32_t* status) {
    qrk::rt::guard_status("MPCPY3", status, 1, [&] {
        *status = 0;
        // The counts are limited by the binomial table, and a leading dimension below nu would
        // make neighbouring columns overlap.
        if (*nu < 1 || *nu > max_binomial_count || *nv < 1 || *nv > max_binomial_count ||
            *l < *nu) {
            *status = 10;
            db::report("MPCPY3", *status);
            return;
        }
        const int32_t lead = *l, mu = *nu, mv = *nv;
        const auto at = [lead](int32_t e, int32_t i, int32_t j) {
            return static_cast<std::size_t>(e + 3 * (i + lead * j));
        };
        for (int32_t j = 0; j < mv; ++j)
            for (int32_t i = 0; i < mu; ++i) {
                // First of two steps from power basis to control points: divide by the binomials,
                // then take the repeated sums below. In one direction, coefficients 1, 2, 3 become
                // 1, 2/2 = 1 and 3.
                const double scale = math::binomial(mu - 1, i) * math::binomial(mv - 1, j);
                for (int32_t e = 0; e < 3; ++e)
                    out[at(e, i, j)] = grid[at(e, i, j)] / scale;
            }
        // Each round adds to a point its predecessor from the previous round, so i must run
        // downwards; upwards, it would add values already updated. Continuing 1, 1, 3: round 1
        // gives 1, 2, 4 and round 2 gives 1, 2, 6. The last is the polynomial's value at 1.
        for (int32_t j = 0; j < mv; ++j)
            for (int32_t r = 1; r < mu; ++r)
                for (int32_t i = mu - 1; i >= r; --i)
                    for (int32_t e = 0; e < 3; ++e)
                        out[at(e, i, j)] += out[at(e, i - 1, j)];
        // The same sums along v, on the output of the u pass. The two directions are independent,
        // so their order does not affect the result beyond rounding.
        for (int32_t i = 0; i < mu; ++i)
            for (int32_t r = 1; r < mv; ++r)
                for (int32_t j = mv - 1; j >= r; --j)
                    for (int32_t e = 0; e < 3; ++e)
                        out[at(e, i, j)] += out[at(e, i, j - 1)];
    });
}

void vlsblc(const int32_t* l, const int32_t* nr, const double* r, const int32_t* nt,
            const double* t, const int32_t* np, const double* p, int32_t* rows, int32_t* columns,
            double* grid) {
    qrk::rt::guard_void("VLSBLC", 1, [&] {
        const auto fits = [](int32_t count) { return count >= 0 && count <= max_coefficients; };
        // The leading dimension must be at least 1 even with no points, because the translation
        // below writes to row 0 in any case.
        if (!fits(*nr) || !fits(*nt) || !fits(*np) || *l < std::max(*np, 1)) {
            refuse("VLSBLC");
            return;
        }
        const int32_t lead = *l, cols = std::max(*nr, *nt);
        const auto at = [lead](int32_t e, int32_t i, int32_t k) {
            return static_cast<std::size_t>(e + 3 * (i + lead * k));
        };
        // Clears all lead rows, not only the np used ones, since both loops below add to the grid
        // and either law may have fewer coefficients than cols. The grid must not overlap the
        // inputs.
        std::fill_n(grid, static_cast<std::size_t>(3) * lead * cols, 0.0);
        for (int32_t k = 0; k < *nr; ++k)
            for (int32_t i = 0; i < *np; ++i)
                for (int32_t row = 0; row < 3; ++row) {
                    double sum = 0.0;
                    // Matrices are stored by columns, so element (row, col) of matrix k is at 9k +
                    // row + 3 col.
                    for (int32_t col = 0; col < 3; ++col)
                        sum += r[9 * k + row + 3 * col] * p[3 * i + col];
                    grid[at(row, i, k)] += sum;
                }
        // The translation does not depend on t, so it enters only row 0, the constant coefficient
        // in t.
        for (int32_t k = 0; k < *nt; ++k)
            for (int32_t e = 0; e < 3; ++e)
                grid[at(e, 0, k)] += t[3 * k + e];
        *rows = *np;
        *columns = cols;
    });
}

void vlsblc1(const int32_t* d, const int32_t* n, const int32_t* l, const int32_t* q,
             const double* a, const int32_t* r, const double* b, int32_t* rows, int32_t* columns,
             double* grid) {
    qrk::rt::guard_void("VLSBLC1", 1, [&] {
        // The law count has no upper limit because no work area depends on it; a and b are read
        // straight from the caller.
        if (*d < 1 || *d > 3 || *n < 1 || *q < 0 || *q > max_coefficients || *r < 0 ||
            *r > max_coefficients || *l < std::max(*r, 1)) {
            refuse("VLSBLC1");
            return;
        }
        const int32_t dim = *d, laws = *n, lead = *l;
        // Rows from r up to the leading dimension are left at zero.
        std::fill_n(grid, static_cast<std::size_t>(dim) * lead * *q, 0.0);
        for (int32_t k = 0; k < *q; ++k)
            for (int32_t i = 0; i < *r; ++i)
                for (int32_t e = 0; e < dim; ++e) {
                    // Sums over the laws for one coefficient of t^i s^k. With d = 2 and 3 laws,
                    // A(e, j, k) is at e + 2j + 6k. Results go directly into the grid, so it must
                    // not overlap a or b.
                    double sum = 0.0;
                    for (int32_t j = 0; j < laws; ++j)
                        sum += a[e + dim * j + dim * laws * k] * b[j + laws * i];
                    grid[e + dim * (i + lead * k)] = sum;
                }
        *rows = *r;
        *columns = *q;
    });
}
}
