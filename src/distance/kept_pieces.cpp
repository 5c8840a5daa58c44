// Decompositions kept across searches.
#include "distance/kept_pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "eval/memo_registry.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"

namespace qrk::distance {
namespace {

// A few dozen entities: the operands a sweep or a caller measures again and again.
constexpr std::size_t max_entries = 32;
// Those kept by their bytes: the few a caller converts again at each call, small ones.
constexpr std::size_t max_replayable = 16;
constexpr std::size_t max_one_image = std::size_t{256} << 10;
constexpr std::size_t max_images = std::size_t{4} << 20;

// A write of a reading, made again as the bytes it left.
struct ReplayedWrite {
    int32_t pos = 0;
    std::vector<std::byte> after;
};

struct Replayable {
    std::shared_ptr<const KeptPieces> pieces;
    int32_t first = 0;
    std::vector<std::byte> before; // the bytes from first up, before the reading
    std::vector<ReplayedWrite> writes;
    uint64_t used = 0;

    std::size_t size() const {
        std::size_t n = before.size();
        for (const ReplayedWrite& w : writes)
            n += w.after.size();
        return n;
    }
};

struct Entries {
    std::vector<std::shared_ptr<const KeptPieces>> kept;
    std::vector<uint64_t> used;
    std::vector<Replayable> replayable;
    std::size_t image_bytes = 0;
    uint64_t clock = 0;
    uint64_t replayed = 0;

    void clear() {
        kept.clear();
        used.clear();
        std::vector<Replayable>().swap(replayable);
        image_bytes = 0;
    }
    bool holds_entries() const { return !kept.empty() || !replayable.empty(); }
    // An entry read from records at or above position would name freed space; one kept by its
    // bytes checks them before it answers.
    void forget_from(int32_t position) {
        for (std::size_t k = kept.size(); k-- > 0;)
            if (kept[k]->line > position)
                drop(k);
    }
    void drop(std::size_t k) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        used.erase(used.begin() + static_cast<std::ptrdiff_t>(k));
    }
    void drop_replayable(std::size_t k) {
        image_bytes -= replayable[k].size();
        replayable.erase(replayable.begin() + static_cast<std::ptrdiff_t>(k));
    }
};

eval::LabelMemo<Entries>& entries() {
    static eval::LabelMemo<Entries> memo("VRDDEC", eval::StoreNotes::noted);
    return memo;
}

} // namespace

PieceTree tree_over(const std::vector<KeptPiece>& list) {
    std::vector<const double*> lower, upper;
    for (const KeptPiece& p : list) {
        lower.push_back(p.lower.data());
        upper.push_back(p.upper.data());
    }
    return {list.empty() ? 0 : static_cast<int32_t>(list.front().lower.size()), lower, upper};
}

bool may_keep_pieces() {
    return nfndeb() == 0 && !db::memory_capped() && db::reports_recorded();
}

namespace {

bool same_key(const KeptPieces& p, int32_t entity, double length_tolerance, bool images) {
    return p.entity == entity && p.images == images &&
           std::memcmp(&p.length_tolerance, &length_tolerance, sizeof length_tolerance) == 0;
}

void report_again(const KeptPieces& p) {
    for (const KeptReport& r : p.reports)
        db::report(r.name, r.status);
    db::count_reports(p.reports_made - p.reports.size());
}

// Whether every label the entry names lies in [first, end).
bool names_within(const KeptPieces& p, int32_t first, int32_t end) {
    const auto named = [&](int32_t l) { return l == 0 || (l >= first && l < end); };
    const auto inside = [&](const std::vector<KeptPiece>& list) {
        return std::all_of(list.begin(), list.end(),
                           [&](const KeptPiece& k) { return named(k.label) && named(k.patch); });
    };
    return p.entity >= first && p.entity < end && inside(p.points) && inside(p.curves) &&
           inside(p.patches) && std::all_of(p.curve_list.begin(), p.curve_list.end(), named) &&
           std::all_of(p.paths.begin(), p.paths.end(),
                       [&](const ImagePath& path) { return named(path[0]); });
}

} // namespace

std::shared_ptr<const KeptPieces> kept_pieces(int32_t entity, double length_tolerance,
                                              bool images) {
    Entries& e = entries();
    for (std::size_t k = 0; k < e.kept.size(); ++k) {
        const KeptPieces& p = *e.kept[k];
        if (!same_key(p, entity, length_tolerance, images))
            continue;
        if (p.writes != pile::writes_below_watch() || p.line > pile::top()) {
            e.drop(k);
            return nullptr;
        }
        e.used[k] = ++e.clock;
        report_again(p);
        return e.kept[k];
    }
    return nullptr;
}

KeptPieces open_kept_pieces(int32_t entity, double length_tolerance, bool images) {
    KeptPieces p;
    p.entity = entity;
    p.length_tolerance = length_tolerance;
    p.images = images;
    p.line = pile::top();
    // The line only rises: the entries kept under a lower one stay watched.
    int32_t line = p.line;
    for (const auto& k : entries().kept)
        line = std::max(line, k->line);
    pile::watch_writes_below(line);
    p.writes = pile::writes_below_watch();
    return p;
}

bool still_holds(const KeptPieces& pieces) {
    return pieces.writes == pile::writes_below_watch();
}

bool written_only_by(const KeptPieces& pieces, const pile::SpanTracking& span) {
    // Each write the span logged lies under the line, so under the watch, and was counted.
    return span.intact() && pile::writes_below_watch() - pieces.writes == span.writes().size();
}

std::shared_ptr<const KeptPieces> finish_pieces(KeptPieces pieces, uint64_t reports_before) {
    pieces.reports_made = db::reports_made() - reports_before;
    // The trace keeps the last reports only: those are what a replay must leave in it.
    const auto held =
        static_cast<std::size_t>(std::min<uint64_t>(pieces.reports_made, db::trace_capacity));
    const std::vector<db::MessageReport> trace = db::last_reports(held);
    if (trace.size() < held)
        return nullptr;
    for (std::size_t k = trace.size() - held; k < trace.size(); ++k)
        pieces.reports.push_back({trace[k].name, trace[k].status});
    pieces.point_tree = tree_over(pieces.points);
    pieces.curve_tree = tree_over(pieces.curves);
    pieces.patch_tree = tree_over(pieces.patches);
    return std::make_shared<const KeptPieces>(std::move(pieces));
}

void keep_pieces(const std::shared_ptr<const KeptPieces>& pieces) {
    auto& e = entries();
    e.note_store();
    for (std::size_t k = 0; k < e.kept.size(); ++k)
        if (e.kept[k]->entity == pieces->entity && e.kept[k]->images == pieces->images) {
            e.drop(k);
            break;
        }
    if (e.kept.size() >= max_entries)
        e.drop(static_cast<std::size_t>(std::min_element(e.used.begin(), e.used.end()) -
                                        e.used.begin()));
    e.kept.push_back(pieces);
    e.used.push_back(++e.clock);
}

void keep_replayable(const std::shared_ptr<const KeptPieces>& pieces,
                     const pile::SpanTracking& span) {
    const int32_t first = span.first(), end = span.end();
    if (!span.intact() || first >= end || end > pile::top() ||
        static_cast<std::size_t>(end - first) > max_one_image || !names_within(*pieces, first, end))
        return;
    // Keeping is an addition: without the memory for it, the entry stands kept by labels alone.
    try {
        auto& e = entries();
        Replayable r;
        // The entry it replaces gives its storage: an operand made again at each call churns it.
        for (std::size_t k = 0; k < e.replayable.size(); ++k)
            if (same_key(*e.replayable[k].pieces, pieces->entity, pieces->length_tolerance,
                         pieces->images)) {
                e.image_bytes -= e.replayable[k].size();
                r.before = std::move(e.replayable[k].before);
                e.replayable.erase(e.replayable.begin() + static_cast<std::ptrdiff_t>(k));
                break;
            }
        r.pieces = pieces;
        r.first = first;
        r.before.resize(static_cast<std::size_t>(end - first));
        if (!pile::read_bytes(first, end - first, r.before.data()))
            return;
        // The bytes as they stood before: the writes undone, the last first.
        const auto& writes = span.writes();
        for (auto w = writes.rbegin(); w != writes.rend(); ++w) {
            const auto n = static_cast<int64_t>(w->before.size());
            if (w->pos < first || w->pos + n > end)
                return;
            const auto at = static_cast<std::size_t>(w->pos - first);
            r.writes.push_back(
                {w->pos, std::vector<std::byte>(r.before.begin() + at, r.before.begin() + at + n)});
            std::copy(w->before.begin(), w->before.end(), r.before.begin() + at);
        }
        if (r.size() > max_one_image)
            return;
        e.note_store();
        while (!e.replayable.empty() &&
               (e.replayable.size() >= max_replayable || e.image_bytes + r.size() > max_images)) {
            const auto oldest = std::min_element(
                e.replayable.begin(), e.replayable.end(),
                [](const Replayable& a, const Replayable& b) { return a.used < b.used; });
            e.drop_replayable(static_cast<std::size_t>(oldest - e.replayable.begin()));
        }
        r.used = ++e.clock;
        e.image_bytes += r.size();
        e.replayable.push_back(std::move(r));
    } catch (...) {
    }
}

std::shared_ptr<const KeptPieces> replayed_pieces(int32_t entity, double length_tolerance,
                                                  bool images) {
    Entries& e = entries();
    for (Replayable& r : e.replayable) {
        if (!same_key(*r.pieces, entity, length_tolerance, images))
            continue;
        const auto n = static_cast<int64_t>(r.before.size());
        if (r.first + n > pile::top() || !pile::bytes_equal(r.first, r.before))
            return nullptr;
        // The writes go in order, so that the bytes end as the reading left them.
        for (const ReplayedWrite& w : r.writes)
            if (!pile::write_bytes(w.pos, static_cast<int32_t>(w.after.size()), w.after.data()))
                return nullptr;
        r.used = ++e.clock;
        ++e.replayed;
        report_again(*r.pieces);
        // A reading that wrote nothing holds by its labels from now on, as one just made.
        if (r.writes.empty())
            try {
                const KeptPieces opened = open_kept_pieces(entity, length_tolerance, images);
                KeptPieces live = *r.pieces;
                live.line = opened.line;
                live.writes = opened.writes;
                keep_pieces(std::make_shared<const KeptPieces>(std::move(live)));
            } catch (...) {
            }
        return r.pieces;
    }
    return nullptr;
}

std::size_t kept_piece_entries() {
    return entries().kept.size();
}

std::size_t replayable_piece_entries() {
    return entries().replayable.size();
}

uint64_t piece_readings_replayed() {
    return entries().replayed;
}

} // namespace qrk::distance
