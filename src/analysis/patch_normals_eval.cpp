// Normals of patches on degenerate sides: the memoised evaluators and the auxiliary patches.
#include "analysis/patch_normals_eval.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <vector>

#include "analysis/line_recognition.h"
#include "analysis/singular_iso.h"
#include "analysis/two_slot_memo.h"
#include "eval/grid_eval.h"
#include "eval/iso_curves.h"
#include "eval/memo_registry.h"
#include "eval/pile_access.h"
#include "pile/context_store.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/math/block_limits.h"
#include "platform/math/patch_blocks.h"
#include "platform/math/patch_normals.h"
#include "platform/math/reexpress.h"
#include "platform/math/search.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"

namespace qrk::analysis {
namespace {

constexpr int32_t work_size = 27;
constexpr int32_t max_points = 65;

struct Block {
    math::SpacePatchBlock c{};
    int32_t d = 0;
    int32_t nu = 0;
    int32_t nv = 0;
};

struct NormalSlot {
    int32_t type = 0;
    Block patch;
    Block auxiliary;
};

using analysis::TwoSlots;

eval::LabelMemo<TwoSlots<NormalSlot>> point_memo{"MDRNMK", eval::StoreNotes::noted};
eval::LabelMemo<TwoSlots<NormalSlot>> line_memo{"MDNNMK", eval::StoreNotes::noted};
eval::LabelMemo<TwoSlots<Block>> plain_memo{"MPONMQ", eval::StoreNotes::noted};

bool read_block(int32_t label, Block& b) {
    return eval::read_patch_block(label, b.c, b.d, b.nu, b.nv) == eval::BlockRead::ok;
}

// ---- degenerate sides kept across operator calls ----------------------------------------------

// What vexsng reads of a single patch, and the tolerance it recognises with: the equation block
// of the patch (a face's support) and the limits its iso-curves run over. The block is the one
// the caller read, seen rather than copied, which a kept key copies.
struct SidesKey {
    double tol = 0.0;
    std::array<double, 4> limits{};
    const Block* patch = nullptr;
};

struct KeptKey {
    double tol = 0.0;
    std::array<double, 4> limits{};
    Block patch;

    bool matches(const SidesKey& o) const {
        const auto reals = static_cast<std::size_t>(patch.d) * patch.nu * patch.nv;
        // Bit for bit, as the examination would read them.
        return std::memcmp(&tol, &o.tol, sizeof tol) == 0 &&
               std::memcmp(limits.data(), o.limits.data(), sizeof limits) == 0 &&
               patch.d == o.patch->d && patch.nu == o.patch->nu && patch.nv == o.patch->nv &&
               std::memcmp(patch.c.data(), o.patch->c.data(), reals * sizeof(double)) == 0;
    }
    void take(const SidesKey& o) {
        tol = o.tol;
        limits = o.limits;
        patch.d = o.patch->d;
        patch.nu = o.patch->nu;
        patch.nv = o.patch->nv;
        const auto reals = static_cast<std::size_t>(patch.d) * patch.nu * patch.nv;
        std::copy_n(o.patch->c.begin(), reals, patch.c.begin());
    }
};

// What the examination of a patch gave, with the reports it made (its routines report status 0
// too), which an answer from the memo makes again.
struct Sides {
    int32_t count = 0;
    std::array<int32_t, 2> directions{};
    std::array<double, 2> values{};
    struct Report {
        std::array<char, 16> name{};
        std::size_t length = 0;
        int32_t status = 0;
    };
    std::array<Report, 8> reports{};
    std::size_t report_count = 0;

    // Takes the last n reports of the message trace; false when they do not fit or the trace
    // does not hold them all.
    bool take_reports(uint64_t n) {
        if (n > reports.size())
            return false;
        const std::vector<db::MessageReport> trace = db::message_trace();
        if (trace.size() < n)
            return false;
        report_count = 0;
        for (std::size_t k = trace.size() - n; k < trace.size(); ++k) {
            Report& r = reports[report_count++];
            if (trace[k].name.size() > r.name.size())
                return false;
            r.length = trace[k].name.copy(r.name.data(), r.name.size());
            r.status = trace[k].status;
        }
        return true;
    }
    void report_again() const {
        for (std::size_t k = 0; k < report_count; ++k)
            db::report({reports[k].name.data(), reports[k].length}, reports[k].status);
    }
};

// The kind of a record, "" for one whose header does not give it; read without a report, so
// that keying a record leaves no trace the examination would not.
std::string_view quiet_tag(int32_t label) {
    int32_t kind = 0, length = 0;
    if (!pile::record_header(label, &kind, &length) || kind < 1 || kind > pile::kind_count)
        return {};
    return pile::kind_tag(kind);
}

// The block of a face's support, read for its key (the library is not re-entrant).
Block& support_block() {
    static Block block;
    return block;
}

// The key of a surface, false for one vexsng does not see as a single patch (those are examined
// at every call); own is the block the surface's label reads.
bool read_sides_key(int32_t surface, const Block& own, double tol, SidesKey& key) {
    int32_t patch = surface;
    std::string_view tag = quiet_tag(surface);
    if (tag == "FAC") {
        if (pile::read_int(surface, "IDEN_EQUA", &patch) != 0)
            return false;
        tag = quiet_tag(patch);
    }
    if (tag != "CAR" && tag != "CAL" && tag != "ECA")
        return false;
    key.tol = tol;
    key.limits = {0.0, 1.0, 0.0, 1.0};
    if (tag != "ECA" && pile::read_patch_limits(patch, key.limits.data()) != 0)
        return false;
    key.patch = patch == surface ? &own : &support_block();
    return patch == surface || read_block(patch, support_block());
}

// The examinations of the last few patches, by what they read rather than by label, so that an
// operator called again on an unchanged patch finds its sides without recognising four
// iso-curves. It lives across operator calls, against the road's cache clears, as the kept
// conversions do: a release that frees the patch or a change to its records changes what the
// next examination reads, and a key that differs is examined afresh. Only an examination that
// read nothing else (no context key), printed nothing, left the registry's error alone and
// reported what the trace still holds is kept, and it is answered only where the examination
// would print nothing either (debug level 0) and could not fail for memory (no cap set).
class KeptSides {
  public:
    const Sides* find(const SidesKey& key) {
        for (Entry& e : entries_)
            if (e.used != 0 && e.key.matches(key)) {
                e.used = ++clock_;
                return &e.sides;
            }
        return nullptr;
    }
    void keep(const SidesKey& key, const Sides& sides) {
        Entry& oldest =
            *std::min_element(entries_.begin(), entries_.end(),
                              [](const Entry& a, const Entry& b) { return a.used < b.used; });
        oldest.key.take(key);
        oldest.sides = sides;
        oldest.used = ++clock_;
    }

  private:
    struct Entry {
        KeptKey key;
        Sides sides;
        uint64_t used = 0; // 0: empty
    };
    std::array<Entry, 8> entries_{};
    uint64_t clock_ = 0;
};

KeptSides& kept_sides() {
    static KeptSides kept;
    return kept;
}

// vexsng(surface, tol, 2, ...), answered from the kept examinations where the same patch was
// examined before; own is the block the surface's label reads.
int32_t degenerate_sides(int32_t surface, const Block& own, double tol, Sides* sides) {
    SidesKey key;
    const bool keyed =
        nfndeb() == 0 && !db::memory_capped() && read_sides_key(surface, own, tol, key);
    if (keyed)
        if (const Sides* kept = kept_sides().find(key)) {
            *sides = *kept;
            sides->report_again();
            return 0;
        }
    const uint64_t reports = db::reports_made(), reads = tol::context_reads_made(),
                   lines = rt::lines_written(), errors = ErrorHandling::Settings();
    const bool traced = keyed && db::reports_recorded();
    const int32_t largest = 2;
    int32_t st = 0;
    vexsng(&surface, &tol, &largest, &sides->count, sides->directions.data(), sides->values.data(),
           &st);
    if (traced && st == 0 && db::reports_recorded() && tol::context_reads_made() == reads &&
        rt::lines_written() == lines && ErrorHandling::Settings() == errors &&
        sides->take_reports(db::reports_made() - reports))
        kept_sides().keep(key, *sides);
    return st;
}

// Loads a patch, its degenerate sides and its auxiliary patch into a slot.
int32_t load(eval::LabelMemo<TwoSlots<NormalSlot>>& memo, int32_t label, double space_tol,
             const NormalSlot** out) {
    if ((*out = memo.find(label)) != nullptr)
        return 0;
    memo.note_store();
    NormalSlot& s = memo.take();
    // The grid evaluator has usually just read the same block.
    if (!eval::kept_patch_block(label, s.patch.c, s.patch.d, s.patch.nu, s.patch.nv) &&
        !read_block(label, s.patch))
        return 1;
    Sides sides;
    if (degenerate_sides(label, s.patch, space_tol, &sides) != 0)
        return 1;
    const int32_t count = sides.count;
    const auto& directions = sides.directions;
    const auto& values = sides.values;
    if (count == 2 && directions[0] != directions[1])
        return 3;
    s.type = count > 0 ? directions[0] : 0;
    if (s.type != 0) {
        int32_t auxiliary = 0, repetitions[2] = {0, 0}, st = 0;
        vcasin(&label, &count, directions.data(), values.data(), &space_tol, &auxiliary,
               repetitions, &st);
        if (st != 0 || !read_block(auxiliary, s.auxiliary))
            return 1;
        const bool negate = (values[0] == 1.0 && repetitions[0] % 2 == 1) ||
                            (count == 2 && values[1] == 1.0 && repetitions[1] % 2 == 1);
        if (negate)
            for (double& x : s.auxiliary.c)
                x = -x;
    }
    memo.record(label);
    *out = &s;
    return 0;
}

// The pair of blocks of a slot: (for u, for v).
std::pair<const Block*, const Block*> pair_of(const NormalSlot& s) {
    if (s.type == 1)
        return {&s.patch, &s.auxiliary};
    if (s.type == 2)
        return {&s.auxiliary, &s.patch};
    return {&s.patch, &s.patch};
}

// Steps 5 and 6 at one point: the normal (fallback included), then its derivatives.
int32_t normal_at(const Block& a, const Block& b, double u, double v, int32_t m,
                  const int32_t* orders, int32_t d, const double* tol, const double* work,
                  double* values) {
    const double box[2] = {0.0, 1.0};
    const int32_t steps = 10, digits = 10;
    double normal[3] = {0, 0, 0}, length = 0.0;
    int32_t flag1 = 0, flag2 = 0, code = 0;
    mvtnm0(&a.d, &a.nu, &a.nv, &a.nu, &a.nv, a.c.data(), &b.nu, &b.nv, &b.nu, &b.nv, b.c.data(), &u,
           &v, box, box, work, tol, &steps, normal, &length, &flag1, &flag2, &code);
    if (code != 0)
        return code == 100 ? 100 : 1;
    if (flag1 != 0 || flag2 != 0) {
        if (orders[0] != 0 || orders[1] != 0)
            return 200;
        std::copy(normal, normal + d, values);
        return 0;
    }
    mdrnn2(&d, &a.d, &m, orders, &digits, &flag1, &flag2, work, values, &code);
    if (code != 0)
        return code == 100 ? 100 : 1;
    return 0;
}

bool bad_orders(int32_t m, const int32_t* orders) {
    return m < 0 || m > 2 || orders[0] < 0 || orders[1] < 0 || orders[0] > m || orders[1] > m;
}

// With normal_only, only the entry (0, 0) need be written: at a plain regular point it comes
// without the derivatives of W that the full evaluation forms.
int32_t point_normal(int32_t label, double u, double v, int32_t m, const int32_t* orders, int32_t d,
                     const double* tol, double* values, bool normal_only) {
    if (bad_orders(m, orders) || d < 1 || d > 3)
        return 2;
    const NormalSlot* s = nullptr;
    const int32_t st = load(point_memo, label, tol[1], &s);
    if (st != 0)
        return st;
    if (s->patch.d != 3)
        return 2;
    const auto [a, b] = pair_of(*s);
    if (normal_only && m == 2 && d == 3 && orders[0] == 0 && orders[1] == 0 &&
        math::plain_unit_normal(a->d, a->nu, a->nv, a->nu, a->nv, a->c.data(), b->nu, b->nv, b->nu,
                                b->nv, b->c.data(), u, v, tol[1], values))
        return 0;
    std::array<double, work_size> work{};
    int32_t code = 0;
    mdrnnn(&a->d, &a->nu, &a->nv, &a->nu, &a->nv, a->c.data(), &b->nu, &b->nv, &b->nu, &b->nv,
           b->c.data(), &u, &v, &m, orders, work.data(), &code);
    if (code != 0)
        return 1;
    return normal_at(*a, *b, u, v, m, orders, d, tol, work.data(), values);
}

// mdrnmk, as mponmk calls it too (normal_only: see point_normal).
void normal_derivatives(const int32_t* label, const double* u, const double* v, const int32_t* m,
                        const int32_t* orders, const int32_t* d, const double* tol, double* values,
                        int32_t* status, bool normal_only) {
    qrk::rt::guard_status("MDRNMK", status, 1, [&] {
        const qrk::db::StatusReport report("MDRNMK", status, true);
        *status = 0;
        if (*label == 0) {
            point_memo.clear();
            return;
        }
        qrk::db::RoutineTrace trace("MDRNMK");
        *status = point_normal(*label, *u, *v, *m, orders, *d, tol, values, normal_only);
    });
}

int32_t line_normal(int32_t label, int32_t direction, double w, int32_t n, const double* t,
                    int32_t m, const int32_t* orders, int32_t d, const double* tol,
                    double* values) {
    if (bad_orders(m, orders) || d < 1 || d > 3 || n > max_points)
        return 2;
    const NormalSlot* s = nullptr;
    const int32_t st = load(line_memo, label, tol[1], &s);
    if (st != 0)
        return st;
    if (s->patch.d != 3)
        return 2;
    const auto [a, b] = pair_of(*s);
    std::vector<double> work(static_cast<std::size_t>(work_size) * std::max(n, 1));
    const int32_t count = std::max(n, 0);
    int32_t code = 0;
    mdnnnn(&a->d, &a->nu, &a->nv, &a->nu, &a->nv, a->c.data(), &b->nu, &b->nv, &b->nu, &b->nv,
           b->c.data(), &direction, &w, &count, t, &m, orders, work.data(), &code);
    if (code != 0)
        return 1;
    const std::size_t stride = static_cast<std::size_t>(d) * (m + 1) * (m + 1);
    for (int32_t p = 0; p < n; ++p) {
        const double u = direction == 1 ? w : t[p], v = direction == 1 ? t[p] : w;
        const int32_t point =
            normal_at(*a, *b, u, v, m, orders, d, tol,
                      work.data() + static_cast<std::size_t>(work_size) * p, values + stride * p);
        if (point != 0)
            return point;
    }
    return 0;
}

int32_t plain_normal(int32_t label, const double* uv, const int32_t* orders, int32_t d,
                     double* values) {
    if (orders[0] < 0 || orders[1] < 0 || d > 3)
        return 2;
    const Block* b = plain_memo.find(label);
    if (b == nullptr) {
        plain_memo.note_store();
        Block& s = plain_memo.take();
        if (!read_block(label, s))
            return 1;
        plain_memo.record(label);
        b = &s;
    }
    if (b->d > d)
        return 2;
    int32_t st = 0;
    mponnn(&b->d, &b->nu, &b->nv, &b->nu, &b->nv, b->c.data(), &b->nu, &b->nv, &b->nu, &b->nv,
           b->c.data(), &uv[0], &uv[1], orders, values, &st);
    return st;
}

// The CAR or CAL a construction starts from: a face's support laid on the unit square.
int32_t start_patch(int32_t patch, int32_t* start) {
    eval::Tag tag;
    if (eval::read_tag(patch, tag) != 0)
        return 500;
    if (tag.is("CAR") || tag.is("CAL")) {
        *start = patch;
        return 0;
    }
    if (!tag.is("FAC"))
        return 1;
    int32_t equation = 0, st = 0;
    const double zero = 0.0, one = 1.0;
    if (pile::read_int(patch, "IDEN_EQUA", &equation) != 0)
        return 500;
    vwrcal(&equation, &zero, &one, &zero, &one, start, &st);
    return st == 0 ? 0 : 500;
}

int32_t auxiliary_patch(int32_t patch, int32_t k, const int32_t* directions, const double* values,
                        double tol, int32_t* auxiliary, int32_t* counts) {
    int32_t current = 0;
    const int32_t st = start_patch(patch, &current);
    if (st != 0)
        return st;
    for (int32_t s = 0; s < k; ++s) {
        counts[s] = 1;
        for (;;) {
            int32_t code = 0, iso = 0;
            scasin(&current, &directions[s], &values[s], &current, &code);
            if (code != 0)
                return 1;
            vexis1(&current, &directions[s], &values[s], &iso, &code);
            if (code != 0)
                return 1;
            const int32_t three = 3;
            int32_t line = 0, points[2] = {0, 0};
            double deviation = 0.0;
            sreccr(&iso, &tol, &three, &line, points, &deviation, &code);
            if (code == 13) {
                ++counts[s];
                continue;
            }
            if (code > 0)
                return 1;
            break;
        }
    }
    *auxiliary = current;
    return 0;
}

int32_t one_step(int32_t patch, int32_t direction, double w, int32_t* result) {
    eval::Tag tag;
    if (eval::read_tag(patch, tag) != 0 || !(tag.is("CAR") || tag.is("CAL")))
        return 100;
    db::WorkArray<double> work(math::space_patch_area);
    if (work.status() != 0)
        return 600;
    math::SpacePatchBlock area{};
    int32_t d = 0, nu = 0, nv = 0;
    double lim[4];
    if (eval::read_patch_block(patch, area, d, nu, nv) != eval::BlockRead::ok ||
        pile::read_real(patch, "DEB_PARAU", &lim[0]) != 0 ||
        pile::read_real(patch, "FIN_PARAU", &lim[1]) != 0 ||
        pile::read_real(patch, "DEB_PARAV", &lim[2]) != 0 ||
        pile::read_real(patch, "FIN_PARAV", &lim[3]) != 0)
        return 500;
    double* block = work.data();
    std::copy(area.begin(), area.begin() + d * nu * nv, block);
    const int32_t three = 3, slots = math::max_coefficients, exchange = 4;
    auto swap_parameters = [&]() {
        mfmca8(&d, &nu, &nv, &three, &slots, &slots, block, block);
        int32_t code = 0;
        sinvca(&nu, &nv, block, &exchange, &nu, &nv, block, &code);
        mfmca9(&three, &slots, &slots, &d, &nu, &nv, block, block);
        return code;
    };
    // The side's own direction: across a side at constant u, the limits in u.
    const double across0 = direction == 1 ? lim[0] : lim[2];
    const double across1 = direction == 1 ? lim[1] : lim[3];
    const double along0 = direction == 1 ? lim[2] : lim[0];
    const double along1 = direction == 1 ? lim[3] : lim[1];
    if (direction == 1 && swap_parameters() != 0)
        return 1;
    const double middle = (across0 + across1) * 0.5;
    const double box1[4] = {along0, along1, middle >= w ? w : across0, middle >= w ? across1 : w};
    const double box2[4] = {along0, along1, middle >= w ? across0 : -across1,
                            middle >= w ? across1 : across0};
    int32_t code = 0;
    mfmca3(&d, &nu, &nv, block, box1, block, box2, &code);
    if (code != 0)
        return 1;
    // A patch with one coefficient across the side would leave an equation without any.
    const int32_t fewer = nv - 1;
    if (fewer < 1)
        return 500;
    mfmca3(&d, &nu, &fewer, block + d * nu, box2, block, box1, &code);
    if (code != 0)
        return 1;
    nv = fewer;
    if (direction == 1 && swap_parameters() != 0)
        return 1;
    int32_t eca = 0, cal = 0, st = 0;
    vwreca(&d, &nu, &nv, block, &eca, &st);
    if (st != 0)
        return 500;
    vwrcal(&eca, &lim[0], &lim[1], &lim[2], &lim[3], &cal, &st);
    if (st != 0)
        return 500;
    if (tag.is("CAL")) {
        *result = cal;
        return 0;
    }
    int32_t orientation = 1, car = 0;
    if (pile::read_int(patch, "COD_ORIEN", &orientation) != 0)
        return 1;
    vwrcar(&cal, &car, &st);
    if (st != 0 || (orientation == -1 && pile::write_int(car, "COD_ORIEN", -1) != 0))
        return 500;
    *result = car;
    return 0;
}

} // namespace
} // namespace qrk::analysis

using namespace qrk::analysis;

extern "C" {

void mdrnmk(const int32_t* label, const double* u, const double* v, const int32_t* m,
            const int32_t* orders, const int32_t* d, const double* tol, double* values,
            int32_t* status) {
    normal_derivatives(label, u, v, m, orders, d, tol, values, status, false);
}

void mdnnmk(const int32_t* label, const int32_t* direction, const double* w, const int32_t* n,
            const double* t, const int32_t* m, const int32_t* orders, const int32_t* d,
            const double* tol, double* values, int32_t* status) {
    qrk::rt::guard_status("MDNNMK", status, 1, [&] {
        const qrk::db::StatusReport report("MDNNMK", status, true);
        *status = 0;
        if (*label == 0) {
            line_memo.clear();
            return;
        }
        qrk::db::RoutineTrace trace("MDNNMK");
        *status = line_normal(*label, *direction, *w, *n, t, *m, orders, *d, tol, values);
    });
}

void mponmk(const int32_t* label, const double* u, const double* v, const int32_t* orders,
            const int32_t* d, const double* tol, double* values, int32_t* status) {
    qrk::rt::guard_status("MPONMK", status, 1, [&] {
        const qrk::db::StatusReport report("MPONMK", status, true);
        *status = 0;
        if (*label != 0 && (orders[0] < 0 || orders[1] < 0 || orders[0] > 2 || orders[1] > 2 ||
                            *d < 1 || *d > 3)) {
            *status = 2;
            return;
        }
        // Every entry of order up to 2 in the 3D layout (the normal alone where it is plain),
        // then the d components asked for.
        std::array<double, work_size> work{};
        const int32_t two = 2, three = 3;
        normal_derivatives(label, u, v, &two, orders, &three, tol, work.data(), status, true);
        if (*status == 0 && *label != 0)
            std::copy_n(work.data() + 3 * orders[0] + 9 * orders[1], *d, values);
    });
}

void mponmq(const int32_t* label, const double* uv, const int32_t* orders, const int32_t* d,
            double* values, int32_t* status) {
    qrk::rt::guard_status("MPONMK", status, 1, [&] {
        const qrk::db::StatusReport report("MPONMK", status, true);
        *status = 0;
        if (*label == 0) {
            plain_memo.clear();
            return;
        }
        *status = plain_normal(*label, uv, orders, *d, values);
    });
}

void vcasin(const int32_t* patch, const int32_t* k, const int32_t* directions, const double* values,
            const double* tol, int32_t* auxiliary, int32_t* counts, int32_t* status) {
    qrk::rt::guard_status("VCASIN", status, 1, [&] {
        qrk::db::RoutineTrace trace("VCASIN");
        *status = auxiliary_patch(*patch, *k, directions, values, *tol, auxiliary, counts);
        qrk::db::report("VCASIN", *status);
    });
}

void scasin(const int32_t* patch, const int32_t* direction, const double* value, int32_t* result,
            int32_t* status) {
    qrk::rt::guard_status("SCASIN", status, 600, [&] {
        qrk::db::RoutineTrace trace("SCASIN");
        *status = one_step(*patch, *direction, *value, result);
        qrk::db::report("SCASIN", *status);
    });
}

} // extern "C"
