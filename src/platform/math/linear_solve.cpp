// Small dense linear systems solved by Gaussian elimination with partial pivoting, and the
// symmetric eigen-decomposition.
#include "platform/math/linear_solve.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace {

// Solves dense column-major linear systems and decomposes symmetric matrices into eigenvalues and
// eigenvectors. The two linear solvers each run their own elimination on copies of the input and
// write the solution only after the last pivot has passed, so a singular system leaves the result
// array untouched. The eigenvalue entry points share one path: the lower triangle is checked and
// mirrored, Jacobi rotations work on the upper triangle, then the pairs are sorted and given a
// sign. Success is 1 from rslw but 0 from the other entry points.
constexpr double unit_rounding = std::numeric_limits<double>::epsilon();
constexpr int max_jacobi_sweeps = 60;
// Components this close in magnitude to the largest count as tied, so that the sign rule does
// not flip on rounding.
constexpr double sign_tie = 1e-8;

// Column-major view of a matrix with a leading size.
struct Matrix {
    double* data;
    std::ptrdiff_t ld;
    // The view owns nothing, and even a const Matrix gives writable entries. With ld = 3, entry
    // (1, 2) is data[7].
    double& operator()(int i, int j) const { return data[i + ld * j]; }
};

// Eliminates downwards, then substitutes backwards. For rows (2, 1) and (4, 4) with right side (4,
// 12), the pivot 4 brings the second row up, f = 0.5 leaves -1 and -2 in the last row, so x1 = 2
// and x0 = (12 - 4 * 2) / 4 = 1.
int32_t solve_pivoted(int n, std::ptrdiff_t ld, int nrhs, const double* a, const double* b,
                      double threshold, double* work, double* x) {
    // Both copies are packed with leading size n, whatever ld is: for n = 3 and nrhs = 2 the right
    // sides start at work[9] and 15 reals are used.
    const Matrix m{work, n};
    const Matrix r{work + static_cast<std::ptrdiff_t>(n) * n, n};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            m(i, j) = a[i + ld * j];
    for (int j = 0; j < nrhs; ++j)
        for (int i = 0; i < n; ++i)
            r(i, j) = b[i + ld * j];
    for (int k = 0; k < n; ++k) {
        int p = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(m(i, k)) > std::fabs(m(p, k)))
                p = i;
        // The negated comparison makes a NaN pivot fail too. As the threshold is at least 0, a
        // pivot that passes is non-zero, which the divisions below rely on.
        if (!(std::fabs(m(p, k)) > threshold))
            return 1;
        if (p != k) {
            // Columns left of k need no swap, because their entries below the diagonal are not
            // read again.
            for (int j = k; j < n; ++j)
                std::swap(m(p, j), m(k, j));
            for (int j = 0; j < nrhs; ++j)
                std::swap(r(p, j), r(k, j));
        }
        for (int i = k + 1; i < n; ++i) {
            const double f = m(i, k) / m(k, k);
            if (f == 0.0)
                continue;
            for (int j = k + 1; j < n; ++j)
                m(i, j) -= f * m(k, j);
            for (int j = 0; j < nrhs; ++j)
                r(i, j) -= f * r(k, j);
        }
    }
    // Rows are solved from the last upwards, so r(q, j) for q > i already holds solution values.
    for (int j = 0; j < nrhs; ++j)
        for (int i = n - 1; i >= 0; --i) {
            double s = r(i, j);
            for (int q = i + 1; q < n; ++q)
                s -= m(i, q) * r(q, j);
            r(i, j) = s / m(i, i);
        }
    // Copying out last is what lets x be the same array as b.
    for (int j = 0; j < nrhs; ++j)
        for (int i = 0; i < n; ++i)
            x[i + ld * j] = r(i, j);
    return 0;
}

// The eigen-decomposition below runs on a size known at compile time (Fixed > 0, the loops
// unrolled for the searches' 3 x 3 matrices) or at run time (Fixed 0); the operations, in their
// order, are the same, so both give the same bits.
template <int Fixed> struct Size {
    // Ignored when Fixed > 0.
    int runtime;
    constexpr int operator()() const { return Fixed > 0 ? Fixed : runtime; }
};

// Frobenius norm of the symmetric matrix held in the upper triangle, or of its off-diagonal
// part alone, scaled against overflow.
template <int Fixed> double symmetric_norm(const Matrix& a, Size<Fixed> size, bool with_diagonal) {
    const int n = size();
    // Each off-diagonal entry of the upper triangle stands for two of the full matrix, hence the
    // weight 2. A 2 x 2 matrix of ones gives 1 + 1 + 2 = 4 and the norm 2.
    auto each = [&](auto&& visit) {
        for (int j = 0; j < n; ++j)
            for (int i = with_diagonal ? j : j - 1; i >= 0; --i)
                visit(a(i, j), i == j ? 1.0 : 2.0);
    };
    double scale = 0.0;
    each([&](double e, double) { scale = std::max(scale, std::fabs(e)); });
    // An all-zero part would otherwise divide 0 by 0 below.
    if (scale == 0.0)
        return 0.0;
    double sum = 0.0;
    each([&](double e, double weight) { sum += weight * (e / scale) * (e / scale); });
    return scale * std::sqrt(sum);
}

// Whether the off-diagonal part's symmetric_norm is 0 or at most limit. Within the range where
// the squares neither overflow nor lose digits the unscaled sum is within a few units of rounding
// of the scaled one, so only a norm that close to the limit needs the scaled sum.
template <int Fixed> bool off_diagonal_within(const Matrix& a, Size<Fixed> size, double limit) {
    const int n = size();
    double largest = 0.0, sum = 0.0;
    for (int j = 1; j < n; ++j)
        for (int i = j - 1; i >= 0; --i) {
            largest = std::max(largest, std::fabs(a(i, j)));
            sum += 2.0 * a(i, j) * a(i, j);
        }
    if (largest == 0.0)
        return true;
    // Squares of the bounds are 1e-280 and 1e280, both inside the normal range of a double.
    if (largest > 1e-140 && largest < 1e140) {
        const double plain = std::sqrt(sum);
        if (plain < (1.0 - 1e-12) * limit)
            return true;
        if (plain > (1.0 + 1e-12) * limit)
            return false;
    }
    const double off = symmetric_norm(a, size, false);
    return off == 0.0 || off <= limit;
}

// One rotation step on the pair (g, h) of entries.
inline void rotate(double& g, double& h, double s, double tau) {
    // Both old values are needed for both results. With tau = s / (1 + c), the lines below equal c
    // x - s y and s x + c y: for c = 0.8, s = 0.6, x = 1, y = 0 they give 0.8 and 0.6.
    const double x = g, y = h;
    g = x - s * (y + x * tau);
    h = y + s * (x - y * tau);
}

// Cyclic Jacobi on the upper triangle of a (already symmetric); the diagonal's updates are
// summed per sweep in `change` and added to `start`, which keeps small eigenvalues accurate.
template <int Fixed>
int32_t jacobi(const Matrix& a, Size<Fixed> size, double tol, double* values, const Matrix& v,
               double* start, double* change) {
    const int n = size();
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            v(i, j) = i == j ? 1.0 : 0.0;
    for (int i = 0; i < n; ++i) {
        // The current diagonal lives in values from here on; the rotations do not update a(i, i).
        values[i] = start[i] = a(i, i);
        change[i] = 0.0;
    }
    // Must be computed before the first rotation, while the diagonal of a is still current.
    // Rotations preserve the Frobenius norm, so one limit serves all sweeps. For n = 3 and tol = 0
    // it is about 2.7e-15 times the norm.
    const double limit = std::max(tol, 4.0 * n * unit_rounding) * symmetric_norm(a, size, true);
    for (int sweep = 0; sweep < max_jacobi_sweeps; ++sweep) {
        if (off_diagonal_within(a, size, limit))
            return 0;
        for (int p = 0; p < n - 1; ++p)
            for (int q = p + 1; q < n; ++q) {
                const double apq = a(p, q);
                if (apq == 0.0)
                    continue;
                // t is the root of smaller magnitude of t^2 + 2 theta t - 1 = 0, so the angle is
                // at most 45 degrees. For diagonal 2, 2 and apq = 1, theta = 0 and t = 1, and the
                // values become 1 and 3.
                const double theta = (values[q] - values[p]) / (2.0 * apq);
                double t = 1.0 / (std::fabs(theta) + std::sqrt(theta * theta + 1.0));
                // When theta squared overflows, the formula above would give 0; 1 / (2 |theta|) is
                // its limit for large theta.
                if (!std::isfinite(theta * theta))
                    t = 0.5 / std::fabs(theta);
                if (theta < 0.0)
                    t = -t;
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c, tau = s / (1.0 + c);
                const double h = t * apq;
                change[p] -= h;
                change[q] += h;
                values[p] -= h;
                values[q] += h;
                // Set exactly, since the rotation is chosen to cancel this entry. Later rotations
                // of the sweep can fill it again, hence the repeated sweeps.
                a(p, q) = 0.0;
                // Three loops keep every access in the upper triangle, where the row index is
                // below the column index. For n = 4, p = 1, q = 3 they rotate (0, 1) with (0, 3),
                // then (1, 2) with (2, 3), and the last loop is empty.
                for (int j = 0; j < p; ++j)
                    rotate(a(j, p), a(j, q), s, tau);
                for (int j = p + 1; j < q; ++j)
                    rotate(a(p, j), a(j, q), s, tau);
                for (int j = q + 1; j < n; ++j)
                    rotate(a(p, j), a(q, j), s, tau);
                // Accumulating the rotations in the columns of v keeps column k paired with
                // values[k].
                for (int j = 0; j < n; ++j)
                    rotate(v(j, p), v(j, q), s, tau);
            }
        // Replaces the running values, rounded at every rotation, by the sweep's start plus its
        // summed change.
        for (int i = 0; i < n; ++i) {
            start[i] += change[i];
            values[i] = start[i];
            change[i] = 0.0;
        }
    }
    // The loop tests only before a sweep, so the result of the last one is tested here.
    return symmetric_norm(a, size, false) <= limit ? 0 : 2;
}

// Decreasing values, their columns moving with them; each column's sign fixed.
template <int Fixed> void order_eigenpairs(Size<Fixed> size, double* values, const Matrix& v) {
    const int n = size();
    for (int k = 0; k < n; ++k) {
        int best = k;
        for (int j = k + 1; j < n; ++j)
            if (values[j] > values[best])
                best = j;
        if (best != k) {
            std::swap(values[k], values[best]);
            for (int i = 0; i < n; ++i)
                std::swap(v(i, k), v(i, best));
        }
    }
    // The first component within the tie margin decides the sign: (-0.7071, 0.7071) becomes
    // (0.7071, -0.7071). The scan for it ends at the latest at the largest component.
    for (int k = 0; k < n; ++k) {
        double largest = 0.0;
        for (int i = 0; i < n; ++i)
            largest = std::max(largest, std::fabs(v(i, k)));
        int lead = 0;
        while (std::fabs(v(lead, k)) < (1.0 - sign_tie) * largest)
            ++lead;
        if (v(lead, k) < 0.0)
            for (int i = 0; i < n; ++i)
                v(i, k) = -v(i, k);
    }
}

template <int Fixed>
int32_t symmetric_eigen(double* a, Size<Fixed> size, std::ptrdiff_t ld, double tol, double* values,
                        double* vectors, double* w1, double* w2) {
    const int n = size();
    const Matrix m{a, ld};
    // Only the lower triangle is read, so the upper one may hold anything on entry. A non-finite
    // entry stops the copy midway, before values and vectors are written.
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i) {
            if (!std::isfinite(m(i, j)))
                return 1;
            m(j, i) = m(i, j);
        }
    const Matrix v{vectors, ld};
    if (const int32_t st = jacobi(m, size, tol, values, v, w1, w2); st != 0)
        return st;
    order_eigenpairs(size, values, v);
    return 0;
}

} // namespace

namespace qrk::math {

int32_t symmetric_eigen3(std::array<double, 9> a, double tol, std::array<double, 3>* values,
                         std::array<double, 9>* vectors) {
    // Local work arrays spare the caller the two that vpvpsy asks for.
    std::array<double, 3> w1{}, w2{};
    const int32_t st = symmetric_eigen(a.data(), Size<3>{3}, 3, tol, values->data(),
                                       vectors->data(), w1.data(), w2.data());
    if (st != 0)
        db::report("VPVPSY", st);
    return st;
}

} // namespace qrk::math

extern "C" {

// Factorizes a copy of A in w1 while applying the same steps to a copy of B. After success w1
// holds the upper factor with the multipliers below its diagonal, and w2 the row exchanges.
void rslw(const double* a, double* b, const int32_t* n, const int32_t* m, double* w1, double* w2,
          const int32_t* lda, const int32_t* ldb, const double* eps, int32_t* code) {
    // An exception must not read as "solved": it gives the failure that leaves B as it was.
    qrk::rt::guard_status("RSLW", code, 3, [&] {
        const int size = *n, rhs = *m;
        if (size < 1 || size > qrk::math::max_coefficients || rhs < 1 || *lda < size ||
            *ldb < size || !(*eps >= 0.0)) {
            *code = 3;
            return;
        }
        auto at = [&](int i, int j) -> double& {
            return w1[i + static_cast<std::ptrdiff_t>(size) * j];
        };
        double largest = 0.0;
        for (int j = 0; j < size; ++j)
            for (int i = 0; i < size; ++i) {
                at(i, j) = a[i + static_cast<std::ptrdiff_t>(*lda) * j];
                largest = std::max(largest, std::fabs(at(i, j)));
            }
        // B is overwritten only after every pivot has passed. A failed allocation here leaves
        // through the guard with code 3.
        std::vector<double> x(static_cast<std::size_t>(size) * rhs);
        for (int j = 0; j < rhs; ++j)
            for (int i = 0; i < size; ++i)
                x[i + static_cast<std::size_t>(size) * j] =
                    b[i + static_cast<std::ptrdiff_t>(*ldb) * j];
        // The test is relative to the size of A: eps = 1e-12 and a largest entry of 1000 give
        // 1e-9.
        const double threshold = *eps * largest;
        for (int k = 0; k < size; ++k) {
            int p = k;
            for (int i = k + 1; i < size; ++i)
                if (std::fabs(at(i, k)) > std::fabs(at(p, k)))
                    p = i;
            // Rows are numbered from 1 here, so a column without an exchange stores k + 1.
            w2[k] = p + 1;
            if (!(std::fabs(at(p, k)) > threshold) || at(p, k) == 0.0) {
                *code = 2;
                return;
            }
            if (p != k) {
                // Whole rows are swapped, unlike in solve_pivoted, so that the multipliers already
                // stored on the left move with their rows.
                for (int j = 0; j < size; ++j)
                    std::swap(at(p, j), at(k, j));
                for (int j = 0; j < rhs; ++j)
                    std::swap(x[p + static_cast<std::size_t>(size) * j],
                              x[k + static_cast<std::size_t>(size) * j]);
            }
            for (int i = k + 1; i < size; ++i) {
                const double f = at(i, k) / at(k, k);
                at(i, k) = f;
                for (int j = k + 1; j < size; ++j)
                    at(i, j) -= f * at(k, j);
                for (int j = 0; j < rhs; ++j)
                    x[i + static_cast<std::size_t>(size) * j] -=
                        f * x[k + static_cast<std::size_t>(size) * j];
            }
        }
        for (int j = 0; j < rhs; ++j) {
            double* col = x.data() + static_cast<std::size_t>(size) * j;
            for (int i = size - 1; i >= 0; --i) {
                double s = col[i];
                for (int q = i + 1; q < size; ++q)
                    s -= at(i, q) * col[q];
                col[i] = s / at(i, i);
            }
            for (int i = 0; i < size; ++i)
                b[i + static_cast<std::ptrdiff_t>(*ldb) * j] = col[i];
        }
        *code = 1;
    });
}

void mrslwd(const int32_t* n, const int32_t* ld, const int32_t* nrhs, const double* a,
            const double* b, const double* threshold, double* work, double* x, int32_t* status) {
    qrk::rt::guard_status("MRSLWD", status, 2, [&] {
        const qrk::db::StatusReport report("MRSLWD", status);
        *status = 0;
        // The null tests come first, so the short-circuit keeps the later dereferences from
        // running on a missing argument.
        if (!n || !ld || !nrhs || !a || !b || !threshold || !work || !x || *n < 1 || *ld < *n ||
            *nrhs < 1 || !(*threshold >= 0.0) || !std::isfinite(*threshold)) {
            *status = 2;
            return;
        }
        const std::ptrdiff_t lead = *ld;
        // Checks just the first n rows of each column; padding up to ld may hold anything.
        for (int j = 0; j < *n; ++j)
            for (int i = 0; i < *n; ++i)
                if (!std::isfinite(a[i + lead * j])) {
                    *status = 2;
                    return;
                }
        for (int j = 0; j < *nrhs; ++j)
            for (int i = 0; i < *n; ++i)
                if (!std::isfinite(b[i + lead * j])) {
                    *status = 2;
                    return;
                }
        *status = solve_pivoted(*n, lead, *nrhs, a, b, *threshold, work, x);
    });
}

void vpvpsy(double* a, const int32_t* n, const int32_t* ld, const double* tol, double* values,
            double* vectors, double* w1, double* w2, int32_t* status) {
    qrk::rt::guard_status("VPVPSY", status, 1, [&] {
        const qrk::db::StatusReport report("VPVPSY", status);
        *status = 0;
        // The negated comparison also rejects a NaN tolerance.
        if (!a || !n || !ld || !tol || !values || !vectors || !w1 || !w2 || *n < 1 ||
            *n > qrk::math::max_coefficients || *ld < *n || !(*tol >= 0.0) ||
            !std::isfinite(*tol)) {
            *status = 1;
            return;
        }
        *status = symmetric_eigen(a, Size<0>{*n}, *ld, *tol, values, vectors, w1, w2);
    });
}

} // extern "C"
