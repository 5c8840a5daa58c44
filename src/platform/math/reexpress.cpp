// Re-expression of blocks in the mathematics layer.
#include "platform/math/reexpress.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/database/messages.h"
#include "platform/math/power_basis.h"
#include "platform/runtime/entry_barrier.h"

namespace math = qrk::math;

namespace {

// One NaN or infinity is enough for false. The callers test their bounds with it before they write
// to out.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double x) { return std::isfinite(x); });
}

// Copies count reals with any overlap of the two ranges.
void move_reals(const double* from, double* to, std::size_t count) {
    if (from != to)
        std::memmove(to, from, count * sizeof(double));
}

// Substitutes t = alpha + beta s in every component of a curve block, in place.
void substitute_curve(int d, int n, double* c, int ld, double alpha, double beta) {
    // Component r starts at c + r and its coefficients lie ld apart; entries between d and ld are
    // not substituted.
    for (int r = 0; r < d; ++r)
        math::substitute_affine(n, c + r, ld, alpha, beta);
}

// Reports and returns the code together, so a caller can assign its status in the same statement.
int fail(const char* name) {
    qrk::db::report(name, 1);
    return 1;
}

} // namespace

extern "C" {

QRK_MATH_FMA_CLONES void mfmcb2(const int32_t* d, const int32_t* n, const double* block,
                                const int32_t* ld, const double* interval, double* out,
                                const double* target, int32_t* status) {
    qrk::rt::guard_status("MFMCB2", status, 1, [&] {
        *status = 0;
        const double a = interval[0], b = interval[1], c = target[0], e = target[1];
        // Equal target ends would divide by zero in beta. Equal ends of the source interval are
        // accepted: beta is then 0 and the curve collapses to the point P(a).
        if (*d < 1 || *n < 1 || *ld < *d || c == e || !finite({a, b, c, e})) {
            *status = fail("MFMCB2");
            return;
        }
        // Solves a = alpha + beta c and b = alpha + beta e. From [0, 1] to the target [2, 4], beta
        // is 0.5 and alpha is -1, so s = 2 gives t = 0 and s = 4 gives t = 1.
        const double beta = (b - a) / (e - c);
        // The last column counts d reals, not ld, so nothing past the block is touched: d = 3, ld
        // = 4, n = 5 moves 19 reals. The gaps between columns are copied along.
        move_reals(block, out, static_cast<std::size_t>(*ld) * (*n - 1) + *d);
        substitute_curve(*d, *n, out, *ld, a - c * beta, beta);
    });
}

QRK_MATH_FMA_CLONES void mfmca3(const int32_t* d, const int32_t* nu, const int32_t* nv,
                                const double* block, const double* box, double* out,
                                const double* target, int32_t* status) {
    qrk::rt::guard_status("MFMCA3", status, 1, [&] {
        *status = 0;
        const int dim = *d, cu = *nu, cv = *nv;
        if (dim < 1 || cu < 1 || cv < 1 || target[0] == target[1] || target[2] == target[3] ||
            !finite({box[0], box[1], box[2], box[3], target[0], target[1], target[2], target[3]})) {
            *status = fail("MFMCA3");
            return;
        }
        // Each direction has its own affine map. A box side [0, 1] onto [-1, 1] gives slope 0.5
        // and offset 0.5.
        const double bu = (box[1] - box[0]) / (target[1] - target[0]);
        const double bv = (box[3] - box[2]) / (target[3] - target[2]);
        const double au = box[0] - target[0] * bu;
        const double av = box[2] - target[2] * bv;
        // The patch is dense, without gaps between columns. Moving it first lets both passes below
        // work in place on out.
        move_reals(block, out, static_cast<std::size_t>(dim) * cu * cv);
        // u along each row (stride d), then v along each column (stride d nu).
        for (int j = 0; j < cv; ++j)
            substitute_curve(dim, cu, out + static_cast<std::ptrdiff_t>(dim) * cu * j, dim, au, bu);
        // The second pass reads the coefficients left by the first. Each pass acts on one index
        // alone, so together they substitute in both parameters.
        for (int i = 0; i < cu; ++i)
            substitute_curve(dim, cv, out + dim * i, dim * cu, av, bv);
    });
}

QRK_MATH_FMA_CLONES void marc41(const int32_t* d, const int32_t* ld, const int32_t* n,
                                const double* block, const double* start, const double* end,
                                double* out, int32_t* status) {
    qrk::rt::guard_status("MARC41", status, 1, [&] {
        *status = 0;
        if (*d < 1 || *n < 1 || *ld < *d || !finite({*start, *end})) {
            *status = fail("MARC41");
            return;
        }
        move_reals(block, out, static_cast<std::size_t>(*ld) * (*n - 1) + *d);
        // s = 0 lands on start and s = 1 on end: start 0.75 and end 0.25 give slope -0.5, a
        // reversed piece. Equal ends give a constant curve.
        substitute_curve(*d, *n, out, *ld, *start, *end - *start);
    });
}

void sinvca(const int32_t* nu, const int32_t* nv, const double* block, const int32_t* mode,
            int32_t* nu_out, int32_t* nv_out, double* out, int32_t* code) {
    qrk::rt::guard_status("SINVCA", code, 1, [&] {
        constexpr int dim = 3;
        constexpr int room = math::max_coefficients;
        constexpr int exchange = 4;
        *code = 0;
        // Both counts are read before the output counts are written, so nu_out and nv_out may
        // point to the same variables as nu and nv.
        const int cu = *nu, cv = *nv;
        if (*mode != exchange || cu < 1 || cv < 1 || cu > room || cv > room) {
            *code = fail("SINVCA");
            return;
        }
        // A square of side max(nu, nv) holds every coefficient before and after the exchange, so
        // transposing it in place moves each one to its new slot.
        const int side = std::max(cu, cv);
        // Offset of the first coordinate of coefficient (i, j). The stride is room whatever the
        // counts are, so with room 21 coefficient (1, 2) starts at 3 (1 + 42) = 129.
        auto at = [](int i, int j) { return dim * (i + room * j); };
        // Slots of the square outside the nu by nv block are zeroed, so after the exchange they
        // hold zeros instead of whatever lay in block. In place, those slots are merely swapped.
        if (block != out)
            for (int j = 0; j < side; ++j)
                for (int i = 0; i < side; ++i)
                    for (int r = 0; r < dim; ++r)
                        out[r + at(i, j)] = i < cu && j < cv ? block[r + at(i, j)] : 0.0;
        // Visiting i > j swaps each pair once; a full double loop would swap everything back. With
        // nu = 2 and nv = 3 the side is 3, and coefficient (1, 2) moves to (2, 1).
        for (int j = 0; j < side; ++j)
            for (int i = j + 1; i < side; ++i)
                for (int r = 0; r < dim; ++r)
                    std::swap(out[r + at(i, j)], out[r + at(j, i)]);
        *nu_out = cv;
        *nv_out = cu;
    });
}

} // extern "C"
