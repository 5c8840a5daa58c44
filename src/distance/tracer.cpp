// Continuation tracer of a solution branch.
#include "distance/tracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "eval/param_location.h"
#include "pile/lists.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/numbers.h"
#include "platform/database/temp_records.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::distance {
namespace {

// Follows a solution curve of n equations in a parameter and n unknowns through a grid of cells,
// both ways from a start point, and stores it in pieces. trace_branch corrects the start and calls
// trace_piece, which repeats step_control until the piece ends; step_control predicts along the
// tangent and has step_to_parameter or step_to_border correct the point. At a border
// continue_across picks the next cells. A point holds its n + 1 values twice, the second copy
// serving border distances. Block, scales and tube margin are static state shared by these
// routines, so calls must not be nested.
constexpr int32_t max_point = 2 * max_variables;
// Reaching this limit ends the direction with status -4, yet the points found so far are still
// stored.
constexpr int32_t max_piece_points = 50000;
// Counted per direction with the first piece included; going past it makes trace_branch return 4
// without lists.
constexpr int32_t max_pieces = 500;
// Counts rejections in a row, since an accepted step sets the counter back to 0.
constexpr int32_t max_rejections = 100;
// Factor by which the curvature bound kappa rises after a rejected step and falls after good ones;
// a larger kappa shortens the step. From 1.0, two rejections give 1.6 and then 2.56.
constexpr double growth = 1.6;

using Point = std::array<double, max_point>;
using Cells = std::array<int32_t, max_variables>;
using Box = std::array<double, 2 * max_variables>;
using Jacobian = std::array<double, max_unknowns * max_variables>;

// The working storage of the tracer; sigma, the tube margin of the last step control, survives
// from one step to the next.
struct TracerState {
    // Data of the current point: tangent, Jacobian and inverse, at the offsets given by
    // block_tangent, block_jacobian and block_inverse.
    std::array<double, max_block> block{};
    // Kept apart from block so that the trial evaluations of continue_across leave the current
    // point's data alone.
    std::array<double, max_block> crossing_block{};
    // The first n + 1 scales belong to the variables, the next n to the equations.
    std::array<double, max_scales> w{};
    // Two records of three numbers for each unknown: start and end of an interval of the step,
    // then the unknown's index or 0.
    std::array<double, 3 * 2 * max_unknowns> events{};
    double sigma = 0.0;
};
// One instance serves the whole process. A call made from inside the callback would overwrite it
// in the middle of a step, which is why entry refuses such calls.
TracerState& tracer_state() {
    static TracerState s;
    return s;
}

double lo_of(const double* box, int32_t i) {
    return box[2 * i];
}
// Never below the lower bound, since std::clamp needs its bounds in order. A box stored as 2, 1
// gives 2 for both bounds.
double hi_of(const double* box, int32_t i) {
    return std::max(box[2 * i], box[2 * i + 1]);
}

// Stored by columns of n entries: column 0 holds the derivatives by the parameter, column j those
// by unknown j.
const double* jacobian_of(int32_t n, const double* block) {
    return block + block_jacobian(n);
}

// The one-sided step status rule: a status 1 stays 1, others below 1000 become 2.
int32_t step_status(int32_t st) {
    return st >= 1000 ? st : 2;
}

// Border flags of every variable, with the end-of-list ones.
struct Borders {
    std::array<bool, max_variables> lower{}, upper{}, end_lower{}, end_upper{};
    bool any = false;
};

// Flags the sides of the box the point lies on, within e after division by the variable's scale.
// With e = 1e-6 and scale 2, a gap of 1e-6 counts as 5e-7 and is flagged. In a very narrow box
// both flags of a variable can be set.
void set_borders(int32_t n, const double* box, const double* z, const double* w, double e,
                 Borders& b) {
    b = Borders{};
    for (int32_t i = 0; i <= n; ++i) {
        b.lower[i] = std::fabs(box[2 * i] - z[i]) / w[i] <= e;
        b.upper[i] = std::fabs(box[2 * i + 1] - z[i]) / w[i] <= e;
        b.any = b.any || b.lower[i] || b.upper[i];
    }
}

// Marks the end-of-list flags; 1 when a list's count cannot be read.
int32_t mark_list_ends(int32_t n, const int32_t* lists, const int32_t* cells, Borders& b) {
    for (int32_t i = 0; i <= n; ++i) {
        if (!b.lower[i] && !b.upper[i])
            continue;
        int32_t count = 0;
        if (pile::read_int(lists[i], "NBR_PARAM", &count) != 0)
            return 1;
        // Cells are numbered from 1 and cell c lies between parameters c and c + 1, so a list of 5
        // parameters ends with cell 4. Beyond an end there is no cell to pass to.
        b.end_lower[i] = b.lower[i] && cells[i] == 1;
        b.end_upper[i] = b.upper[i] && cells[i] + 1 == count;
    }
    return 0;
}

// The options of each variable (pass down, stay, pass up) and their odometer.
struct Options {
    // Variable i has count[i] moves, held in move[i]; index[i] is the one used by the current
    // combination.
    std::array<int32_t, max_variables> count{};
    std::array<std::array<int32_t, 3>, max_variables> move{};
    std::array<int32_t, max_variables> index{};
    int32_t n = 0;

    void add(int32_t i, int32_t m) { move[i][count[i]++] = m; }
    // Staying is offered whatever the flags, so one of the combinations leaves the point where it
    // is; callers subtract it from combinations() and skip it with changes(). A variable on its
    // lower side only, not at the list's end, gets the moves -1 and 0.
    void standard(int32_t i, const Borders& b) {
        count[i] = 0;
        if (b.lower[i] && !b.end_lower[i])
            add(i, -1);
        add(i, 0);
        if (b.upper[i] && !b.end_upper[i])
            add(i, 1);
    }
    int32_t combinations() const {
        int32_t total = 1;
        for (int32_t i = 0; i <= n; ++i)
            total *= count[i];
        return total;
    }
    // The next combination, the last variable fastest; false after the last one.
    bool advance() {
        // With counts 2 and 3 the index pairs run 0 0, 0 1, 0 2, 1 0, 1 1, 1 2. After the last one
        // the indices are back at 0.
        for (int32_t i = n; i >= 0; --i) {
            if (++index[i] < count[i])
                return true;
            index[i] = 0;
        }
        return false;
    }
    bool changes() const {
        for (int32_t i = 0; i <= n; ++i)
            if (move[i][index[i]] != 0)
                return true;
        return false;
    }
    // The values and cells of the current combination.
    void apply(const double* box, const double* z, const int32_t* cells, double* values,
               int32_t* next) const {
        for (int32_t i = 0; i <= n; ++i) {
            const int32_t m = move[i][index[i]];
            // A variable that passes takes the exact border value, which both cells share. The
            // small gap accepted by set_borders could otherwise leave the point outside the new
            // cell.
            values[i] = m < 0 ? box[2 * i] : m > 0 ? box[2 * i + 1] : z[i];
            next[i] = cells[i] + m;
        }
    }
};

} // namespace

// Solves a s^2 + b s + c = 0 for its non-negative roots: r1 gets the smaller, r2 the other, and -1
// stands for none. For 1, 1, -6 the roots are -3 and 2, so r1 = 2 and r2 = -1; for 1, -3, 2 both
// are kept, r1 = 1 and r2 = 2.
void quadratic_roots(double a, double b, double c, double eps, double* r1, double* r2) {
    *r1 = -1.0;
    *r2 = -1.0;
    // Non-finite coefficients or a huge c are answered as having no root, not as an error.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c) || std::fabs(c) > 1e18)
        return;
    if (std::fabs(a) < eps) {
        if (std::fabs(b) >= eps) {
            double s = -c / b;
            // One correction step from the linear root: a s^2 is what the equation misses at s,
            // and b is nearly its slope there.
            s -= a * s * s / b;
            *r1 = s >= 0.0 ? s : -1.0;
        }
        return;
    }
    const double d = b * b - 4.0 * a * c;
    if (d < 0.0)
        return;
    double s1 = -(b + std::sqrt(d)) / (2.0 * a);
    double s2 = (std::sqrt(d) - b) / (2.0 * a);
    if (std::fabs(b / a) > eps) {
        // The root of smaller magnitude loses digits to cancellation; take it from the product.
        if (std::fabs(s1) < std::fabs(s2)) {
            if (s2 != 0.0)
                s1 = (c / a) / s2;
        } else if (s1 != 0.0) {
            // The roots multiply to c / a. When the larger one is 0 both are 0, and the test above
            // keeps this division from running.
            s2 = (c / a) / s1;
        }
    }
    const double lo = std::min(s1, s2), hi = std::max(s1, s2);
    if (hi < 0.0)
        return;
    if (lo >= 0.0) {
        *r1 = lo;
        *r2 = hi;
    } else {
        *r1 = hi;
    }
}

// Estimates how fast the Jacobian changes: each variable in turn is moved by p[3] times its scale,
// the Jacobian is evaluated again, and the scaled norm of the difference is divided by p[3]. The
// largest quotient times factor becomes kappa. With p[3] = 0.01, a largest norm of 0.05 and factor
// 1.6, kappa is 1.6 * 5 = 8.
void curvature_bound(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                     const double* z, const double* p, double factor, double* kappa,
                     int32_t* status) {
    const db::StatusReport report("MPPBU1", status);
    *status = 0;
    *kappa = 0.0;
    if (!valid_unknowns(n)) {
        *status = 2;
        return;
    }
    TracerState& s = tracer_state();
    std::array<double, max_unknowns> fv{};
    Jacobian base{}, moved{};
    std::array<double, max_variables> zp{};
    double* w = s.w.data();
    // The derivatives by the parameter go to column 0 and those by the unknowns start at column 1,
    // so base is one matrix of n rows and n + 1 columns that can be subtracted in a single loop.
    int32_t st = call_equations(cb, n, z, cells, 2, fv.data(), base.data() + n, base.data(), w);
    if (st > 0) {
        *status = 1000 + st;
        return;
    }
    // Outside the domain: no bound here; the start evaluation that follows tells it.
    if (st == -1)
        return;
    // A zero p[6] turns scaling off: the scales returned by the callback are replaced by ones.
    if (p[6] == 0.0)
        std::fill(w, w + 2 * n + 1, 1.0);
    double largest = 0.0;
    for (int32_t i = 0; i <= n; ++i) {
        const double d = p[3] * w[i];
        std::copy(z, z + n + 1, zp.begin());
        // Steps upward when the box allows it, otherwise downward; a variable whose box has no
        // room either way is left out of the estimate.
        if (z[i] + d <= box[2 * i + 1])
            zp[i] = z[i] + d;
        else if (z[i] - d >= box[2 * i])
            zp[i] = z[i] - d;
        else
            continue;
        // The moved point's scales go to a scratch copy, so that the differences are measured with
        // those of z.
        std::array<double, max_scales> wp{};
        std::copy(w, w + 2 * n + 1, wp.begin());
        st = call_equations(cb, n, zp.data(), cells, 2, fv.data(), moved.data() + n, moved.data(),
                            wp.data());
        if (st > 0) {
            *status = 1000 + st;
            return;
        }
        // A moved point outside the domain of the equations adds nothing to the estimate.
        if (st == -1)
            continue;
        for (int32_t e = 0; e < n * (n + 1); ++e)
            moved[e] = base[e] - moved[e];
        double norm = 0.0;
        if (matrix_norm(n + 1, n, w, moved.data(), &norm) != 0) {
            *status = 2;
            return;
        }
        largest = std::max(largest, norm / p[3]);
    }
    *kappa = factor * largest;
}

// Corrects to a point of the curve at a given parameter, which stays fixed. With the whole part of
// p[5] below 1, the block's present Jacobian serves the correction and is checked afterwards; at 1
// a new one is taken at the prediction, checked there and again after the correction; at 2 or more
// that last check is dropped. Code 1 asks for a shorter step, 3 reports near singularity and 11 a
// failed step.
void step_to_parameter(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                       const double* z, const double* p, double kappa, double divisor,
                       int32_t* count, double target, double radius, int32_t mode, double* znew,
                       double* block, double* w, int32_t* code, int32_t* status) {
    const db::StatusReport report("MPTRA0", status);
    *status = 0;
    *code = 0;
    if (!valid_unknowns(n)) {
        *status = 2;
        return;
    }
    static Point kept_point{};
    static Point prediction{};
    // A copy is needed because each evaluation writes over the block, while compare_jacobians
    // takes both the old Jacobian and the new one.
    static Jacobian kept{};
    std::array<int32_t, max_variables> clamps{};
    const int32_t v = n + 1;
    const double* tangent = block + block_tangent(n);
    double* jac = block + block_jacobian(n);
    // Predicts along the tangent, that is the unknowns' derivatives by the parameter. With z[0] =
    // 1, target = 1.2, an unknown at 3 and slope 0.5, the prediction is 3.1.
    prediction[0] = target;
    for (int32_t j = 1; j <= n; ++j)
        prediction[j] = z[v + j] + tangent[j - 1] * (target - z[0]);
    if (mode == 2)
        clamp_into(n, box, prediction.data());
    const int32_t jmode = whole_part(p[5]);
    int32_t sub = 0, st = 0;
    // The checks after a converged correction: a fresh block with its inverse, and the
    // Jacobian's variation between the kept point and the new one.
    const auto check_after = [&]() {
        // Evaluated at the corrected point, so after success the block already holds the tangent
        // and inverse from which the next step starts.
        evaluate_block(n, cells, cb, znew, p, 2, block, w, &sub, &st);
        if (st != 0) {
            *status = step_status(st);
            return;
        }
        if (sub == 2) {
            *code = 11;
            return;
        }
        int32_t flag = 0, vst = 0;
        compare_jacobians(n, w, kept_point.data(), kept.data(), znew, jac, kappa, divisor, count,
                          &flag, &vst);
        if (vst != 0) {
            *status = 2;
            return;
        }
        if (flag == 1)
            *code = 1;
        else if (sub == 1)
            *code = 3;
    };
    const auto run_corrector = [&]() {
        // The argument 1 names the fixed variable, counted from 1: the parameter. The corrector's
        // codes are then rewritten for the step, and only 0 lets the caller go on to check_after.
        correct(n, cells, box, cb, p, 1, prediction.data(), radius, kappa, divisor, count, block, w,
                znew, clamps.data(), code, &st);
        if (st != 0) {
            *status = step_status(st);
            return false;
        }
        if (*code == 4)
            *code = 11;
        else if (*code == 2)
            *code = 1; // stopped clamped: not a point of the curve
        return *code == 0;
    };
    if (jmode < 1) {
        if (p[5] == 0.0)
            std::copy(z, z + v, kept_point.begin());
        std::copy(jac, jac + n * v, kept.begin());
        if (run_corrector())
            check_after();
        return;
    }
    std::copy(jac, jac + n * v, kept.begin());
    evaluate_block(n, cells, cb, prediction.data(), p, 1, block, w, &sub, &st);
    if (st != 0) {
        *status = step_status(st);
        return;
    }
    if (sub == 2) {
        *code = 11;
        return;
    }
    int32_t flag = 0, vst = 0;
    compare_jacobians(n, w, z, kept.data(), prediction.data(), jac, kappa, divisor, count, &flag,
                      &vst);
    if (vst != 0) {
        *status = 2;
        return;
    }
    // A Jacobian that varies too much between z and the prediction rejects the step before any
    // correction is spent on it.
    if (flag == 1) {
        *code = 1;
        return;
    }
    if (sub == 1) {
        *code = 3;
        return;
    }
    // From here on, the check after the correction compares with the prediction and no longer with
    // z.
    std::copy(jac, jac + n * v, kept.begin());
    std::copy(prediction.begin(), prediction.begin() + v, kept_point.begin());
    if (run_corrector() && jmode < 2)
        check_after();
}

// Corrects to a point on a side of the box by fixing the variable expected to reach its border
// first. The unknowns with flag 1 compete with the parameter's own border. Success is code 2; code
// 1 asks for a shorter step, and code 4 says that a flagged unknown has no distance left to its
// border.
void step_to_border(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                    const double* z, const double* p, int32_t dir, double kappa, double divisor,
                    int32_t* count, int32_t* flags, double radius, double* znew, double* block,
                    double* w, int32_t* code, int32_t* status) {
    const db::StatusReport report("MPTRB0", status);
    *status = 0;
    *code = 0;
    if (!valid_unknowns(n)) {
        *status = 2;
        return;
    }
    const int32_t v = n + 1;
    const double* tangent = block + block_tangent(n);
    double* jac = block + block_jacobian(n);
    double delta = dir > 0 ? hi_of(box, 0) - z[0] : z[0] - lo_of(box, 0);
    int32_t k = 1;
    for (int32_t i = 1; i <= n; ++i) {
        if (flags[i] != 1)
            continue;
        const double tau = dir * tangent[i - 1];
        // An unknown not moving along the prediction never reaches its border.
        if (tau == 0.0)
            continue;
        const double border = tau > 0.0 ? hi_of(box, i) : lo_of(box, i);
        // Parameter distance to the unknown's border. With the parameter 1 away from its own
        // border, an unknown at 0.8, its bound 1 and slope 0.5, di = 0.2 / 0.5 = 0.4 wins, so
        // delta = 0.4 and k = 2.
        const double di = (border - z[v + i]) / tau;
        if (di <= 0.0) {
            *code = 4;
            return;
        }
        if (di < delta) {
            delta = di;
            k = i + 1;
        }
    }
    Point prediction{};
    prediction[0] = z[0] + dir * delta;
    // Distances came from the second copy of the values, while the prediction starts from the
    // first; the clamp keeps it inside the box when the two differ.
    for (int32_t i = 1; i <= n; ++i)
        prediction[i] =
            std::clamp(z[i] + tangent[i - 1] * dir * delta, lo_of(box, i), hi_of(box, i));
    if (whole_part(p[5]) >= 1) {
        Jacobian kept{};
        std::copy(jac, jac + n * v, kept.begin());
        int32_t sub = 0, st = 0;
        evaluate_block(n, cells, cb, prediction.data(), p, 0, block, w, &sub, &st);
        if (st != 0) {
            *status = step_status(st);
            return;
        }
        if (sub == 2) {
            *code = 11;
            return;
        }
        int32_t flag = 0, vst = 0;
        compare_jacobians(n, w, z, kept.data(), prediction.data(), jac, kappa, divisor, count,
                          &flag, &vst);
        if (vst != 0) {
            *status = 2;
            return;
        }
        if (flag == 1) {
            *code = 1;
            return;
        }
    }
    std::array<int32_t, max_variables> clamps{};
    Point start = prediction;
    int32_t fixed = k;
    // The loop ends because each further round turns one flag from 1 to 2, so a variable takes
    // over at most once. The corrected point of one round is the start of the next.
    while (true) {
        int32_t st = 0;
        correct(n, cells, box, cb, p, fixed, start.data(), radius, kappa, divisor, count, block, w,
                znew, clamps.data(), code, &st);
        if (st != 0) {
            *status = step_status(st);
            return;
        }
        if (*code == 4) {
            *code = 11;
            return;
        }
        if (*code == 0) {
            *code = 2;
            return;
        }
        if (*code != 2)
            return;
        // Ended clamped: a flagged variable that met its border takes the fixed role, once.
        int32_t found = 0;
        for (int32_t i = 0; i <= n && found == 0; ++i)
            if (i + 1 != fixed && flags[i] == 1 && clamps[i] > 0)
                found = i + 1;
        // No flagged variable accounts for the clamping, so the point is not accepted and the step
        // is rejected.
        if (found == 0) {
            *code = 1;
            return;
        }
        flags[found - 1] = 2;
        fixed = found;
        std::copy(znew, znew + v, start.begin());
    }
}

// Chooses the next step and has it corrected. The length follows from the box, the curvature bound
// and the norm of the inverse; a tube around the tangent then tells whether the curve can leave
// the box on the way. Codes: 0 a point inside, 2 a point on a border, 1 rejected, 3 near singular,
// 4 already at a border, 11 failed. A rejected attempt may have changed the block, so the caller
// must evaluate it again before retrying.
void step_control(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                  const double* z, const double* p, int32_t dir, double kappa, double factor,
                  int32_t* count, double* znew, double* block, double* w, int32_t* code,
                  int32_t* status) {
    const db::StatusReport report("MPSEM0", status);
    *status = 0;
    *code = 0;
    if (!valid_unknowns(n)) {
        *status = 2;
        return;
    }
    TracerState& s = tracer_state();
    const int32_t v = n + 1;
    const double* tangent = block + block_tangent(n);
    const double* jac = jacobian_of(n, block);
    const double* zu = z + v;
    double bw = 0.0;
    for (int32_t i = 0; i <= n; ++i)
        bw = std::max(bw, std::fabs(box[2 * i + 1] - box[2 * i]) / w[i]);
    // The inverse's norm with the equations' scales on its columns, the unknowns' on its rows.
    std::array<double, 2 * max_unknowns> wi{};
    for (int32_t j = 0; j < n; ++j) {
        wi[j] = w[v + j];
        wi[n + j] = w[1 + j];
    }
    double beta = 0.0;
    if (matrix_norm(n, n, wi.data(), block + block_inverse(n), &beta) != 0 ||
        !std::isfinite(beta)) {
        *status = 2;
        return;
    }
    // A large inverse means a nearly singular system. With p[2] = 1e-6 and p[1] = 1e-3, a norm
    // above 1000 stops the step.
    if (p[2] * beta > p[1]) {
        *code = 3;
        return;
    }
    // Speed of the curve per unit of parameter, taken as the largest scaled component; step / tn
    // turns a scaled length into a parameter distance.
    double tn = 1.0 / w[0];
    for (int32_t i = 1; i <= n; ++i)
        tn = std::max(tn, std::fabs(tangent[i - 1]) / w[i]);
    const double t0 = z[0];
    const double t_lo = lo_of(box, 0), t_hi = hi_of(box, 0);
    const double t_end = dir > 0 ? t_hi : t_lo;
    const auto limited = [&](double t) { return dir > 0 ? std::min(t, t_hi) : std::max(t, t_lo); };
    double step = bw;
    // With kappa = 2, beta = 1 and a box of scaled width 1, the step is min(1, 0.25), halved below
    // to 0.125. A zero kappa leaves half the box width.
    if (kappa * beta > 0.0)
        step = std::min(step, 1.0 / (2.0 * kappa * beta));
    step /= 2.0;

    double target = 0.0, radius = 0.0;
    int32_t mode = 1;
    // Below p[3] the tube is not examined and the fixed minimum step is tried instead.
    bool minimum = step < p[3];
    int32_t st = 0;
    if (!minimum) {
        // t_full ignores the box, t_new stops at the parameter's border, and rho is the part of
        // the step that is kept.
        const double t_full = t0 + dir * step / tn;
        const double t_new = limited(t_full);
        const double dt = t_new - t0;
        const double rho = dt / (t_full - t0);
        std::array<double, max_variables> margin{};
        double sigma = 0.0;
        bool inside = true;
        for (int32_t j = 1; j <= n; ++j) {
            // The margin is how far unknown j may lie outside the box: the move that changes an
            // equation by p[2] to first order, limited to p[1] by this starting value. With p[1] =
            // 1e-3, p[2] = 1e-6 and a largest derivative of 0.01 it is 1e-4; a column of zeros
            // gives 1e-3.
            double sensitivity = p[2] / p[1];
            for (int32_t k = 0; k < n; ++k)
                sensitivity = std::max(sensitivity, std::fabs(jac[k + n * j]));
            margin[j] = p[2] / sensitivity;
            sigma = std::max(sigma, margin[j] / w[j]);
            const double pj = zu[j] + tangent[j - 1] * dt;
            // Allowed departure of the curve from its tangent, growing with the square of the
            // distance: a quarter of the step at full length, a sixteenth when rho is 0.5, both
            // times the unknown's scale.
            const double dev = w[j] * 0.25 * step * rho * rho;
            // Written as a negated test so that a NaN counts as leaving the box.
            if (!(pj - dev >= lo_of(box, j) - margin[j] && pj + dev <= hi_of(box, j) + margin[j]))
                inside = false;
        }
        s.sigma = sigma;
        // The whole tube stays in the widened box, so the step can go to t_new. The radius given
        // to the corrector is twice the scaled length of the move along the tangent.
        if (inside) {
            target = t_new;
            radius = 2.0 * std::fabs(dt) * tn;
        } else {
            const double delta = std::fabs(t_full - t0);
            for (int32_t j = 1; j <= n; ++j) {
                // At distance s the edges of the tube are the tangent line plus and minus a s^2,
                // with a chosen so that the departure at delta is the full-length one.
                const double a = w[j] * 0.25 * step / (delta * delta);
                const double b = dir * tangent[j - 1];
                const double d_lo = zu[j] - lo_of(box, j) + margin[j];
                const double d_hi = zu[j] - hi_of(box, j) - margin[j];
                // The unknown is already on or beyond the widened border, so no exit distance can
                // be solved for; the caller crosses from the current point.
                if (d_lo <= 0.0 || d_hi >= 0.0) {
                    *code = 4;
                    return;
                }
                const double eps = 1e-12;
                double r1 = 0, r1b = 0, r2 = 0, r2b = 0, r3 = 0, r3b = 0, r4 = 0, r4b = 0;
                const double na = -a;
                // r1 and r2 are where the upper edge of the tube meets the lower and the upper
                // border, r3 and r4 the same for the lower edge.
                quadratic_roots(a, b, d_lo, eps, &r1, &r1b);
                quadratic_roots(a, b, d_hi, eps, &r2, &r2b);
                quadratic_roots(na, b, d_lo, eps, &r3, &r3b);
                quadratic_roots(na, b, d_hi, eps, &r4, &r4b);
                const auto in_closed = [&](double r) { return r >= 0.0 && r < delta; };
                const auto in_open = [&](double r) { return r > 0.0 && r < delta; };
                double e1 = delta, e2 = delta, e3 = delta;
                // The curve may leave from e1, where one edge touches a border; at e2 the other
                // edge has crossed as well, and from e3 the tube may be back. A value of delta
                // means no such event in the step. Ignoring the margin, an unknown at 0.9 with
                // bound 1, slope 1, unit scales and step 0.4 has a = 0.625, e1 = 0.094, e2 = 0.107
                // and e3 = 0.4.
                if (in_closed(r3) && (!in_closed(r2) || r3 < r2)) {
                    e1 = r3;
                    if (in_open(r1)) {
                        e2 = r1;
                        if (r1b > 0.0)
                            e3 = std::min(r1b, delta);
                    }
                } else if (in_closed(r2)) {
                    e1 = r2;
                    if (in_open(r4)) {
                        e2 = r4;
                        if (r4b > 0.0)
                            e3 = std::min(r4b, delta);
                    }
                }
                double* exit = s.events.data() + 3 * 2 * (j - 1);
                exit[0] = e1;
                exit[1] = e2;
                exit[2] = j;
                // The second record, from the possible return to the end of the step, carries
                // index 0: it can lengthen the merged interval but flags no unknown.
                exit[3] = e3;
                exit[4] = delta;
                exit[5] = 0.0;
            }
            const int32_t records = 2 * n, width = 3, key = 1;
            // The merging below relies on records that rise by their first number, the start of
            // the interval.
            vsheld(&records, &width, s.events.data(), &key);
            double c = s.events[1];
            std::array<int32_t, max_variables> flags{};
            flags[0] = 1;
            const auto flag_record = [&](int32_t r) {
                const int32_t j = static_cast<int32_t>(s.events[3 * r + 2]);
                if (j >= 1 && j <= n)
                    flags[j] = 1;
            };
            flag_record(0);
            // Merges overlapping intervals into one that ends at c. With 0.09 to 0.11 and 0.10 to
            // 0.15, c becomes 0.15 and both unknowns are flagged, while a record starting at 0.4
            // is left out.
            for (int32_t r = 1; r < records && s.events[3 * r] <= c; ++r) {
                c = std::max(c, s.events[3 * r + 1]);
                flag_record(r);
            }
            // The merged interval closes within the step, so there the whole tube of a flagged
            // unknown is past its border, and the border itself becomes the goal.
            if (c < delta) {
                radius = 2.0 * tn * c + (sigma > 0.0 ? sigma : 0.0);
                step_to_border(n, cells, box, cb, z, p, dir, kappa, factor, count, flags.data(),
                               radius, znew, block, w, code, &st);
                if (st != 0)
                    *status = st == 1 ? 1 : step_status(st);
                return;
            }
            // No crossing is certain within the step, so it goes only as far as the first possible
            // one, where the tube still fits.
            const double e = s.events[0];
            target = t0 + dir * e;
            radius = 2.0 * tn * e;
            minimum = tn * e < p[3];
        }
        if (!minimum) {
            // The curve may run outside the box by the margin, so the prediction is clamped (mode
            // 2) and the radius grows by the same amount.
            if (s.sigma > 0.0) {
                mode = 2;
                radius += s.sigma;
            }
        }
    }
    // The shortest step tried, p[3] in scaled length. When the tube was not examined, sigma is the
    // value left by an earlier step.
    if (minimum) {
        target = limited(t0 + dir * p[3] / tn);
        radius = 2.0 * p[3] + (s.sigma > 0.0 ? 2.0 * s.sigma : 0.0);
        mode = 2;
    }
    step_to_parameter(n, cells, box, cb, z, p, kappa, factor, count, target, radius, mode, znew,
                      block, w, code, &st);
    if (st != 0) {
        *status = st == 1 ? 1 : step_status(st);
        return;
    }
    // Stopping within half of p[0] of the parameter's border counts as reaching it. This is
    // tighter than the p[0] with which continue_across looks for borders, so it can find this one.
    if (*code == 0 && std::fabs(target - t_end) / w[0] < p[0] / 2.0)
        *code = 2;
}

// Finds the cells in which the curve goes on from a point on the border of its box. Each open
// combination of moves is evaluated at the border values and kept when the tangent there does not
// point back. One match sets next and next_cells; none ends the direction with code 1. A second
// match gives code 3 with done still 0, so the trace goes on with the first one found.
void continue_across(int32_t n, const int32_t* lists, const int32_t* cells, const double* box,
                     qrk_equation_callback cb, const double* z, double* w, const double* p,
                     int32_t dir, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
                     int32_t* marks, int32_t* status) {
    const db::StatusReport report("MPDPI2", status);
    *status = 0;
    *done = 0;
    *code = 0;
    if (!valid_unknowns(n)) {
        *status = 3;
        return;
    }
    std::fill(marks, marks + n + 1, 0);
    Borders b;
    set_borders(n, box, z, w, p[0], b);
    if (!b.any) {
        *status = 3;
        return;
    }
    // Only the parameter's border ahead counts; passing the one behind would send the trace back.
    if (dir > 0)
        b.lower[0] = false;
    else
        b.upper[0] = false;
    if (mark_list_ends(n, lists, cells, b) != 0) {
        *status = 1;
        return;
    }
    for (int32_t i = 0; i <= n; ++i)
        marks[i] = b.end_lower[i] || b.end_upper[i] ? 1 : 0;
    if (b.end_lower[0] || b.end_upper[0]) {
        *done = 1;
        return;
    }
    Options o;
    o.n = n;
    o.count[0] = 1;
    // The parameter gets a single move: on the border ahead it has to pass, and staying is not
    // offered.
    o.move[0][0] = b.lower[0] ? -1 : b.upper[0] ? 1 : 0;
    for (int32_t i = 1; i <= n; ++i)
        o.standard(i, b);
    // When the parameter stays, one combination is the point itself and is not counted. With a
    // single unknown, on its upper side and not at the list's end, 2 - 1 = 1 combination remains.
    if (o.combinations() - (o.move[0][0] == 0 ? 1 : 0) < 1) {
        *done = 1;
        return;
    }
    TracerState& s = tracer_state();
    std::array<double, max_variables> values{};
    Cells trial{};
    bool found = false;
    do {
        // In a do-while loop, continue goes to the condition, so the odometer still advances.
        if (!o.changes())
            continue;
        o.apply(box, z, cells, values.data(), trial.data());
        int32_t sub = 0, st = 0;
        evaluate_block(n, trial.data(), cb, values.data(), p, 1, s.crossing_block.data(), w, &sub,
                       &st);
        if (st != 0) {
            *status = st >= 1000 ? st : 2;
            return;
        }
        if (sub != 0)
            continue;
        bool admissible = true;
        // With dir = 1, a tangent of 0.3 and a move of -1 give -0.3: the curve would run back out
        // of the new cell. A zero tangent or a variable that stays passes the test.
        for (int32_t j = 1; j <= n; ++j)
            if (dir * s.crossing_block[j - 1] * o.move[j][o.index[j]] < 0.0)
                admissible = false;
        if (!admissible)
            continue;
        if (found) {
            *code = 3;
            return;
        }
        found = true;
        std::copy(values.begin(), values.begin() + n + 1, next);
        if (write_cells(n, trial.data(), next_cells) != 0) {
            *status = 2;
            return;
        }
    } while (o.advance());
    if (!found) {
        *done = 1;
        *code = 1;
    }
}

// Looks for a start in the cells around a point that lies on a border. Unlike continue_across it
// knows no direction and tests no tangent: the first neighbour in which correct_start gives code 0
// is taken, and flag 1 means that none did. The trials share znew, so it counts only when flag is
// 0.
void neighbour_start(int32_t n, const int32_t* lists, const int32_t* cells, const double* box,
                     qrk_equation_callback cb, const double* z, const double* w, const double* p,
                     int32_t* flag, int32_t* new_cells, double* znew, int32_t* status) {
    const db::StatusReport report("MPDPI1", status);
    *status = 0;
    *flag = 0;
    if (!valid_unknowns(n)) {
        *status = 3;
        return;
    }
    double tiny = 0.0;
    aovur8(&tiny);
    // The scales are divisors in set_borders, so tiny ones are refused; the negated test turns NaN
    // away as well.
    for (int32_t i = 0; i <= 2 * n; ++i)
        if (!(w[i] >= 100.0 * tiny)) {
            *status = 3;
            return;
        }
    Borders b;
    set_borders(n, box, z, w, p[0], b);
    if (!b.any) {
        *status = 3;
        return;
    }
    if (mark_list_ends(n, lists, cells, b) != 0) {
        *status = 1;
        return;
    }
    Options o;
    o.n = n;
    for (int32_t i = 0; i <= n; ++i)
        o.standard(i, b);
    if (o.combinations() - 1 < 1) {
        *flag = 1;
        return;
    }
    std::array<double, max_variables> values{};
    std::array<double, max_unknowns> tangent{};
    Cells trial{};
    Box trial_box{};
    do {
        if (!o.changes())
            continue;
        o.apply(box, z, cells, values.data(), trial.data());
        // Each trial is corrected within the box of its own cells, not within the one passed in.
        if (read_box(n, lists, trial.data(), trial_box.data()) != 0) {
            *status = 3;
            return;
        }
        int32_t label = 0;
        if (write_cells(n, trial.data(), &label) != 0) {
            *status = 2;
            return;
        }
        int32_t code = 0, st = 0;
        correct_start(n, trial_box.data(), label, cb, values.data(), p, znew, tangent.data(), &code,
                      &st);
        if (st != 0) {
            *status = st >= 1000 ? st : 2;
            return;
        }
        if (code == 0) {
            *new_cells = label;
            return;
        }
    } while (o.advance());
    *flag = 1;
}

namespace {

// One piece's result beside the stored record, for the tracer.
struct PieceResult {
    double tend = 0.0;
    int32_t piece = 0;
    int32_t done = 0;
    int32_t next_cells = 0;
    Point next{};
    int32_t code = 0;
    std::array<int32_t, max_variables> marks{};
    // 0 means that nothing was recorded and ends the direction in trace_branch; 1 is a piece too
    // short to be listed.
    int32_t points = 0;
};

// Copies the first count records of a store, in reverse when asked, into the store itself.
int32_t keep_records(int32_t handle, int32_t length, int32_t count, bool reverse) {
    // The records are read in full first, because they are written back to the store that is
    // emptied in between. A backward trace is reversed here, so that stored parameters rise: 3, 2,
    // 1 becomes 1, 2, 3.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(length) * count);
    for (int32_t r = 1; r <= count; ++r) {
        int32_t st = 0;
        qgmbre(&handle, &r, &length, bytes.data() + static_cast<std::size_t>(length) * (r - 1),
               &st);
        if (st != 0)
            return st;
    }
    // Emptying the store also drops the records beyond count, which a shortened piece no longer
    // owns.
    int32_t st = 0;
    qgmuvs(&handle, &st);
    if (st != 0)
        return st;
    for (int32_t r = 1; r <= count; ++r) {
        const int32_t from = reverse ? count - r : r - 1;
        qgmbwd(&handle, bytes.data() + static_cast<std::size_t>(length) * from, &length, &r, &st);
        if (st != 0)
            return st;
    }
    return 0;
}

} // namespace

// The piece; points gets the number of points stored in it.
void trace_piece(int32_t n, const int32_t* lists, int32_t cells_label, qrk_equation_callback cb,
                 const double* z0, const double* p, int32_t dir, int32_t* mono, double* tend,
                 int32_t* piece, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
                 int32_t* marks, int32_t* points, int32_t* status) {
    // Status reports errors, code tells why the piece ended, and done tells whether the direction
    // ends with it. Codes set here: 2 near singular, 4 singular start, 5 a monotone unknown
    // turned, 11 a failed step; 1 and 3 come from continue_across.
    const db::StatusReport report("MPPBU3", status);
    *status = 0;
    *code = 0;
    *done = 0;
    *piece = 0;
    *points = 0;
    if (!valid_unknowns(n)) {
        *status = 3;
        return;
    }
    std::fill(marks, marks + n + 1, 0);
    const int32_t v = n + 1;
    // Two parallel stores, 8 bytes for a parameter and 4 for a point label; the same rank n_points
    // in both belongs to one point.
    db::TempRecordStore times(8, 2000), labels(4, 2000);
    if (times.status() != 0 || labels.status() != 0) {
        *status = 2;
        return;
    }
    Cells cells{};
    Box box{};
    if (read_cells(cells_label, n, cells.data()) != 0 ||
        read_box(n, lists, cells.data(), box.data()) != 0) {
        *status = 3;
        return;
    }
    TracerState& s = tracer_state();
    double* w = s.w.data();
    double* block = s.block.data();
    std::fill(w, w + 2 * n + 1, 1.0);
    double kappa = 0.0;
    int32_t st = 0;
    // Gives the starting kappa, already raised by growth; the loop below then adapts it to
    // accepted and rejected steps.
    curvature_bound(n, cells.data(), box.data(), cb, z0, p, growth, &kappa, &st);
    if (st != 0) {
        *status = st >= 1000 ? st : 2;
        return;
    }
    int32_t count = 0, n_points = 1, sub = 0;
    evaluate_block(n, cells.data(), cb, z0, p, 2, block, w, &sub, &st);
    if (st != 0) {
        *status = st >= 1000 ? st : 2;
        return;
    }
    if (sub != 0) {
        *code = 4;
        return;
    }
    const int32_t time_store = *times.handle(), label_store = *labels.handle();
    const double* tangent = block + block_tangent(n);
    // Records a point as record n_points; false when a monotone unknown turned (not recorded).
    bool failed = false;
    const auto record = [&](const double* z) {
        // mono[j] is 1 while the sense of unknown j is open, and its first non-zero derivative
        // sets 2 or -2. A later derivative of the other sign stops the piece: 2 * -0.1 is
        // negative. The array belongs to the caller, so a sense found in one piece also binds the
        // pieces traced after it, in both directions.
        for (int32_t j = 0; j < n; ++j)
            if (mono[j] == 1 && tangent[j] != 0.0)
                mono[j] = tangent[j] > 0.0 ? 2 : -2;
        for (int32_t j = 0; j < n; ++j)
            if ((mono[j] == 2 || mono[j] == -2) && mono[j] * tangent[j] < 0.0) {
                // The point that turned is not stored, so the count goes back to the last one
                // written, which is 0 when the start itself turned.
                n_points -= 1;
                *done = 1;
                *code = 5;
                return false;
            }
        // A point is stored as its n unknowns followed by their n derivatives by the parameter;
        // the parameter itself goes to the other store.
        Point pt{};
        std::copy(z + 1, z + v, pt.begin());
        std::copy(tangent, tangent + n, pt.begin() + n);
        const int32_t length = 2 * n;
        int32_t label = 0, wst = 0;
        vwrept(&length, pt.data(), &label, &wst);
        const int32_t eight = 8, four = 4;
        if (wst == 0)
            qgmbwd(&time_store, &z[0], &eight, &n_points, &wst);
        if (wst == 0)
            qgmbwd(&label_store, &label, &four, &n_points, &wst);
        if (wst != 0) {
            *status = 2;
            failed = true;
            return false;
        }
        return true;
    };
    Point zc{}, zn{};
    std::copy(z0, z0 + 2 * v, zc.begin());
    int32_t rejections = 0;
    bool cross = false;
    if (record(zc.data())) {
        while (true) {
            int32_t outcome = 0;
            step_control(n, cells.data(), box.data(), cb, zc.data(), p, dir, kappa, growth, &count,
                         zn.data(), block, w, &outcome, &st);
            if (st != 0) {
                *status = st >= 1000 ? st : 2;
                return;
            }
            // After more than 20 points a near-singular stop is taken as an ordinary end: the last
            // point is dropped and code stays 0. With 20 or fewer the branch further down reports
            // code 2.
            if (outcome == 3 && n_points > 20) {
                rt::ListLine(rt::standard_output_unit)
                    << "modif MPPBU3 : on a " << n_points << " points, et icd =" << outcome;
                n_points -= 1;
                *done = 1;
                break;
            }
            if (outcome == 0 || outcome == 2) {
                if (++n_points > max_piece_points) {
                    // The point just found is not stored, but the piece is still written from
                    // those before it.
                    n_points = max_piece_points;
                    *done = 1;
                    *status = -4;
                    break;
                }
                // Below 2 in P6 a border step corrects without a new Jacobian: the block still
                // holds the tangent of the step's start (or of its prediction).
                if (outcome == 2 && whole_part(p[5]) < 2) {
                    evaluate_block(n, cells.data(), cb, zn.data(), p, 1, block, w, &sub, &st);
                    if (st != 0) {
                        *status = st >= 1000 ? st : 2;
                        return;
                    }
                    if (sub == 2) {
                        n_points -= 1;
                        *done = 1;
                        *code = 11;
                        break;
                    }
                }
                // A turned unknown and a failed write both stop here; the variable failed tells
                // them apart after the loop.
                if (!record(zn.data()))
                    break;
                if (outcome == 2) {
                    cross = true;
                    break;
                }
                zc = zn;
                // The comparisons and the corrector are handed count; once it is above 2, kappa is
                // lowered so that the following steps can be longer.
                if (count > 2) {
                    kappa /= growth;
                    count = 0;
                }
                rejections = 0;
                continue;
            }
            if (outcome == 1) {
                if (++rejections > max_rejections) {
                    *status = 1;
                    return;
                }
                count = 0;
                // The floor keeps a zero kappa from staying zero: it becomes 1.6e-9, and further
                // rejections raise it from there.
                kappa = growth * std::max(kappa, 1e-9);
                int32_t ignored = 0, ist = 0;
                // The rejected attempt may have overwritten the block, and step_control reads the
                // tangent, Jacobian and inverse of zc from it.
                evaluate_block(n, cells.data(), cb, zc.data(), p, 1, block, w, &ignored, &ist);
                continue;
            }
            if (outcome == 3) {
                *done = 1;
                *code = 2;
                break;
            }
            if (outcome == 4) {
                // No step was possible, so the crossing is made from the last stored point and the
                // piece gains none.
                zn = zc;
                cross = true;
                break;
            }
            *done = 1;
            *code = 11;
            break;
        }
    }
    if (failed)
        return;
    if (cross) {
        continue_across(n, lists, cells.data(), box.data(), cb, zn.data(), w, p, dir, done,
                        next_cells, next, code, marks, &st);
        if (st != 0) {
            *status = st >= 1000 ? st : 2;
            return;
        }
    }
    if (n_points == 0) {
        // The start point itself broke monotonicity: no piece.
        *tend = z0[0];
        return;
    }
    const int32_t eight = 8, four = 4, one = 1;
    double t_first = 0.0, t_last = 0.0;
    int32_t rst = 0;
    qgmbre(&time_store, &one, &eight, &t_first, &rst);
    if (rst == 0)
        qgmbre(&time_store, &n_points, &eight, &t_last, &rst);
    if (rst != 0) {
        *status = 2;
        return;
    }
    // A piece shorter than p[0] in scaled parameter keeps only one point, which makes trace_branch
    // leave it out while still following its next cells.
    if (n_points > 1 && std::fabs(t_last - t_first) / w[0] < p[0])
        n_points = 1;
    *tend = *done == 1 ? t_last : next[0];
    if (keep_records(time_store, eight, n_points, dir < 0) != 0 ||
        keep_records(label_store, four, n_points, dir < 0) != 0) {
        *status = 2;
        return;
    }
    std::array<int32_t, 2> stores{time_store, label_store}, lists_out{};
    int32_t wst = 0;
    // Parameters become constituent 1 of the piece and points constituent 2, the order on which
    // read_piece relies.
    slpstr(&one, &stores[0], &lists_out[0], &wst);
    if (wst == 0)
        slssor(&one, &stores[1], &lists_out[1], &wst);
    const int32_t two = 2;
    int32_t label = 0;
    if (wst == 0)
        vwrlst(&two, lists_out.data(), &label, &wst);
    if (wst != 0) {
        *status = 2;
        return;
    }
    *piece = label;
    *points = n_points;
    // The bitwise or evaluates both sides, so the second store is closed even when closing the
    // first one fails.
    const int32_t closed = times.close() | labels.close();
    if (closed != 0 && *status == 0)
        *status = 2;
}

namespace {

// An entry of one direction's list.
struct Entry {
    // Parameter at the end of the piece that lies away from the start point.
    double tend;
    int32_t cells;
    int32_t piece;
};

// The parameters and point labels of a stored piece.
int32_t read_piece(int32_t piece, std::vector<double>& t, std::vector<int32_t>& points) {
    std::array<int32_t, 2> parts{};
    int32_t count = 0;
    // An empty piece is an error here; join_pieces expresses a missing one by label 0 and does not
    // read it.
    if (pile::read_constituents(piece, 1, 2, parts.data()) != 0 ||
        pile::read_int(parts[0], "NBR_PARAM", &count) != 0 || count < 1)
        return 2;
    t.resize(static_cast<std::size_t>(count));
    points.resize(static_cast<std::size_t>(count));
    if (pile::read_parameters(parts[0], 1, count, t.data()) != 0 ||
        pile::read_constituents(parts[1], 1, count, points.data()) != 0)
        return 2;
    return 0;
}

// The piece made of the backward first piece's points and the forward one's after the shared
// start point (either may hold none).
int32_t join_pieces(int32_t backward, int32_t forward, int32_t* joined) {
    std::vector<double> tb, tf;
    std::vector<int32_t> pb, pf;
    if (backward != 0 && read_piece(backward, tb, pb) != 0)
        return 2;
    if (forward != 0 && read_piece(forward, tf, pf) != 0)
        return 2;
    // Both pieces hold the start point, so the forward copy is dropped: 3 and 4 points join into
    // 6. Backward pieces are stored rising towards the start, so the joined parameters rise
    // throughout.
    const std::size_t skip = tb.empty() || tf.empty() ? 0 : 1;
    tb.insert(tb.end(), tf.begin() + static_cast<std::ptrdiff_t>(skip), tf.end());
    pb.insert(pb.end(), pf.begin() + static_cast<std::ptrdiff_t>(skip), pf.end());
    const int32_t count = static_cast<int32_t>(tb.size()), two = 2;
    std::array<int32_t, 2> parts{};
    int32_t st = 0;
    vwrlpr(&count, tb.data(), &parts[0], &st);
    if (st == 0)
        vwrlst(&count, pb.data(), &parts[1], &st);
    if (st == 0)
        vwrlst(&two, parts.data(), joined, &st);
    return st == 0 ? 0 : 2;
}

// Puts the end codes of the two directions in different decimal places, so that they can be
// summed. A backward end with 2 and a forward end with 11 give 20000 + 6 = 20006. An ambiguous
// crossing adds 10 in either direction, and the remaining codes add nothing.
int32_t direction_code(int32_t dir, int32_t c) {
    if (c == 3)
        return 10;
    if (c == 1 || c == 2 || c == 5)
        return dir < 0 ? 10000 * c : c;
    if (c == 11)
        return dir < 0 ? 60000 : 6;
    return 0;
}

// Traces the first piece backward and then forward, joins the two at the start point, carries on
// in each direction and writes the lists of breaks, cells and pieces, with one break more than
// pieces. Negative results are outcomes, not failures: -1 no start found on the curve, -2 no
// piece, -4 a piece cut at its point limit with the lists still written.
int32_t trace_branch(int32_t n, const int32_t* lists, qrk_equation_callback cb, double* z0,
                     const double* tol, int32_t* mono, int32_t* breaks_out, int32_t* cells_out,
                     int32_t* pieces_out, int32_t* endcode, int32_t* marks) {
    std::array<double, 7> p{};
    if (!build_parameters(tol, n, true, p.data()))
        return 3;
    const int32_t v = n + 1;
    Cells cells{};
    Box box{};
    const double zero = 0.0;
    for (int32_t i = 0; i < v; ++i) {
        int32_t st = 0;
        // The caller's start values choose the cells before any correction is made.
        splpin(&lists[i], &z0[i], &zero, &cells[i], &st);
        if (st != 0)
            return 3;
    }
    if (read_box(n, lists, cells.data(), box.data()) != 0)
        return 3;
    int32_t cells_label = 0;
    if (write_cells(n, cells.data(), &cells_label) != 0)
        return 3;
    Point start{};
    std::array<double, max_unknowns> tangent{};
    int32_t code = 0, st = 0;
    correct_start(n, box.data(), cells_label, cb, z0, p.data(), start.data(), tangent.data(), &code,
                  &st);
    if (st != 0)
        return st >= 1000 ? st : st == 1 ? 1 : 2;
    if (code == 1 || code == 3 || code == 4)
        return -1;
    // neighbour_start needs the scales at the start, which correct_start does not hand back, so
    // the equations are evaluated once more to obtain them.
    if (code == 2) {
        TracerState& s = tracer_state();
        std::array<double, max_unknowns> fv{};
        Jacobian jx{};
        std::array<double, max_unknowns> ft{};
        double* w = s.w.data();
        std::fill(w, w + 2 * n + 1, 1.0);
        if (call_equations(cb, n, start.data(), cells.data(), 0, fv.data(), jx.data(), ft.data(),
                           w) > 0)
            return 1;
        if (p[6] == 0.0)
            std::fill(w, w + 2 * n + 1, 1.0);
        int32_t flag = 0, label = 0;
        Point moved{};
        neighbour_start(n, lists, cells.data(), box.data(), cb, start.data(), w, p.data(), &flag,
                        &label, moved.data(), &st);
        if (st != 0)
            return st >= 1000 ? st : 1;
        if (flag != 0)
            return -1;
        start = moved;
        cells_label = label;
    }
    int32_t status = 0;
    PieceResult r;
    int32_t current_cells = 0;
    // Traces one piece from (from, from_cells); an error status ends the whole trace.
    const auto trace = [&](const Point& from, int32_t from_cells, int32_t dir) {
        int32_t pst = 0;
        r = PieceResult{};
        current_cells = from_cells;
        trace_piece(n, lists, from_cells, cb, from.data(), p.data(), dir, mono, &r.tend, &r.piece,
                    &r.done, &r.next_cells, r.next.data(), &r.code, r.marks.data(), &r.points,
                    &pst);
        if (pst > 0)
            return pst;
        // Not fatal: the shortened piece was stored, and the lists are still built.
        if (pst == -4)
            status = -4;
        *endcode += direction_code(dir, r.code);
        // A later piece overwrites the marks of its direction, so those of the last one traced
        // remain. The first n + 1 entries belong to the backward direction, the next n + 1 to the
        // forward one.
        std::copy(r.marks.begin(), r.marks.begin() + v, marks + (dir < 0 ? 0 : v));
        // continue_across fills only the first n + 1 values, while step_control measures border
        // distances on the second copy.
        std::copy(r.next.begin(), r.next.begin() + v, r.next.begin() + v);
        return 0;
    };
    std::vector<Entry> backward, forward;
    if (const int32_t e = trace(start, cells_label, -1); e != 0)
        return e;
    // Copied because the next call of trace resets r.
    const PieceResult first_back = r;
    if (const int32_t e = trace(start, cells_label, 1); e != 0)
        return e;
    const PieceResult first_fore = r;
    const int32_t nb = first_back.points, nf = first_fore.points;
    // The shared start point counts once, as in join_pieces; fewer than 2 points make no piece.
    const int32_t joined_count = nb > 0 && nf > 0 ? nb + nf - 1 : nb + nf;
    const bool joined_made = joined_count >= 2;
    if (joined_made) {
        int32_t joined = 0;
        if (join_pieces(nb > 0 ? first_back.piece : 0, nf > 0 ? first_fore.piece : 0, &joined) != 0)
            return 2;
        backward.push_back({first_back.tend, cells_label, joined});
        forward.push_back({first_fore.tend, cells_label, joined});
    }
    // Each direction goes on from its first piece while the branch has not ended there; a
    // piece that wrote no record (singular start, monotonicity broken at once) ends it. A piece
    // of one point (a corner left at once, when the crossing kept a cell the branch only
    // touches) is dropped and the direction goes on from its next cells, both ways alike.
    for (const int32_t dir : {-1, 1}) {
        PieceResult last = dir < 0 ? first_back : first_fore;
        std::vector<Entry>& list = dir < 0 ? backward : forward;
        int32_t traced = 1;
        while (last.done == 0 && last.piece != 0) {
            if (++traced > max_pieces)
                return 4;
            if (const int32_t e = trace(last.next, last.next_cells, dir); e != 0)
                return e;
            if (r.points >= 2)
                list.push_back({r.tend, current_cells, r.piece});
            else if (r.points == 0)
                break;
            last = r;
        }
    }
    // The joined piece heads both lists and is listed once; without it the backward pieces
    // end and the forward ones begin at the start point, which is then a break of its own.
    std::vector<double> breaks;
    std::vector<int32_t> cells_list, pieces_list;
    // Backward entries are listed from the farthest one to the start, so that the breaks rise.
    // With the joined piece J, one more piece B backward and one more F forward, the breaks are
    // the ends of B, J backward, J forward and F, for the pieces B, J, F.
    for (std::size_t k = backward.size(); k-- > 0;) {
        breaks.push_back(backward[k].tend);
        cells_list.push_back(backward[k].cells);
        pieces_list.push_back(backward[k].piece);
    }
    if (!joined_made)
        breaks.push_back(start[0]);
    for (std::size_t k = 0; k < forward.size(); ++k) {
        breaks.push_back(forward[k].tend);
        if (k > 0 || !joined_made) {
            cells_list.push_back(forward[k].cells);
            pieces_list.push_back(forward[k].piece);
        }
    }
    if (pieces_list.empty())
        return -2;
    const int32_t nbreaks = static_cast<int32_t>(breaks.size());
    const int32_t npieces = nbreaks - 1;
    int32_t brk = 0, cel = 0, pcs = 0, wst = 0;
    vwrlpr(&nbreaks, breaks.data(), &brk, &wst);
    if (wst == 0)
        vwrlst(&npieces, cells_list.data(), &cel, &wst);
    if (wst == 0)
        vwrlst(&npieces, pieces_list.data(), &pcs, &wst);
    if (wst != 0)
        return 2;
    *breaks_out = brk;
    *cells_out = cel;
    *pieces_out = pcs;
    return status;
}

// The common entry of the exported routines: the barrier, and the refusal of a bad unknown
// count or of a call from inside the callback with the routine's invalid-call status.
template <typename Body>
void entry(std::string_view name, int32_t* status, int32_t invalid, int32_t n,
           Body&& body) noexcept {
    rt::guard_status(name, status, invalid, [&] {
        // The unknown count bounds the loops over fixed-size arrays, so it is checked before body
        // touches them.
        if (!valid_unknowns(n) || inside_callback()) {
            *status = invalid;
            db::report(name, invalid);
            return;
        }
        const db::RoutineTrace trace(name);
        body();
    });
}

} // namespace
} // namespace qrk::distance

using namespace qrk;
using namespace qrk::distance;

extern "C" {

void mppbg2(const int32_t* n, const int32_t* lists, qrk_equation_callback cb, double* z0,
            const double* tol, int32_t* mono, int32_t* breaks, int32_t* cells, int32_t* pieces,
            int32_t* endcode, int32_t* marks, int32_t* status) {
    // Cleared ahead of the barrier, so that a refused call leaves no old labels behind. The marks
    // are cleared only inside, because their length depends on n, which entry checks first.
    if (breaks && cells && pieces && endcode)
        *breaks = *cells = *pieces = *endcode = 0;
    entry("MPPBG2", status, 3, *n, [&] {
        const db::StatusReport report("MPPBG2", status);
        *status = 0;
        std::fill(marks, marks + 2 * (*n + 1), 0);
        *status = trace_branch(*n, lists, cb, z0, tol, mono, breaks, cells, pieces, endcode, marks);
        if (*status == -1)
            *endcode = 0;
    });
}

// The number of points is not handed out here, so a caller may receive a piece that holds a single
// point.
void mppbu3(const int32_t* n, const int32_t* lists, const int32_t* cells, qrk_equation_callback cb,
            const double* z0, const double* p, const int32_t* dir, int32_t* mono, double* tend,
            int32_t* piece, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
            int32_t* marks, int32_t* status) {
    entry("MPPBU3", status, 3, *n, [&] {
        int32_t points = 0;
        trace_piece(*n, lists, *cells, cb, z0, p, *dir, mono, tend, piece, done, next_cells, next,
                    code, marks, &points, status);
    });
}

// Takes the cell numbers as an array, while mppbu3 takes the label of a stored cell list.
void mppbu1(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const double* factor, double* kappa,
            int32_t* status) {
    entry("MPPBU1", status, 2, *n,
          [&] { curvature_bound(*n, cells, box, cb, z, p, *factor, kappa, status); });
}

// On entry block and w must describe z: its tangent, Jacobian and inverse are read before the step
// replaces them.
void mpsem0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const int32_t* dir, const double* kappa,
            const double* factor, int32_t* count, double* znew, double* block, double* w,
            int32_t* code, int32_t* status) {
    entry("MPSEM0", status, 2, *n, [&] {
        step_control(*n, cells, box, cb, z, p, *dir, *kappa, *factor, count, znew, block, w, code,
                     status);
    });
}

// There is no status argument, so an equation without a usable root shows only as -1 in both
// results.
void mpsem2(const double* a, const double* b, const double* c, const double* eps, double* r1,
            double* r2) {
    rt::guard_void("MPSEM2", 1, [&] {
        const db::RoutineTrace trace("MPSEM2");
        quadratic_roots(*a, *b, *c, *eps, r1, r2);
    });
}

void mptra0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const double* kappa, const double* divisor,
            int32_t* count, const double* target, const double* radius, const int32_t* mode,
            double* znew, double* block, double* w, int32_t* code, int32_t* status) {
    entry("MPTRA0", status, 2, *n, [&] {
        step_to_parameter(*n, cells, box, cb, z, p, *kappa, *divisor, count, *target, *radius,
                          *mode, znew, block, w, code, status);
    });
}

// flags is read and written: an entry of 1 whose variable takes over the fixed role comes back as
// 2.
void mptrb0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const int32_t* dir, const double* kappa,
            const double* divisor, int32_t* count, int32_t* flags, const double* radius,
            double* znew, double* block, double* w, int32_t* code, int32_t* status) {
    entry("MPTRB0", status, 2, *n, [&] {
        step_to_border(*n, cells, box, cb, z, p, *dir, *kappa, *divisor, count, flags, *radius,
                       znew, block, w, code, status);
    });
}

void mpdpi2(const int32_t* n, const int32_t* lists, const int32_t* cells, const double* box,
            qrk_equation_callback cb, const double* z, double* w, const double* p,
            const int32_t* dir, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
            int32_t* marks, int32_t* status) {
    entry("MPDPI2", status, 3, *n, [&] {
        continue_across(*n, lists, cells, box, cb, z, w, p, *dir, done, next_cells, next, code,
                        marks, status);
    });
}

// z must lie on a border of box within p[0] in scaled distance; otherwise the status is 3.
void mpdpi1(const int32_t* n, const int32_t* lists, const int32_t* cells, const double* box,
            qrk_equation_callback cb, const double* z, const double* w, const double* p,
            int32_t* flag, int32_t* new_cells, double* znew, int32_t* status) {
    entry("MPDPI1", status, 3, *n, [&] {
        neighbour_start(*n, lists, cells, box, cb, z, w, p, flag, new_cells, znew, status);
    });
}
}
