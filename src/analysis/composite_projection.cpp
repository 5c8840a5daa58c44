// Projection of space points onto a grid surface in a sampled projection context.
#include "analysis/composite_projection.h"

#include <array>
#include <cmath>
#include <string_view>

#include "analysis/normals_curvatures.h"
#include "composite/geometric_helpers.h"
#include "eval/dispatch.h"
#include "eval/grid_eval.h"
#include "eval/grid_projection.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/queries.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/database/temp_records.h"
#include "platform/math/vector.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Keeps one static projection context for a grid surface and projects points onto it. sporinit
// samples the surface into a work queue and, given a curve list, projects samples of each curve
// through spordire itself. spordire picks a seed, refines it by Newton with mnewtx and measures
// how far the offset leaves the surface normal. It needs a successful surface sampling first, and
// sporfini closes the queues. The context owns those queues through plain handles, so each way of
// ending it goes through clear().
constexpr std::string_view init_name = "SPORINIT";
constexpr std::string_view direct_name = "SPORDIRE";
constexpr std::string_view fini_name = "SPORFINI";

// The context counts as ready only when its word equals this value exactly; 0 is the closed state,
// also while an opening is under way.
constexpr int32_t ready = 42793077;
constexpr int32_t not_sca = 23000001;
constexpr int32_t no_context = 23000002;
constexpr int32_t no_seed = 23000003;

constexpr int32_t side = 15;          // samples a row, and rows
constexpr int32_t curve_samples = 21; // per curve
constexpr double far_away = 1e30;

using Row = std::array<double, 3 * side>;
constexpr int32_t row_bytes = static_cast<int32_t>(sizeof(Row));

// first and last are 1-based record numbers in the curve sample queue, both inclusive: the second
// curve has 22 and 42. flag is 1 when at least one of its samples was flagged by spordire.
struct CurveRecord {
    int32_t label, first, last, flag;
};
constexpr int32_t curve_bytes = static_cast<int32_t>(sizeof(CurveRecord));

using CurveSample = std::array<double, 3>; // t, u, v
constexpr int32_t curve_sample_bytes = static_cast<int32_t>(sizeof(CurveSample));

// The one context. Plain handles, closed by clear(): the context is a static whose end must not
// depend on the order in which the record stores' own statics are destroyed.
struct Context {
    int32_t samples_ready = 0, curves_ready = 0;
    int32_t surface = 0, curves = 0;
    double space_tol = 0.0, param_tol = 0.0;
    double umin = 0.0, umax = 0.0, vmin = 0.0, vmax = 0.0, du = 0.0, dv = 0.0;
    int32_t sample_queue = 0, curve_queue = 0, curve_sample_queue = 0;

    // Can be called repeatedly: a handle is set to 0 even if its closing fails, so it is not
    // closed twice. Tolerances and the box are left as they are, since direct refuses to use them
    // until the ready word is set again.
    void clear() {
        for (int32_t* handle : {&sample_queue, &curve_queue, &curve_sample_queue}) {
            if (*handle != 0) {
                int32_t ignored = 0;
                qgmucl(handle, &ignored);
                *handle = 0;
            }
        }
        samples_ready = curves_ready = 0;
        surface = curves = 0;
    }
    bool holds_entries() const {
        return samples_ready != 0 || curves_ready != 0 || sample_queue != 0 || curve_queue != 0 ||
               curve_sample_queue != 0;
    }
    // Labels at or above position are treated as released. One of the two is enough to close
    // everything, since the samples were computed from them.
    void forget_from(int32_t position) {
        if (surface >= position || curves >= position)
            clear();
    }
};

eval::LabelMemo<Context>& context() {
    static eval::LabelMemo<Context> memo(init_name, eval::StoreNotes::noted);
    // Every store goes through here; a read noted with them costs only a flush's look.
    memo.note_store();
    return memo;
}

int32_t open_queue(int32_t record_bytes, int32_t records, int32_t* handle) {
    int32_t st = 0;
    qgmuop(&record_bytes, &records, handle, &st);
    // A zero handle keeps clear() from closing a queue that never opened.
    if (st != 0)
        *handle = 0;
    return st;
}

int32_t write_record(int32_t handle, const void* record, int32_t bytes, int32_t number) {
    int32_t st = 0;
    qgmbwd(&handle, record, &bytes, &number, &st);
    return st;
}

int32_t sample_surface(Context& c) {
    if (open_queue(row_bytes, side, &c.sample_queue) != 0)
        return 1;
    const int32_t direction = 2, n = side;
    const std::array<int32_t, 2> orders{0, 0};
    std::array<double, side> t{}, eps{};
    for (int32_t i = 0; i < side; ++i) {
        // Fifteen samples make fourteen steps, so both borders are included: for u from 0 to 7, du
        // is 0.5 and the last sample falls on 7. nearest_sample rebuilds (u, v) from the same
        // formula, so the two must change together.
        t[static_cast<std::size_t>(i)] = c.umin + i * c.du;
        eps[static_cast<std::size_t>(i)] = c.param_tol;
    }
    for (int32_t j = 1; j <= side; ++j) {
        const double v = c.vmin + (j - 1) * c.dv;
        Row row{};
        int32_t st = 0;
        mposca(&c.surface, &direction, &v, &c.param_tol, &n, t.data(), eps.data(), orders.data(),
               row.data(), &st);
        if (st != 0 || write_record(c.sample_queue, row.data(), row_bytes, j) != 0)
            return 1;
    }
    return 0;
}

// Projects the 21 samples of each curve; complete is false (status 0) when a sample had no seed.
int32_t sample_curves(Context& c, bool* complete) {
    int32_t n = 0;
    if (pile::read_int(c.curves, "NBR_CONST", &n) != 0)
        return 1;
    if (open_queue(curve_bytes, n, &c.curve_queue) != 0 ||
        open_queue(curve_sample_bytes, curve_samples * n, &c.curve_sample_queue) != 0)
        return 1;
    int32_t number = 0;
    for (int32_t i = 1; i <= n; ++i) {
        int32_t curve = 0, st = 0;
        if (pile::read_constituents(c.curves, i, 1, &curve) != 0)
            return 1;
        double a = 0.0, b = 0.0;
        vrdcex(&curve, &a, &b, &st);
        if (st != 0)
            return 1;
        CurveRecord record{curve, number + 1, number + curve_samples, 0};
        std::array<double, 2> seed{}, uv{};
        for (int32_t s = 1; s <= curve_samples; ++s) {
            // Twenty equal steps cover the range with both ends: for 0 to 10, s = 2 gives 0.5 and
            // s = 21 gives 10.
            const double t = a + (s - 1) * (b - a) / (curve_samples - 1);
            const int32_t order = 0, in_space = 0;
            std::array<double, 18> p{};
            spomg1(&curve, &t, &c.param_tol, &order, &in_space, p.data(), &st);
            if (st != 0)
                return 1;
            // Only the first sample of a curve searches the grid. Later ones start Newton from the
            // previous foot, which follows the curve along the surface and spares a pass over 225
            // samples.
            const int32_t mode = s == 1 ? 0 : 1;
            std::array<double, 3> foot{};
            double distance = 0.0, residual = 0.0;
            int32_t flag = 0;
            spordire(&mode, p.data(), seed.data(), uv.data(), foot.data(), &distance, &flag,
                     &residual, &st);
            if (st == 1)
                return 1;
            // Status 1 is a real failure; any other non-zero status only leaves the curves
            // incomplete. The samples already written stay in the queue until the context is
            // cleared.
            if (st != 0) {
                *complete = false;
                return 0;
            }
            seed = uv;
            record.flag = record.flag != 0 || flag != 0 ? 1 : 0;
            const CurveSample sample{t, uv[0], uv[1]};
            if (write_record(c.curve_sample_queue, sample.data(), curve_sample_bytes, ++number) !=
                0)
                return 1;
        }
        if (write_record(c.curve_queue, &record, curve_bytes, i) != 0)
            return 1;
    }
    *complete = true;
    return 0;
}

int32_t init(int32_t surface, int32_t curves, const double* tol) {
    Context& c = context();
    if (c.samples_ready == ready || c.curves_ready == ready) {
        int32_t ignored = 0;
        sporfini(&ignored);
    }
    // Must come before the assignments below, because clear() also zeroes the surface and curve
    // labels.
    c.clear(); // a failed opening may have left queues open
    c.space_tol = tol[0];
    c.param_tol = tol[1];
    c.surface = surface;
    c.curves = curves;
    eval::Tag tag;
    if (eval::read_tag(surface, tag) != 0)
        return 1;
    if (!tag.is("SCA")) {
        c.clear();
        return not_sca;
    }
    const int32_t level = 0;
    std::array<double, 4> box{};
    double size = 0.0;
    int32_t st = 0;
    msizeg(&surface, &level, box.data(), &size, &st);
    if (st != 0)
        return 1;
    c.umin = box[0], c.umax = box[1], c.vmin = box[2], c.vmax = box[3];
    c.du = (c.umax - c.umin) / (side - 1);
    c.dv = (c.vmax - c.vmin) / (side - 1);
    if (sample_surface(c) != 0)
        return 1;
    // Has to be set before sample_curves, whose calls to spordire would otherwise get no_context.
    // It also stays set if the curves fail, so points can still be projected after a status 1 from
    // that step.
    c.samples_ready = ready;
    if (curves == 0)
        return 0;
    bool complete = false;
    if (const int32_t failed = sample_curves(c, &complete); failed != 0)
        return failed;
    if (complete)
        c.curves_ready = ready;
    return 0;
}

// The (u, v) of the first strictly nearest sample; no_seed when none is nearer than 1e30.
int32_t nearest_sample(const Context& c, const double* p, double* seed) {
    double best = far_away;
    bool found = false;
    for (int32_t j = 1; j <= side; ++j) {
        Row row{};
        int32_t st = 0, bytes = row_bytes;
        qgmbre(&c.sample_queue, &j, &bytes, row.data(), &st);
        if (st != 0)
            return 1;
        for (int32_t i = 1; i <= side; ++i) {
            const double* x = &row[static_cast<std::size_t>(3 * (i - 1))];
            const double d =
                std::sqrt((x[0] - p[0]) * (x[0] - p[0]) + (x[1] - p[1]) * (x[1] - p[1]) +
                          (x[2] - p[2]) * (x[2] - p[2]));
            // The strict test keeps the first of equally near samples, the one with the lowest v,
            // then the lowest u. A distance that is not a number fails it too, so such a point
            // ends with no_seed.
            if (d < best) {
                best = d;
                found = true;
                seed[0] = c.umin + (i - 1) * c.du;
                seed[1] = c.vmin + (j - 1) * c.dv;
            }
        }
    }
    return found ? 0 : no_seed;
}

int32_t direct(int32_t mode, const double* p, double* seed, double* uv, double* foot,
               double* distance, int32_t* flag, double* residual) {
    *flag = 0;
    *residual = 0.0;
    const Context& c = context();
    if (c.samples_ready != ready)
        return no_context;
    if (mode == 0)
        if (const int32_t st = nearest_sample(c, p, seed); st != 0)
            return st;
    int32_t st = 0;
    mnewtx(seed, p, &c.surface, &c.param_tol, uv, foot, &st);
    // A negative status from mnewtx is let through: the foot it gave is judged by the distance and
    // the tangential residual below.
    if (st > 0)
        return 1;
    std::array<double, 3> d{p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]};
    const int32_t three = 3;
    *distance = std::sqrt(sc(&three, d.data(), d.data()));
    // Within tolerance the direction of the offset does not matter, so the normal is not evaluated
    // and flag and residual keep their zeros.
    if (*distance <= c.space_tol)
        return 0;
    const std::array<double, 2> tol{c.param_tol, c.param_tol};
    const std::array<int32_t, 2> orders{0, 0};
    std::array<double, 3> normal{};
    sponmk(&c.surface, &uv[0], &uv[1], tol.data(), orders.data(), &three, &c.space_tol,
           normal.data(), &st);
    if (st != 0)
        return 1;
    // Removes the part of P - S along the unit normal; what is left is tangential. With an offset
    // of (3, 0, 4) and a normal of (0, 0, 1), along is 4, the remainder (3, 0, 0) and the residual
    // 3, while the distance stays 5. The normal's sign has no effect, as it enters twice.
    const double along = sc(&three, d.data(), normal.data());
    for (int e = 0; e < 3; ++e)
        d[static_cast<std::size_t>(e)] -= along * normal[static_cast<std::size_t>(e)];
    *residual = std::sqrt(sc(&three, d.data(), d.data()));
    if (*residual > c.space_tol)
        *flag = 1;
    return 0;
}

} // namespace

// Returns a copy of the words and handles. The context still owns the queues, so the handles hold
// only until it is next cleared.
ProjectionState projection_state() {
    const Context& c = context();
    return {c.samples_ready, c.curves_ready, c.sample_queue, c.curve_queue, c.curve_sample_queue};
}

} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void sporinit(const int32_t* surface, const int32_t* curves, const double* tol, int32_t* status) {
    qrk::db::run_traced(init_name, status, 1, [&] { return init(*surface, *curves, tol); });
}

void spordire(const int32_t* mode, const double* p, double* seed, double* uv, double* foot,
              double* distance, int32_t* flag, double* residual, int32_t* status) {
    qrk::db::run_traced(direct_name, status, 1,
                        [&] { return direct(*mode, p, seed, uv, foot, distance, flag, residual); });
}

void sporfini(int32_t* status) {
    qrk::rt::guard_status(fini_name, status, 1, [&] {
        const qrk::db::RoutineTrace trace(fini_name);
        *status = 0;
        // Harmless when no context is open, since clear() skips zero handles.
        context().clear();
    });
}
}
