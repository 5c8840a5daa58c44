// Adaptive piecewise polynomial approximation of sampled functions and of curves on patches.
#include "platform/math/approximation.h"

#include <Eigen/Dense>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::math {

namespace {

constexpr double error_margin = 1.25;

// Chebyshev polynomials T_0..T_{k-1} and their first two derivatives at s.
void chebyshev(double s, int k, std::array<std::vector<double>, 3>& out) {
    // Filling with zeros also sets the derivatives that vanish: the first of T_0 and the second of
    // T_0 and T_1.
    for (auto& v : out)
        v.assign(k, 0.0);
    out[0][0] = 1.0;
    if (k > 1) {
        out[0][1] = s;
        out[1][1] = 1.0;
    }
    // The derivative rows are the recurrence for T differentiated once and twice. At s = 1, T_2 is
    // 2 * 1 * 1 - 1 = 1, its first derivative 2 + 2 - 0 = 4 and its second 4 * 1 + 0 - 0 = 4.
    for (int j = 1; j + 1 < k; ++j) {
        out[0][j + 1] = 2.0 * s * out[0][j] - out[0][j - 1];
        out[1][j + 1] = 2.0 * out[0][j] + 2.0 * s * out[1][j] - out[1][j - 1];
        out[2][j + 1] = 4.0 * out[1][j] + 2.0 * s * out[2][j] - out[2][j - 1];
    }
}

// Power-basis coefficients in s of the Chebyshev series sum_j a_j T_j(s), with
// T_{j+1} = 2 s T_j - T_{j-1} on the coefficient arrays (exact integers up to degree 20).
std::vector<double> chebyshev_to_power(const std::vector<double>& a) {
    const int k = static_cast<int>(a.size());
    std::vector<double> out(k, 0.0), previous(k, 0.0), current(k, 0.0), next(k, 0.0);
    // The arrays start as T_0 and T_1. The series needs at least one coefficient, as index 0 is
    // read without a test.
    previous[0] = 1.0;
    out[0] = a[0];
    if (k > 1) {
        current[1] = 1.0;
        out[1] += a[1];
    }
    // For the series (1, 2, 3) the pass j = 2 builds T_2 as (-1, 0, 2) and adds three times it,
    // giving (-2, 2, 6), that is -2 + 2 s + 6 s^2.
    for (int j = 2; j < k; ++j) {
        for (int i = 0; i < k; ++i)
            next[i] = (i > 0 ? 2.0 * current[i - 1] : 0.0) - previous[i];
        for (int i = 0; i < k; ++i)
            out[i] += a[j] * next[i];
        // The two swaps move T_j into current and T_{j-1} into previous without copying. What
        // lands in next is stale and is fully overwritten in the next pass.
        previous.swap(current);
        current.swap(next);
    }
    return out;
}

// The result of one fit. Status 101 means the function reported a failure, 102 that the system
// could not be solved; a ratio above 1 asks for the piece to be split.
struct PieceFit {
    ApproximatedPiece piece;
    int status = 0;
    double worst_ratio = 0.0; // largest error / tolerance over the groups
};

// Fits one polynomial of k coefficients per component over [t0, t1] by interpolation. At each end
// the value and the derivatives up to order r - 1 are matched, which makes neighbouring pieces
// join with that continuity; the other k - 2r conditions are values inside. With k = 8 and r = 2
// that is 4 end rows and 4 interior rows. The caller must ensure k >= 2r and r <= 3, as the basis
// holds no derivative beyond the second.
PieceFit fit_piece(const ApproximationRequest& request, int dimension,
                   const SampledFunction& function, double t0, double t1) {
    PieceFit fit;
    fit.piece.t0 = t0;
    fit.piece.t1 = t1;
    const int k = request.coefficients, r = request.continuity;
    const int interior = k - 2 * r;
    const double half = 0.5 * (t1 - t0);
    Eigen::MatrixXd system(k, k);
    Eigen::MatrixXd values(k, dimension);
    std::array<std::vector<double>, 3> basis;
    std::vector<double> sample(dimension);
    int row = 0;
    auto add_row = [&](double s, int order) {
        chebyshev(s, k, basis);
        for (int j = 0; j < k; ++j)
            system(row, j) = basis[order][j];
        // The ends use t0 and t1 themselves, not a rounded formula, so two neighbouring pieces
        // sample their common break at the same parameter.
        const double t = s <= -1.0 ? t0 : s >= 1.0 ? t1 : t0 + (s + 1.0) * half;
        if (const int status = function(t, order, sample.data()); status != 0)
            return false;
        // d^q/ds^q = (dt/ds)^q d^q/dt^q
        const double scale = std::pow(half, order);
        // The system is written in s over [-1, 1], so derivatives in t must be rescaled: on [0, 4]
        // half is 2, and a second derivative is multiplied by 4.
        for (int i = 0; i < dimension; ++i)
            values(row, i) = sample[i] * scale;
        ++row;
        return true;
    };
    for (int order = 0; order < r; ++order)
        if (!add_row(-1.0, order) || !add_row(1.0, order)) {
            fit.status = 101;
            return fit;
        }
    // The indices leave out s = 1 and s = -1, which already have their value rows; repeating them
    // would make the system singular. Three interior points fall at about 0.707, 0 and -0.707.
    for (int i = 1; i <= interior; ++i)
        if (!add_row(std::cos(std::numbers::pi * i / (interior + 1)), 0)) {
            fit.status = 101;
            return fit;
        }
    // Full pivoting lets the factorisation tell whether the matrix has full rank. One
    // factorisation then serves all components, which are the columns of the right-hand side.
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(system);
    if (!lu.isInvertible()) {
        fit.status = 102;
        return fit;
    }
    const Eigen::MatrixXd series = lu.solve(values);

    // From the Chebyshev series in s to the power basis in tau over [c, d]:
    // s = alpha + beta tau with beta = 2 / (d - c), alpha = -(c + d) / (d - c).
    auto& block = fit.piece.coefficients;
    // Components run fastest: coefficient j of component i is at i + dimension * j. Both callers
    // copy blocks out in this order.
    block.assign(static_cast<std::size_t>(dimension) * k, 0.0);
    // For [c, d] = [0, 1] this gives beta = 2 and alpha = -1, so tau = 0 falls on s = -1 and tau =
    // 1 on s = 1. A descending range works too, with a negative beta; c must differ from d.
    const double beta = 2.0 / (request.d - request.c);
    const double alpha = -(request.c + request.d) / (request.d - request.c);
    for (int i = 0; i < dimension; ++i) {
        std::vector<double> a(k);
        for (int j = 0; j < k; ++j)
            a[j] = series(j, i);
        const auto power = chebyshev_to_power(a);
        for (int j = 0; j < k; ++j)
            block[i + dimension * j] = power[j];
        // Works on one component in place, stepping by dimension through the interleaved block.
        substitute_affine(k, block.data() + i, dimension, alpha, beta);
    }

    // The error, measured against the function between the interpolation points.
    const int groups = static_cast<int>(request.groups.size());
    fit.piece.max_error.assign(groups, 0.0);
    fit.piece.rms_error.assign(groups, 0.0);
    // The number of check points grows with the degree: k = 8 gives 36. The half-step in their
    // angles keeps them off the two ends, where the fit matches by construction.
    const int checks = 4 * k + 4;
    std::vector<double> approx(dimension);
    for (int m = 0; m < checks; ++m) {
        const double s = std::cos(std::numbers::pi * (m + 0.5) / checks);
        const double t = t0 + (s + 1.0) * half;
        // The same s is mapped to t for the function and to tau for the polynomial, so both are
        // compared at matching places.
        const double tau = request.c + (s + 1.0) * 0.5 * (request.d - request.c);
        if (function(t, 0, sample.data()) != 0) {
            fit.status = 101;
            return fit;
        }
        // Evaluates the converted coefficients rather than the Chebyshev series, so the rounding
        // of the conversion counts in the measured error.
        horner_point(dimension, k, block.data(), dimension, tau, approx.data());
        int first = 0;
        for (int g = 0; g < groups; ++g) {
            double squared = 0.0;
            // The error of a group is the Euclidean length over its components. With groups of 3
            // and 1, components 0 to 2 are measured together and component 3 alone.
            for (int i = first; i < first + request.groups[g]; ++i)
                squared += (approx[i] - sample[i]) * (approx[i] - sample[i]);
            first += request.groups[g];
            fit.piece.max_error[g] = std::max(fit.piece.max_error[g], std::sqrt(squared));
            fit.piece.rms_error[g] += squared;
        }
    }
    for (int g = 0; g < groups; ++g) {
        fit.piece.max_error[g] *= error_margin;
        // The sums of squares become root mean squares over the check points, without the margin
        // that the maximum received. The division by the tolerance just after needs tolerances
        // above 0.
        fit.piece.rms_error[g] = std::sqrt(fit.piece.rms_error[g] / checks);
        fit.worst_ratio = std::max(fit.worst_ratio, fit.piece.max_error[g] / request.tolerances[g]);
    }
    return fit;
}

} // namespace

// Starts from equal pieces, then keeps halving the one with the largest error ratio until all are
// within tolerance. When the piece limit stops it, the status is -1 and the pieces reached so far
// are still returned; a failed fit returns its status with no pieces.
Approximation approximate_function(const ApproximationRequest& request,
                                   const SampledFunction& function) {
    Approximation result;
    const int dimension = std::accumulate(request.groups.begin(), request.groups.end(), 0);
    // A starting number below 1 becomes 1 and one above the limit becomes the limit. The limit
    // itself must be at least 1 for the clamp to be valid.
    const int first = std::clamp(request.first_pieces, 1, request.max_pieces);
    std::vector<PieceFit> fits;
    for (int i = 0; i < first; ++i) {
        const double t0 = request.a + (request.b - request.a) * i / first;
        // The last piece ends exactly at b instead of at a rounded value. Inner ends use the
        // formula of the next piece's start, so no gap appears between them.
        const double t1 =
            i + 1 == first ? request.b : request.a + (request.b - request.a) * (i + 1) / first;
        fits.push_back(fit_piece(request, dimension, function, t0, t1));
        if (fits.back().status != 0) {
            result.status = fits.back().status;
            return result;
        }
    }
    while (true) {
        const auto worst = std::max_element(fits.begin(), fits.end(), [](auto& x, auto& y) {
            return x.worst_ratio < y.worst_ratio;
        });
        if (worst->worst_ratio <= 1.0)
            break;
        const double t0 = worst->piece.t0, t1 = worst->piece.t1, mid = 0.5 * (t0 + t1);
        // The second test stops the halving when the interval is so short that its midpoint rounds
        // to one of its ends.
        if (static_cast<int>(fits.size()) >= request.max_pieces || !(mid > t0 && mid < t1)) {
            result.status = -1;
            break;
        }
        // Both halves are fitted before the list changes. The new pieces are fitted afresh, and
        // nothing is reused from the old fit.
        PieceFit left = fit_piece(request, dimension, function, t0, mid);
        PieceFit right = fit_piece(request, dimension, function, mid, t1);
        for (const PieceFit* f : {&left, &right})
            if (f->status != 0) {
                result.status = f->status;
                return result;
            }
        *worst = std::move(right);
        // The right half has taken the old place, so inserting the left one before it keeps the
        // pieces in order of t. The insertion invalidates the iterator, which the next pass looks
        // up again.
        fits.insert(worst, std::move(left));
    }
    for (auto& f : fits)
        result.pieces.push_back(std::move(f.piece));
    return result;
}

} // namespace qrk::math

namespace {

using qrk::math::horner_derivative;
using qrk::math::horner_patch;
using qrk::math::max_coefficients;

constexpr int max_dimension = 63;
constexpr int max_patch_pieces = 200;

// The ends may descend but not coincide, since the change of variable divides by their difference.
// mapck5 also asks for ascending ends, as its range serves as the curve's interval too.
bool valid_range(const double* range) {
    return std::isfinite(range[0]) && std::isfinite(range[1]) && range[0] != range[1];
}

} // namespace

extern "C" {

// Checks the arguments, wraps the caller's function and lays the pieces out in the caller's
// arrays. With status -1 the arrays are filled with what was reached; with 100, 101 or 102, n is 0
// and they are left alone.
void mapfnc(const int32_t* d, const int32_t* g, const int32_t* dims, const double* interval,
            qrk_math_function function, const int32_t* continuity, const int32_t* leading,
            const int32_t* max_pieces, const int32_t* coefficients, const double* tolerances,
            const double* range, const int32_t* first_pieces, int32_t* n, int32_t* counts,
            double* blocks, double* breaks, double* max_errors, double* rms_errors,
            int32_t* status) {
    qrk::rt::guard_status("MAPFNC", status, 101, [&] {
        *status = 0;
        *n = 0;
        const int dimension = *d, groups = *g, k = *coefficients, l = *leading, r = *continuity;
        bool valid = dimension >= 1 && dimension <= max_dimension && groups >= 1 &&
                     groups <= dimension && function != nullptr && r >= 1 && r <= 3 &&
                     k >= std::max(2 * r, 1) && l >= k && l <= max_coefficients &&
                     *max_pieces >= 1 && std::isfinite(interval[0]) && std::isfinite(interval[1]) &&
                     interval[0] < interval[1] && valid_range(range);
        std::vector<int> group_dims;
        // Stops at the first bad group. The number of groups was bounded before, so a bad count
        // does not lead to reads from dims or tolerances; the comparison with 0 also refuses a
        // tolerance that is not a number.
        for (int i = 0; valid && i < groups; ++i) {
            valid = dims[i] >= 1 && tolerances[i] > 0.0;
            group_dims.push_back(dims[i]);
        }
        if (!valid || std::accumulate(group_dims.begin(), group_dims.end(), 0) != dimension) {
            *status = 100;
            return;
        }
        // The callback receives the whole interval at each call, not the piece being fitted.
        const std::array<double, 2> whole{interval[0], interval[1]};
        const qrk::math::ApproximationRequest request{
            group_dims,  std::span<const double>(tolerances, groups),
            interval[0], interval[1],
            r,           k,
            *max_pieces, *first_pieces,
            range[0],    range[1]};
        const auto result =
            qrk::math::approximate_function(request, [&](double t, int order, double* values) {
                // Starts at 0, so a function that does not set its status counts as successful.
                // Any other value ends the approximation with 101.
                int32_t callback_status = 0;
                const int32_t o = order;
                function(d, whole.data(), &t, &o, values, &callback_status);
                return static_cast<int>(callback_status);
            });
        *status = result.status;
        if (result.pieces.empty())
            return;
        *n = static_cast<int32_t>(result.pieces.size());
        for (int p = 0; p < *n; ++p) {
            const auto& piece = result.pieces[p];
            counts[p] = k;
            // Each piece takes dimension * l places, of which the first dimension * k are used.
            // With dimension 3, l = 10 and k = 8, piece 1 starts at 30 and has 24 coefficients
            // followed by 6 zeros.
            double* out = blocks + static_cast<std::ptrdiff_t>(dimension) * l * p;
            std::fill(out, out + dimension * l, 0.0);
            std::copy(piece.coefficients.begin(), piece.coefficients.end(), out);
            breaks[p] = piece.t0;
            for (int i = 0; i < groups; ++i) {
                max_errors[i + groups * p] = piece.max_error[i];
                rms_errors[i + groups * p] = piece.rms_error[i];
            }
        }
        // There is one break more than there are pieces: the starts, then the end of the last one.
        breaks[*n] = result.pieces.back().t1;
    });
}

void mapck5(const int32_t* nu, const int32_t* nv, const double* patch, const int32_t* pd,
            const int32_t* lu, const int32_t* lv, const int32_t* cdim, const int32_t* nc,
            const double* curve, const double* range, const int32_t* continuity,
            const int32_t* coefficients, const double* tol, const int32_t* ldo, const int32_t* lko,
            const int32_t* max_pieces, double* blocks, int32_t* n, int32_t* counts,
            double* intervals, int32_t* code) {
    qrk::rt::guard_status("MAPCK5", code, 100, [&] {
        *code = 0;
        *n = 0;
        const int r = *continuity, k = *coefficients, dim = *pd;
        // A coefficient count must lie between 1 and max_coefficients and fit its leading
        // dimension. The curve's count is passed as both, since it has no leading dimension of its
        // own.
        auto count_ok = [](int x, int lead) {
            return x >= 1 && x <= max_coefficients && lead >= x;
        };
        if (!count_ok(*nu, *lu) || !count_ok(*nv, *lv) || dim < 1 || dim > 3 || *cdim != 2 ||
            !count_ok(*nc, *nc) || r < 1 || r > 3 || k < 2 * r || k > max_coefficients ||
            *ldo < dim || *lko < k || *max_pieces < 1 || *max_pieces > max_patch_pieces ||
            !(*tol > 0.0) || !valid_range(range) || range[0] > range[1]) {
            *code = 100;
            return;
        }
        const int plu = *lu, pnu = *nu, pnv = *nv, cnc = *nc;
        // S(c(t)) and its first two derivatives by the chain rule.
        auto composite = [&](double t, int order, double* values) {
            // c[i][q] is the derivative of order q of curve coordinate i. The two coordinates
            // alternate in the curve array, hence the offset i and the step 2.
            double c[2][3];
            for (int i = 0; i < 2; ++i)
                for (int q = 0; q < 3; ++q)
                    c[i][q] = horner_derivative(cnc, curve + i, 2, q, t);
            const double u = c[0][0], v = c[1][0];
            for (int x = 0; x < dim; ++x) {
                auto s = [&](int i, int j) {
                    return horner_patch(pnu, pnv, patch + x, dim, plu, i, j, u, v);
                };
                switch (order) {
                case 0:
                    values[x] = s(0, 0);
                    break;
                case 1:
                    values[x] = s(1, 0) * c[0][1] + s(0, 1) * c[1][1];
                    break;
                default:
                    // Reached with order 2 only, as the continuity is at most 3. For S = u v and
                    // c(t) = (t, t^2) at t = 1 the mixed term gives 2 * 1 * 1 * 2 = 4 and the last
                    // one 1 * 2 = 2; the sum 6 is the second derivative of t^3.
                    values[x] = s(2, 0) * c[0][1] * c[0][1] + 2.0 * s(1, 1) * c[0][1] * c[1][1] +
                                s(0, 2) * c[1][1] * c[1][1] + s(1, 0) * c[0][2] + s(0, 1) * c[1][2];
                }
            }
            return 0;
        };
        const std::array<int, 1> groups{dim};
        // The curve's interval is also the range of each piece's own variable, so a piece's
        // polynomial runs over the whole range and not over its part of it. For the range [0, 2],
        // the piece [1, 2] is evaluated at 1 to get the point of t = 1.5.
        const qrk::math::ApproximationRequest request{groups,      std::span<const double>(tol, 1),
                                                      range[0],    range[1],
                                                      r,           k,
                                                      *max_pieces, 1,
                                                      range[0],    range[1]};
        const auto result = qrk::math::approximate_function(request, composite);
        *code = result.status;
        *n = static_cast<int32_t>(result.pieces.size());
        const std::ptrdiff_t stride = static_cast<std::ptrdiff_t>(*ldo) * *lko;
        for (int p = 0; p < *n; ++p) {
            const auto& piece = result.pieces[p];
            counts[p] = k;
            double* out = blocks + stride * p;
            std::fill(out, out + stride, 0.0);
            // Copied one by one because the caller's rows may be longer than the dimension: with
            // dim 3 and ldo 4, the first component of coefficient 1 moves from index 3 to index 4.
            for (int j = 0; j < k; ++j)
                for (int x = 0; x < dim; ++x)
                    out[x + *ldo * j] = piece.coefficients[x + dim * j];
            // Four numbers per piece: its two ends in t, then its largest error with the margin
            // included and its root mean square error without it.
            intervals[4 * p] = piece.t0;
            intervals[4 * p + 1] = piece.t1;
            intervals[4 * p + 2] = piece.max_error[0];
            intervals[4 * p + 3] = piece.rms_error[0];
        }
    });
}
}
