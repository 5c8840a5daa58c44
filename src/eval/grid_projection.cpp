// Newton projection of a space point onto a grid surface.
#include "eval/grid_projection.h"

#include <array>
#include <string_view>

#include "eval/grid_eval.h"
#include "eval/memo_registry.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::eval {
namespace {

// Finds the foot of a point on a grid surface by Newton steps on half the squared distance, in the
// grid's global (u, v). mnewtx wraps project, which first makes the grid memo hold the wanted
// grid, then at each step evaluates the surface with its derivatives through mpogr3, solves a 2 by
// 2 system and clamps the new (u, v) to the parameter box. The iterate reached by the shortest
// step so far is kept, and the exits after convergence, divergence or the last step evaluate the
// point again there.
constexpr std::string_view name = "MNEWTX";
constexpr int32_t most_steps = 21;
constexpr double singular_threshold = 0.0001;
constexpr double no_step = 1e30;
// Compared with squared lengths, so a step counts as diverging when it is about 3.16 times as long
// as the shortest one.
constexpr double divergence_factor = 10.0;

class Level4Trace {
  public:
    // The level is read once, so the exit trace matches the entry trace even if the debug level
    // changes in between.
    Level4Trace() : on_(nfndeb() >= 4) {
        if (on_)
            db::write_entry_trace(name);
    }
    Level4Trace(const Level4Trace&) = delete;
    Level4Trace& operator=(const Level4Trace&) = delete;
    ~Level4Trace() {
        if (on_)
            db::write_exit_trace(name);
    }

  private:
    bool on_;
};

struct GridMemo {
    int32_t label = 0, patches = 0;
    std::array<int32_t, 2> lists{};
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0;

    void clear() { label = 0; }
    bool holds_entries() const { return label != 0; }
    void forget_from(int32_t position) {
        if (label >= position || patches >= position || lists[0] >= position ||
            lists[1] >= position)
            clear();
    }
};

LabelMemo<GridMemo>& grid_memo() {
    static LabelMemo<GridMemo> memo(name, StoreNotes::noted);
    return memo;
}

bool list_ends(int32_t list, double* first, double* last) {
    int32_t n = 0;
    return pile::read_int(list, "NBR_PARAM", &n) == 0 && n >= 1 &&
           pile::read_parameters(list, 1, 1, first) == 0 &&
           pile::read_parameters(list, n, 1, last) == 0;
}

// The label is cleared first and set last, so a failed read leaves the memo empty instead of
// pairing a label with another grid's lists.
int32_t load(GridMemo& m, int32_t grid) {
    m.clear();
    if (pile::read_int(grid, "IDEN_ASSO", &m.patches) != 0 ||
        pile::read_int(grid, "IDEN_LPRU", &m.lists[0]) != 0 ||
        !list_ends(m.lists[0], &m.umin, &m.umax) ||
        pile::read_int(grid, "IDEN_LPRV", &m.lists[1]) != 0 ||
        !list_ends(m.lists[1], &m.vmin, &m.vmax))
        return 1;
    m.label = grid;
    return 0;
}

double clamped(double x, double lo, double hi) {
    return x > hi ? hi : (x < lo ? lo : x);
}

int32_t project(const double* start, const double* target, int32_t grid, double tol, double* uv,
                double* point) {
    GridMemo& m = grid_memo();
    grid_memo().note_store();
    if (grid == 0) {
        m.clear();
        return 0;
    }
    if (grid != m.label)
        if (const int32_t st = load(m, grid); st != 0)
            return st;
    const int32_t three = 3, order = 2;
    const double exact = 0.0;
    double best = no_step;
    // Stays at the start until a step is accepted, so give has a defined place to evaluate even
    // then.
    std::array<double, 2> best_uv{start[0], start[1]};
    double u = start[0], v = start[1];
    // The (u, v) kept lies one clamped step beyond the point of its iteration: the point is
    // taken again at the (u, v) given back, so that the two agree.
    const auto give = [&](int32_t status) {
        // Order 0 asks for the point alone. uv is written after this evaluation succeeds; if it
        // fails, 1 replaces the status passed in.
        const int32_t none = 0;
        int32_t st = 0;
        mpogr3(&three, &m.patches, m.lists.data(), &best_uv[0], &exact, &best_uv[1], &exact, &none,
               point, &st);
        if (st != 0)
            return 1;
        uv[0] = best_uv[0];
        uv[1] = best_uv[1];
        return status;
    };
    for (int32_t step = 1; step <= most_steps; ++step) {
        // An iterate exactly back at the start would only repeat the first step. This happens, for
        // example, when the start is a corner of the box and the step points outwards in both
        // directions.
        if (step > 1 && u == start[0] && v == start[1])
            return give(0);
        // (S, Su, Suu, Sv, Suv, ., Svv, ., .): entry (., a, b) at 3 (a + 3 b).
        std::array<double, 27> d{};
        int32_t st = 0;
        mpogr3(&three, &m.patches, m.lists.data(), &u, &exact, &v, &exact, &order, d.data(), &st);
        if (st != 0)
            return 1;
        const double* s = &d[0];
        const double* su = &d[3];
        const double* suu = &d[6];
        const double* sv = &d[9];
        const double* suv = &d[12];
        const double* svv = &d[18];
        std::array<double, 3> r{};
        for (int e = 0; e < 3; ++e)
            r[static_cast<std::size_t>(e)] = s[e] - target[e];
        const double a = sc(&three, su, r.data()), b = sc(&three, sv, r.data());
        // The second-derivative terms weighted by the residual make this the full Hessian of half
        // the squared distance, not just the products of first derivatives.
        const double a11 = sc(&three, su, su) + sc(&three, suu, r.data());
        const double a22 = sc(&three, sv, sv) + sc(&three, svv, r.data());
        const double a12 = sc(&three, su, sv) + sc(&three, suv, r.data());
        double det = 0.0;
        mtesvp(&a11, &a22, &a12, &singular_threshold, &det);
        // Cramer's rule for the symmetric system with right side (-a, -b). On the plane S = (u, v,
        // 0) from (0, 0) to target (2, 3, 0), a = -2 and b = -3, so with det = 1 the step is (2,
        // 3).
        const double du = -(a22 * a - a12 * b) / det;
        const double dv = -(a11 * b - a12 * a) / det;
        // Taken before clamping, so a long step held back by the border does not pass for a short
        // one.
        const double length2 = du * du + dv * dv;
        u = clamped(u + du, m.umin, m.umax);
        v = clamped(v + dv, m.vmin, m.vmax);
        if (length2 < tol * tol || length2 < best) {
            best_uv = {u, v};
            if (length2 < tol * tol)
                return give(0);
            best = length2;
        } else if (length2 > divergence_factor * best) {
            // Steps between the best squared length and ten times it are neither kept nor fatal:
            // with best 0.04, 0.3 lets the loop go on and 0.5 ends it.
            break;
        }
    }
    return give(-1);
}

} // namespace
} // namespace qrk::eval

extern "C" {

// start is read throughout the iteration, while uv is written at the very end, so the two may be
// the same array. With grid 0 neither uv nor point is written.
void mnewtx(const double* start, const double* target, const int32_t* grid, const double* tol,
            double* uv, double* point, int32_t* ier) {
    qrk::rt::guard_status(qrk::eval::name, ier, 1, [&] {
        const qrk::eval::Level4Trace trace;
        const qrk::db::StatusReport report(qrk::eval::name, ier, true);
        *ier = 0;
        *ier = qrk::eval::project(start, target, *grid, *tol, uv, point);
    });
}
}
