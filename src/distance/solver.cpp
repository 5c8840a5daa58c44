// Bounded Newton solver and its corrector.
#include "distance/solver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "eval/param_location.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/linear_solve.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::distance {
namespace {

// Set while the equation callback runs. Entry refuses calls made in that time, because a nested
// solve would overwrite the static work areas that the outer solve is still using.
bool callback_running = false;

// Clears the running mark however the callback returns.
class CallbackScope {
  public:
    // The mark is a plain flag, not a depth count: the destructor clears it instead of restoring
    // the former value, so two scopes must not overlap.
    CallbackScope() { callback_running = true; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    ~CallbackScope() { callback_running = false; }
};

// The solver's own working storage, sized for 18 variables.
struct SolverState {
    std::array<double, max_block> block{};
    // Scales in two runs: n + 1 for the variables, then n for the equations, hence the 2n + 1
    // entries that are checked and filled.
    std::array<double, max_scales> w{};
    // Pairs of lower and upper bound, variable i at 2i and 2i + 1.
    std::array<double, 2 * max_variables> box{};
    // The corrected point in the first n + 1 entries, then the last Newton iterate before it was
    // clamped to the box.
    std::array<double, 2 * max_variables> zout{};
    std::array<double, max_variables> z{};
    std::array<int32_t, max_variables> cells{};
    std::array<int32_t, max_variables> clamps{};
    // The stored point at the lower end of the interval: n values followed by their n derivatives.
    // The array b holds the upper end in the same way.
    std::array<double, 2 * max_unknowns> a{};
    std::array<double, 2 * max_unknowns> b{};
    std::array<double, max_unknowns> tangent{};
};
// One static instance serves all calls. It is zero only before its first use and afterwards keeps
// what earlier calls left.
SolverState& solver_state() {
    static SolverState s;
    return s;
}

// Working storage of the iteration.
struct IterationState {
    std::array<double, max_unknowns> fv{};
    // The square system left when the fixed variable's column is taken out of the n by n + 1
    // Jacobian.
    std::array<double, max_unknowns * max_unknowns> reduced{};
    std::array<double, max_unknowns> step{};
    // The Newton step spread over all n + 1 variables, 0 at the fixed one.
    std::array<double, max_variables> d{};
    // The current iterate; zn is the next one, already clamped to the box.
    std::array<double, max_variables> zc{};
    std::array<double, max_variables> zn{};
    // The Jacobian before an update. compare_jacobians overwrites its first matrix with the
    // difference, so it is given this copy and not the block.
    std::array<double, max_unknowns * max_variables> jacobian_copy{};
    // Receives derivative output of the values-only call, as ft does, so that the Jacobian kept in
    // the block is not touched.
    std::array<double, max_unknowns * max_variables> jx{};
    std::array<double, max_unknowns> ft{};
    std::array<double, 2 * max_unknowns * max_unknowns> work{};
    std::array<double, max_unknowns * max_unknowns> identity{};
};
// Shared by evaluate_block and correct: evaluate_block overwrites step and work, so correct must
// have moved its step into d before it calls evaluate_block.
IterationState& iteration_state() {
    static IterationState s;
    return s;
}

// Checks all 2n + 1 scales, since each one is later a divisor. The negated comparison also turns
// down NaN.
bool scales_positive(int32_t n, const double* w) {
    for (int32_t i = 0; i <= 2 * n; ++i)
        if (!(w[i] > 0.0) || !std::isfinite(w[i]))
            return false;
    return true;
}

void unit_scales(int32_t n, double* w) {
    std::fill(w, w + 2 * n + 1, 1.0);
}

} // namespace

bool inside_callback() {
    return callback_running;
}

// Runs the callback under the mark and hands back its status untouched. Callers take a positive
// status as an error, passed on as 1000 plus its value, and -1 as a point that cannot be
// evaluated, which becomes a code and not a status.
int32_t call_equations(qrk_equation_callback cb, int32_t n, const double* z, const int32_t* cells,
                       int32_t mode, double* fv, double* jx, double* ft, double* w) {
    int32_t st = 0;
    const CallbackScope scope;
    cb(&n, z, cells, &mode, fv, jx, ft, w, &st);
    return st;
}

// Fills p from tol, returning false unless the first three tolerances are positive (NaN fails
// too). n must be at least 1, as it divides below.
bool build_parameters(const double* tol, int32_t n, bool tracer, double* p) {
    if (!(tol[0] > 0.0) || !(tol[1] > 0.0) || !(tol[2] > 0.0))
        return false;
    p[0] = tol[0];
    p[1] = tracer ? tol[1] : 2.0 * tol[1];
    p[2] = tol[2];
    p[3] = tol[1];
    // Integer division: n = 3 gives 100000 / 6 = 16666.
    p[4] = static_cast<double>(100000 / (2 * n));
    p[5] = 0.0;
    p[6] = 0.0;
    // Optional overrides of p[3] to p[6]: a positive entry replaces the default, zero keeps it,
    // and a negative one ends the list. With tol[3..6] = 0, 500, -1, 2 only p[4] changes; the 2 is
    // not reached.
    for (int32_t k = 3; k < 7; ++k) {
        if (tol[k] < 0.0)
            break;
        if (tol[k] > 0.0)
            p[k] = tol[k];
    }
    return true;
}

// Truncates toward zero and saturates at plus or minus 1e9, so the cast cannot overflow. NaN fails
// the first test and gives -1000000000.
int32_t whole_part(double v) {
    if (!(v > -1e9))
        return -1000000000;
    return v < 1e9 ? static_cast<int32_t>(v) : 1000000000;
}

// Returns 0, 1 when the object is not a point of exactly count coordinates, or 2 when a read
// fails. The dimension is compared before the coordinates are read, because values has room for
// count only.
int32_t read_point(int32_t label, int32_t count, double* values) {
    eval::Tag tag;
    if (eval::read_tag(label, tag) != 0)
        return 2;
    if (!tag.is("EPT"))
        return 1;
    int32_t d = 0;
    if (pile::read_int(label, "DIM_ESPAC", &d) != 0)
        return 2;
    if (d != count)
        return 1;
    int32_t st = 0;
    vrdept(&label, &d, values, &st);
    return st == 0 ? 0 : 2;
}

// The cell indices are stored as the n + 1 coordinates of a point. Returns read_point's statuses,
// and 1 also when they do not fit the buffer or an index is out of range.
int32_t read_cells(int32_t label, int32_t n, int32_t* cells) {
    std::array<double, max_variables> values{};
    if (n + 1 > max_variables)
        return 1;
    if (const int32_t st = read_point(label, n + 1, values.data()); st != 0)
        return st;
    for (int32_t i = 0; i <= n; ++i) {
        // Keeps the cast within int32_t; written negated so that NaN is refused as well.
        if (!(std::fabs(values[i]) < 2e9))
            return 1;
        cells[i] = static_cast<int32_t>(values[i]);
    }
    return 0;
}

// For each variable, reads the two consecutive parameters that start at its cell index in its own
// list; they become the bounds of the box.
int32_t read_box(int32_t n, const int32_t* lists, const int32_t* cells, double* box) {
    for (int32_t i = 0; i <= n; ++i)
        if (const int32_t st = pile::read_parameters(lists[i], cells[i], 2, box + 2 * i); st != 0)
            return st;
    return 0;
}

// The inverse of read_cells: the n + 1 indices become the coordinates of a new point, whose label
// is returned.
int32_t write_cells(int32_t n, const int32_t* cells, int32_t* label) {
    std::array<double, max_variables> values{};
    for (int32_t i = 0; i <= n; ++i)
        values[i] = cells[i];
    const int32_t count = n + 1;
    int32_t st = 0;
    vwrept(&count, values.data(), label, &st);
    return st;
}

// The upper bound is raised to the lower one if the pair is reversed, since std::clamp requires
// ordered bounds. A pair (2, 1) thus pins the variable to 2.
void clamp_into(int32_t n, const double* box, double* z) {
    for (int32_t i = 0; i <= n; ++i)
        z[i] = std::clamp(z[i], box[2 * i], std::max(box[2 * i], box[2 * i + 1]));
}

// Evaluates values and Jacobian at z into the block. Flag 0 stops there, 1 adds the tangent, and a
// larger flag adds the inverse as well. Code 1 means the linear solve failed and the tangent is
// zeroed; code 2 means the callback returned -1. Status 3 marks bad arguments or scales.
void evaluate_block(int32_t n, const int32_t* cells, qrk_equation_callback cb, const double* z,
                    const double* p, int32_t flag, double* block, double* w, int32_t* code,
                    int32_t* status) {
    const db::StatusReport report("MPSEM1", status);
    *status = 0;
    *code = 0;
    if (flag < 0 || !valid_unknowns(n)) {
        *status = 3;
        return;
    }
    double* jac = block + block_jacobian(n);
    double* tangent = block + block_tangent(n);
    // The Jacobian is stored by columns, with the derivatives by z[0] in the first n entries and
    // those by the n unknowns after them, which is why ft goes to jac and jx to jac + n.
    const int32_t st = call_equations(cb, n, z, cells, 2, block + block_values(n), jac + n, jac, w);
    if (st > 0) {
        *status = 1000 + st;
        return;
    }
    if (st == -1) {
        *code = 2;
        return;
    }
    // The callback's scales count only when p[6] is non-zero; otherwise whatever it wrote is
    // replaced by ones.
    if (p[6] != 0.0) {
        if (!scales_positive(n, w)) {
            *status = 3;
            return;
        }
    } else {
        unit_scales(n, w);
    }
    if (flag == 0)
        return;
    IterationState& s = iteration_state();
    const double threshold = 1e-10;
    int32_t solve = 0;
    const int32_t one = 1;
    if (flag == 1) {
        mrslwd(&n, &n, &one, jac + n, jac, &threshold, s.work.data(), s.step.data(), &solve);
        if (solve != 0) {
            *code = 1;
            std::fill(tangent, tangent + n, 0.0);
            return;
        }
        // Along the curve Jx * dx + Jt = 0, so the solution of Jx * step = Jt is negated. For x² +
        // t² = 1 at t = 0.6, x = 0.8: Jt = 1.2, Jx = 1.6, step 0.75, tangent -0.75.
        for (int32_t i = 0; i < n; ++i)
            tangent[i] = -s.step[i];
        return;
    }
    std::fill(s.identity.begin(), s.identity.begin() + n * n, 0.0);
    for (int32_t i = 0; i < n; ++i)
        s.identity[i + n * i] = 1.0;
    double* inverse = block + block_inverse(n);
    // Solving against the identity yields the inverse column by column; the tangent then follows
    // as minus the inverse times the first Jacobian column, without a second solve.
    mrslwd(&n, &n, &n, jac + n, s.identity.data(), &threshold, s.work.data(), inverse, &solve);
    if (solve != 0) {
        *code = 1;
        std::fill(tangent, tangent + n, 0.0);
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int32_t j = 0; j < n; ++j)
            sum += inverse[i + n * j] * jac[j];
        tangent[i] = -sum;
    }
}

// The largest row sum of |a| with column j weighted by w[j] and the row divided by its own scale
// w[columns + m]. For w = (1, 1, 2) and the single row (3, -4) it is 7 / 2 = 3.5. Returns 1 at a
// row scale that is not positive, with the norm then covering the earlier rows only.
int32_t matrix_norm(int32_t columns, int32_t rows, const double* w, const double* a, double* norm) {
    *norm = 0.0;
    for (int32_t m = 0; m < rows; ++m) {
        const double scale = w[columns + m];
        if (!(scale > 0.0))
            return 1;
        double sum = 0.0;
        for (int32_t j = 0; j < columns; ++j)
            sum += std::fabs(a[m + rows * j]) * w[j];
        *norm = std::max(*norm, sum / scale);
    }
    return 0;
}

// Estimates how fast the Jacobian changes, as the norm of the difference over the scaled distance
// between the points, and compares it with kappa. ja is overwritten by ja - jb. With kappa = 8 and
// divisor = 4, an estimate of 10 sets the flag and zeroes count, 3 only zeroes count, and 1 adds
// one to it.
void compare_jacobians(int32_t n, const double* w, const double* za, double* ja, const double* zb,
                       const double* jb, double kappa, double divisor, int32_t* count,
                       int32_t* flag, int32_t* status) {
    const db::StatusReport report("MPVERK", status);
    *status = 0;
    *flag = 0;
    double dist = 0.0;
    for (int32_t i = 0; i <= n; ++i)
        dist = std::max(dist, std::fabs(za[i] - zb[i]) / w[i]);
    for (int32_t e = 0; e < n * (n + 1); ++e)
        ja[e] -= jb[e];
    double norm = 0.0;
    if (matrix_norm(n + 1, n, w, ja, &norm) != 0) {
        *status = 1;
        return;
    }
    // Points closer than 1e-12 would make the quotient meaningless; their estimate is 0, which
    // resets count below.
    const double l = dist > 1e-12 ? norm / dist : 0.0;
    const bool large = divisor != 0.0 ? l > kappa / divisor : kappa < 0.0;
    if (l > kappa) {
        *count = 0;
        *flag = 1;
    } else if (large || l == 0.0) {
        *count = 0;
    } else {
        *count += 1;
    }
}

// Newton iteration with variable f1 (counted from 1) held at its start value. The block must
// already hold a Jacobian and tangent, as evaluate_block leaves them. Code 0 is convergence, 1 no
// convergence or a limit exceeded, 2 iterations used up against the box, 3 an unusable linear
// system or step, 4 a callback that returned -1. Zero or negative radius and kappa switch their
// tests off.
void correct(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
             const double* p, int32_t f1, const double* z0, double radius, double kappa,
             double divisor, int32_t* count, double* block, double* w, double* zout,
             int32_t* clamps, int32_t* code, int32_t* status) {
    const db::StatusReport report("MPNEW1", status);
    *status = 0;
    *code = 0;
    if (!valid_unknowns(n) || f1 < 1 || f1 > n + 1) {
        *status = 1;
        return;
    }
    IterationState& s = iteration_state();
    const int32_t f = f1 - 1;
    const int32_t v = n + 1;
    double* jac = block + block_jacobian(n);
    const double* tangent = block + block_tangent(n);
    std::fill(clamps, clamps + v, 0);
    std::copy(z0, z0 + v, s.zc.begin());
    s.zn[f] = z0[f];
    zout[v + f] = z0[f];
    int32_t it = 0, conv = 0, maxit = 4;
    // From p[5] = 2 on, the Jacobian is renewed after each step that has not ended the iteration;
    // below that, the one handed in serves throughout.
    const bool update = whole_part(p[5]) >= 2;
    bool values_ready = false;
    while (true) {
        if (!values_ready) {
            const int32_t st = call_equations(cb, n, s.zc.data(), cells, 0, s.fv.data(),
                                              s.jx.data(), s.ft.data(), w);
            if (st > 0) {
                *status = 1000 + st;
                return;
            }
            if (st == -1) {
                *code = 4;
                return;
            }
            if (p[6] == 0.0) {
                unit_scales(n, w);
            } else if (!scales_positive(n, w)) {
                *status = 2;
                return;
            }
        }
        values_ready = false;
        // The reduced system: every Jacobian column but the fixed variable's.
        for (int32_t i = 0, c = 0; i < v; ++i) {
            if (i == f)
                continue;
            std::copy(jac + n * i, jac + n * (i + 1), s.reduced.begin() + n * c);
            ++c;
        }
        const double threshold = 1e-15;
        const int32_t one = 1;
        int32_t solve = 0;
        mrslwd(&n, &n, &one, s.reduced.data(), s.fv.data(), &threshold, s.work.data(),
               s.step.data(), &solve);
        if (solve != 0) {
            *code = 3;
            return;
        }
        // Puts the n solved components back in their places among the n + 1 variables, skipping
        // the fixed one.
        for (int32_t i = 0, c = 0; i < v; ++i)
            s.d[i] = i == f ? 0.0 : s.step[c++];
        double rn = 0.0, sn = 0.0, dn = 0.0, tn = 0.0;
        for (int32_t m = 0; m < n; ++m)
            rn = std::max(rn, std::fabs(s.fv[m]) / w[v + m]);
        for (int32_t i = 0; i < v; ++i) {
            if (i != f)
                sn = std::max(sn, std::fabs(s.d[i]) / w[i]);
            dn = std::max(dn, std::fabs(s.zc[i] - z0[i]) / w[i]);
        }
        // Measures how far the step departs from the tangent direction. With variable 0 fixed,
        // d[0] is 0 and this is the scaled step over the unknowns.
        for (int32_t i = 1; i < v; ++i)
            tn = std::max(tn, std::fabs(s.d[i] - tangent[i - 1] * s.d[0]) / w[i]);
        // Values, Jacobians or scales that are not finite cannot be iterated on.
        if (!std::isfinite(rn) || !std::isfinite(sn) || !std::isfinite(dn) || !std::isfinite(tn)) {
            *code = 3;
            return;
        }
        // Gives up when the off-tangent step, relative to p[1], outweighs the residual relative to
        // p[2]. With p[1] = 1e-3, p[2] = 1e-6, tn = 5e-4 and rn = 1e-7, the products are 1e-10 <
        // 5e-10, so it stops with code 3 and returns the iterate before the step.
        if (tn >= 0.01 * p[1] && rn * p[1] < tn * p[2]) {
            std::copy(s.zc.begin(), s.zc.begin() + v, zout);
            *code = 3;
            return;
        }
        if (radius > 0.0 && (sn > radius || dn > radius)) {
            *code = 1;
            return;
        }
        // The highest clamp count among the variables clamped in this pass, 0 if none was. The
        // counts in clamps add up over the passes, while c starts afresh.
        int32_t c = 0;
        for (int32_t i = 0; i < v; ++i) {
            if (i == f)
                continue;
            const double u = s.zc[i] - s.d[i];
            zout[v + i] = u;
            const double lo = box[2 * i], hi = std::max(box[2 * i], box[2 * i + 1]);
            s.zn[i] = std::clamp(u, lo, hi);
            if (u < lo || u > hi) {
                clamps[i] += 1;
                c = std::max(c, clamps[i]);
            }
        }
        if (rn < p[2] && sn < p[1]) {
            // Two passes in a row must meet both tolerances; a miss in between resets the count.
            // The return comes before the update, so the block is not re-evaluated at the final
            // point.
            if (++conv == 2) {
                std::copy(s.zn.begin(), s.zn.begin() + v, zout);
                return;
            }
        } else {
            conv = 0;
        }
        if (update) {
            std::copy(jac, jac + n * v, s.jacobian_copy.begin());
            int32_t sub = 0, st = 0;
            // Renews the Jacobian at the clamped next iterate and, through flag 1, the tangent
            // that the next pass measures against.
            evaluate_block(n, cells, cb, s.zn.data(), p, 1, block, w, &sub, &st);
            if (st != 0) {
                *status = st < 1000 ? 2 : st;
                return;
            }
            if (sub == 2) {
                *code = 4;
                return;
            }
            if (kappa > 0.0) {
                int32_t flag = 0, vst = 0;
                compare_jacobians(n, w, s.zc.data(), s.jacobian_copy.data(), s.zn.data(), jac,
                                  kappa, divisor, count, &flag, &vst);
                if (vst != 0) {
                    *status = 2;
                    return;
                }
                if (flag == 1) {
                    *code = 1;
                    return;
                }
            }
            // A failed tangent solve is acted on only after the comparison, so a Jacobian that
            // changes too fast is reported as code 1 first.
            if (sub == 1) {
                *code = 3;
                return;
            }
        }
        ++it;
        if (it == 1) {
            if (!(p[2] > 0.0)) {
                *status = 1;
                return;
            }
            if (rn != 0.0) {
                // The limit grows with the number of halvings from the first residual down to
                // p[2]: rn = 1e-3 and p[2] = 1e-6 give floor(9.97) = 9, hence maxit = 13. A
                // residual already below p[2] gives a negative number and the limit stays 4. A
                // zero residual is left out, as its logarithm is not finite.
                const double halvings = std::floor(std::log(rn / p[2]) / std::log(2.0));
                maxit = std::max(4, whole_part(halvings) + 4);
            }
        }
        // Tested after the increment, so a limit of 4 allows five passes. If the last step was
        // clamped, the point on the box is returned with code 2.
        if (it > maxit) {
            if (c == 0) {
                *code = 1;
            } else {
                std::copy(s.zn.begin(), s.zn.begin() + v, zout);
                *code = 2;
            }
            return;
        }
        std::copy(s.zn.begin(), s.zn.begin() + v, s.zc.begin());
        if (update) {
            // The update already evaluated the equations at the new iterate, so the next pass
            // takes its values from the block and saves a callback.
            const double* values = block + block_values(n);
            std::copy(values, values + n, s.fv.begin());
            values_ready = true;
        }
    }
}

// Clamps the caller's z0 into the box in place, evaluates there, then corrects with z[0] fixed. A
// failing status from correct comes out as 1, while a callback error in the first evaluation keeps
// its 1000 and more.
void correct_start(int32_t n, const double* box, int32_t cells_label, qrk_equation_callback cb,
                   double* z0, const double* p, double* zout, double* tangent, int32_t* code,
                   int32_t* status) {
    const db::StatusReport report("MPNEW0", status);
    *status = 0;
    *code = 0;
    if (!valid_unknowns(n)) {
        *status = 3;
        return;
    }
    SolverState& s = solver_state();
    if (const int32_t st = read_cells(cells_label, n, s.cells.data()); st != 0) {
        *status = st == 1 ? 3 : 2;
        return;
    }
    clamp_into(n, box, z0);
    unit_scales(n, s.w.data());
    int32_t sub = 0, st = 0;
    evaluate_block(n, s.cells.data(), cb, z0, p, 1, s.block.data(), s.w.data(), &sub, &st);
    if (st != 0) {
        *status = st < 1000 ? 2 : st;
        return;
    }
    // Only code 2 stops here. After a failed tangent solve (code 1) the correction is still tried,
    // with its own smaller solve threshold, and reports code 3 if it fails too.
    if (sub == 2) {
        *code = 4;
        return;
    }
    int32_t count = 0;
    // Variable 1 is fixed; the negative radius and kappa switch off the distance and Jacobian
    // tests, so count stays unused.
    correct(n, s.cells.data(), box, cb, p, 1, z0, -1.0, -1.0, 0.0, &count, s.block.data(),
            s.w.data(), zout, s.clamps.data(), code, &st);
    if (st != 0) {
        *status = 1;
        return;
    }
    // Copies from the very start of the block, so it depends on the tangent standing first in the
    // block's layout.
    std::copy(s.block.begin(), s.block.begin() + n, tangent);
}

namespace {

// The point of the stored piece at t.
int32_t solve_at(int32_t n, const int32_t* lists, qrk_equation_callback cb, double t, int32_t piece,
                 int32_t cells_label, const double* tol, double* x, double* dx) {
    // Must come first: build_parameters divides by n, and the static arrays are sized for a valid
    // count.
    if (!valid_unknowns(n))
        return 4;
    std::array<double, 7> p{};
    if (!build_parameters(tol, n, false, p.data()))
        return 4;
    SolverState& s = solver_state();
    if (read_cells(cells_label, n, s.cells.data()) != 0)
        return 4;
    if (read_box(n, lists, s.cells.data(), s.box.data()) != 0)
        return 4;
    std::array<int32_t, 2> parts{};
    if (pile::read_constituents(piece, 1, 2, parts.data()) != 0)
        return 4;
    int32_t j = 0, st = 0;
    const double zero = 0.0;
    splpin(&parts[0], &t, &zero, &j, &st);
    if (st == 1)
        return 4;
    std::array<double, 2> tj{};
    std::array<int32_t, 2> points{};
    if (pile::read_parameters(parts[0], j, 2, tj.data()) != 0 ||
        pile::read_constituents(parts[1], j, 2, points.data()) != 0)
        return 4;
    if (read_point(points[0], 2 * n, s.a.data()) != 0 ||
        read_point(points[1], 2 * n, s.b.data()) != 0)
        return 4;
    const double h = tj[1] - tj[0];
    // On an interval of almost no length the division by h is avoided, and the stored values and
    // derivatives of the first point are the answer.
    if (h < 1e-12) {
        std::copy(s.a.begin(), s.a.begin() + n, x);
        std::copy(s.a.begin() + n, s.a.begin() + 2 * n, dx);
        return 0;
    }
    const double u = (t - tj[0]) / h;
    s.z[0] = t;
    // Cubic Hermite interpolation from the end values and derivatives; h turns derivatives by t
    // into derivatives by u. With h = 2, values 0 and 2 and both slopes 1, u = 0.5 gives 0 + 1 +
    // 0.25 - 0.25 = 1.
    for (int32_t i = 0; i < n; ++i)
        s.z[i + 1] = (1 + 2 * u) * (u - 1) * (u - 1) * s.a[i] + u * u * (3 - 2 * u) * s.b[i] +
                     h * u * (u - 1) * (u - 1) * s.a[n + i] + h * u * u * (u - 1) * s.b[n + i];
    int32_t code = 0;
    correct_start(n, s.box.data(), cells_label, cb, s.z.data(), p.data(), s.zout.data(),
                  s.tangent.data(), &code, &st);
    if (st != 0)
        return st < 1000 ? 4 : st;
    std::copy(s.zout.begin() + 1, s.zout.begin() + n + 1, x);
    std::copy(s.tangent.begin(), s.tangent.begin() + n, dx);
    // Code 2, a point held on the box, is accepted like convergence.
    return code == 0 || code == 2 ? 0 : 3;
}

// The common entry of the exported routines: the barrier, and the refusal of a bad unknown
// count or of a call from inside the callback with the routine's invalid-call status.
template <typename Body>
void entry(std::string_view name, int32_t* status, int32_t invalid, bool valid,
           Body&& body) noexcept {
    rt::guard_status(name, status, invalid, [&] {
        if (!valid || inside_callback()) {
            *status = invalid;
            db::report(name, invalid);
            return;
        }
        body();
    });
}

} // namespace
} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void mppob0(const int32_t* n, const int32_t* lists, qrk_equation_callback cb, const double* t,
            const int32_t* piece, const int32_t* cells, const double* tol, const int32_t*,
            double* x, double* dx, int32_t* status) {
    entry("MPPOB0", status, 4, valid_unknowns(*n), [&] {
        const db::RoutineTrace trace("MPPOB0");
        const db::StatusReport report("MPPOB0", status);
        *status = 0;
        *status = solve_at(*n, lists, cb, *t, *piece, *cells, tol, x, dx);
    });
}

void mpsem1(const int32_t* n, const int32_t* cells, qrk_equation_callback cb, const double* z,
            const double* p, const int32_t* flag, double* block, double* w, int32_t* code,
            int32_t* status) {
    entry("MPSEM1", status, 3, valid_unknowns(*n), [&] {
        const db::RoutineTrace trace("MPSEM1");
        evaluate_block(*n, cells, cb, z, p, *flag, block, w, code, status);
    });
}

// z0 is also an output: it comes back clamped into the box.
void mpnew0(const int32_t* n, const double* box, const int32_t* cells, qrk_equation_callback cb,
            double* z0, const double* p, double* zout, double* tangent, int32_t* code,
            int32_t* status) {
    entry("MPNEW0", status, 3, valid_unknowns(*n), [&] {
        const db::RoutineTrace trace("MPNEW0");
        correct_start(*n, box, *cells, cb, z0, p, zout, tangent, code, status);
    });
}

// Does not evaluate the Jacobian before its first step, so the block must have been filled for
// this n beforehand, with the tangent included (mpsem1 with flag 1 or more).
void mpnew1(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* p, const int32_t* f, const double* z0, const double* radius,
            const double* kappa, const double* divisor, int32_t* count, double* block, double* w,
            double* zout, int32_t* clamps, int32_t* code, int32_t* status) {
    entry("MPNEW1", status, 1, valid_unknowns(*n), [&] {
        const db::RoutineTrace trace("MPNEW1");
        correct(*n, cells, box, cb, p, *f, z0, *radius, *kappa, *divisor, count, block, w, zout,
                clamps, code, status);
    });
}

// Besides count and flag it changes ja, which returns as the difference of the two matrices.
void mpverk(const int32_t* n, const double* w, const double* za, double* ja, const double* zb,
            const double* jb, const double* kappa, const double* divisor, int32_t* count,
            int32_t* flag, int32_t* status) {
    entry("MPVERK", status, 1, valid_unknowns(*n),
          [&] { compare_jacobians(*n, w, za, ja, zb, jb, *kappa, *divisor, count, flag, status); });
}

void mpnmat(const int32_t* columns, const int32_t* rows, const double* w, const double* a,
            double* norm, int32_t* status) {
    // Rows are held to the limits of an unknown count and columns to those of the variables; w
    // must supply columns + rows scales.
    const bool valid = valid_unknowns(*rows) && *columns >= 1 && *columns <= max_variables;
    entry("MPNMAT", status, 1, valid, [&] {
        const db::StatusReport report("MPNMAT", status);
        *status = 0;
        *status = matrix_norm(*columns, *rows, w, a, norm);
    });
}
}
