// Adaptive Gauss-Kronrod quadrature of vector integrands.
#include "platform/math/quadrature.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/gauss_kronrod.h"
#include "platform/runtime/entry_barrier.h"

namespace {

using qrk::math::gauss_weights;
using qrk::math::kronrod_nodes;
using qrk::math::kronrod_weights;

// Sizes each Values array. quadrature() turns away a larger ncomp before an Integrator exists, so
// the loops over n never leave the arrays.
constexpr int max_components = 9;
constexpr int max_pieces = 500;
// About 3.55e-15. The component with the largest integral of |f| carries at least this relative
// error, so a smaller precision cannot be met for a nonzero integrand and the halving runs on to
// status -1.
constexpr double rounding_floor = 16.0 * std::numeric_limits<double>::epsilon();

using Values = std::array<double, max_components>;

// One interval with its estimates. The first n entries of each array count and the rest stay zero;
// worst is the key that orders the heap in adaptive().
struct Piece {
    double a = 0.0, b = 0.0;
    Values value{}, error{}, magnitude{}; // per component; magnitude is the integral of |f|
    double worst = 0.0;                   // the largest component error
};

// Applies the two rules to one interval at a time and counts integrand calls across the whole run.
// Each adaptive() call owns one, so nested quadratures keep separate counts.
class Integrator {
  public:
    Integrator(int ncomp, qrk_math_integrand f) : n_(ncomp), f_(f) {}

    // Integrates one piece; false when the integrand failed.
    bool integrate(double a, double b, Piece& piece) {
        const double centre = 0.5 * (a + b), half = 0.5 * (b - a);
        Values kronrod{}, gauss{}, magnitude{};
        // One evaluation at t feeds both rules; a node that belongs to the Kronrod rule alone
        // comes with wg = 0. The sums stay unscaled until they are multiplied by half below.
        auto add = [&](double t, double wk, double wg) {
            Values f{};
            if (!evaluate(t, f))
                return false;
            for (int r = 0; r < n_; ++r) {
                kronrod[r] += wk * f[r];
                gauss[r] += wg * f[r];
                magnitude[r] += wk * std::fabs(f[r]);
            }
            return true;
        };
        // The centre belongs to both rules and is evaluated once, which with seven symmetric pairs
        // makes 15 calls a piece.
        if (!add(centre, kronrod_weights[7], gauss_weights[3]))
            return false;
        // Odd i are the nodes shared with the Gauss rule: i = 1, 3, 5 take gauss weights 0, 1, 2.
        for (int i = 0; i < 7; ++i) {
            const double x = half * kronrod_nodes[i], wg = i % 2 == 1 ? gauss_weights[i / 2] : 0.0;
            if (!add(centre - x, kronrod_weights[i], wg) ||
                !add(centre + x, kronrod_weights[i], wg))
                return false;
        }
        // Reached after all 15 evaluations succeeded, so a failed integration leaves the caller's
        // piece as it was.
        piece = Piece{a, b, {}, {}, {}, 0.0};
        for (int r = 0; r < n_; ++r) {
            piece.value[r] = kronrod[r] * half;
            piece.magnitude[r] = magnitude[r] * half;
            // Below the rounding of the sum the difference of the two rules says nothing.
            piece.error[r] = std::max(std::fabs((kronrod[r] - gauss[r]) * half),
                                      rounding_floor * piece.magnitude[r]);
            piece.worst = std::max(piece.worst, piece.error[r]);
        }
        return true;
    }

    int32_t calls() const { return calls_; }

  private:
    // Status starts at 0, so an integrand that never sets it succeeds, and a negative status
    // passes too. The count rises before the call and so includes a failing one.
    bool evaluate(double t, Values& f) {
        int32_t status = 0;
        ++calls_;
        f_(&n_, &t, f.data(), &status);
        if (status > 0)
            return false;
        return std::all_of(f.begin(), f.begin() + n_, [](double x) { return std::isfinite(x); });
    }

    int32_t n_;
    qrk_math_integrand f_;
    int32_t calls_ = 0;
};

struct Outcome {
    int32_t status = 0;
    Values result{};
    double error = 0.0;
    int32_t calls = 0;
};

// Worst-first halving of [lo, hi] (lo < hi) until every component meets the precision.
Outcome adaptive(int n, qrk_math_integrand f, double lo, double hi, double precision) {
    Integrator integrator(n, f);
    // Ordering by worst puts the piece with the largest error at the front of the standard heap.
    auto less = [](const Piece& x, const Piece& y) { return x.worst < y.worst; };
    std::vector<Piece> heap(1);
    Outcome out;
    if (!integrator.integrate(lo, hi, heap[0]))
        return {2, {}, 0.0, integrator.calls()};
    Values value{}, error{};
    for (;;) {
        // Totals are summed afresh each round, so a replaced piece leaves no rounding residue
        // behind.
        Values magnitude{};
        value = error = Values{};
        for (const Piece& p : heap)
            for (int r = 0; r < n; ++r) {
                value[r] += p.value[r];
                error[r] += p.error[r];
                magnitude[r] += p.magnitude[r];
            }
        // One scale serves all components: with precision 1e-6 and integrals of |f| of 100 and
        // 0.001, both may err by 1e-4. A zero integrand passes at once, as 0 <= 0.
        const double scale = *std::max_element(magnitude.begin(), magnitude.begin() + n);
        const bool met = std::all_of(error.begin(), error.begin() + n,
                                     [&](double e) { return e <= precision * scale; });
        if (met)
            break;
        const Piece worst = heap.front();
        const double mid = 0.5 * (worst.a + worst.b);
        // A midpoint equal to an end means the interval has no double strictly inside it and
        // cannot be halved. The totals just summed remain the answer.
        if (static_cast<int>(heap.size()) >= max_pieces || !(mid > worst.a && mid < worst.b)) {
            out.status = -1;
            break;
        }
        Piece left, right;
        if (!integrator.integrate(worst.a, mid, left) || !integrator.integrate(mid, worst.b, right))
            return {2, {}, 0.0, integrator.calls()};
        // The heap changes after both halves succeeded: the worst piece moves to the back, left
        // takes its slot, and right is appended, a net gain of one piece.
        std::pop_heap(heap.begin(), heap.end(), less);
        heap.back() = left;
        std::push_heap(heap.begin(), heap.end(), less);
        heap.push_back(right);
        std::push_heap(heap.begin(), heap.end(), less);
    }
    out.result = value;
    out.error = *std::max_element(error.begin(), error.begin() + n);
    out.calls = integrator.calls();
    return out;
}

void quadrature(std::string_view name, const int32_t* ncomp, qrk_math_integrand f, const double* a,
                const double* b, const double* precision, double* result, double* error,
                int32_t* calls, int32_t* status) {
    qrk::rt::guard_status(name, status, 1, [&] {
        const qrk::db::StatusReport report(name, status);
        *status = 0;
        // The negated comparison also rejects a NaN precision.
        if (*ncomp < 1 || *ncomp > max_components || f == nullptr || !std::isfinite(*a) ||
            !std::isfinite(*b) || !(*precision > 0.0) || !std::isfinite(*precision)) {
            *status = 1;
            return;
        }
        const int n = *ncomp;
        // adaptive() needs lo < hi, so equal limits are answered here without calling the
        // integrand.
        if (*a == *b) {
            std::fill_n(result, n, 0.0);
            *error = 0.0;
            *calls = 0;
            return;
        }
        const Outcome out = adaptive(n, f, std::min(*a, *b), std::max(*a, *b), *precision);
        *error = out.error;
        *calls = out.calls;
        *status = out.status;
        // Status 2 leaves result untouched, though error and calls are already set; status -1 goes
        // on and delivers the best estimate.
        if (out.status > 0)
            return;
        // Undoes the ordering of the limits: for f = 1 from 1 to 0, adaptive() returns 1 over [0,
        // 1] and the result is -1.
        const double sign = *b > *a ? 1.0 : -1.0;
        for (int r = 0; r < n; ++r)
            result[r] = sign * out.result[r];
    });
}

} // namespace

extern "C" {

void vgauss(const int32_t* ncomp, qrk_math_integrand f, const double* a, const double* b,
            const double* precision, double* result, double* error, int32_t* calls,
            int32_t* status) {
    quadrature("VGAUSS", ncomp, f, a, b, precision, result, error, calls, status);
}

void vgausa(const int32_t* ncomp, qrk_math_integrand f, const double* a, const double* b,
            const double* precision, double* result, double* error, int32_t* calls,
            int32_t* status) {
    quadrature("VGAUSA", ncomp, f, a, b, precision, result, error, calls, status);
}

} // extern "C"
