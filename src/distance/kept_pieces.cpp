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

struct Entries {
    std::vector<std::shared_ptr<const KeptPieces>> kept;
    std::vector<uint64_t> used;
    uint64_t clock = 0;

    void clear() {
        kept.clear();
        used.clear();
    }
    bool holds_entries() const { return !kept.empty(); }
    // An entry read from records at or above position would name freed space.
    void forget_from(int32_t position) {
        for (std::size_t k = kept.size(); k-- > 0;)
            if (kept[k]->line > position)
                drop(k);
    }
    void drop(std::size_t k) {
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
        used.erase(used.begin() + static_cast<std::ptrdiff_t>(k));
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

std::shared_ptr<const KeptPieces> kept_pieces(int32_t entity, double length_tolerance) {
    Entries& e = entries();
    for (std::size_t k = 0; k < e.kept.size(); ++k) {
        const KeptPieces& p = *e.kept[k];
        if (p.entity != entity ||
            std::memcmp(&p.length_tolerance, &length_tolerance, sizeof length_tolerance) != 0)
            continue;
        if (p.writes != pile::writes_below_watch() || p.line > pile::top()) {
            e.drop(k);
            return nullptr;
        }
        e.used[k] = ++e.clock;
        for (const KeptReport& r : p.reports)
            db::report(r.name, r.status);
        db::count_reports(p.reports_made - p.reports.size());
        return e.kept[k];
    }
    return nullptr;
}

KeptPieces open_kept_pieces(int32_t entity, double length_tolerance) {
    KeptPieces p;
    p.entity = entity;
    p.length_tolerance = length_tolerance;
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

std::shared_ptr<const KeptPieces> keep_pieces(KeptPieces pieces, uint64_t reports_before) {
    if (!still_holds(pieces))
        return nullptr;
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
    auto& e = entries();
    e.note_store();
    for (std::size_t k = 0; k < e.kept.size(); ++k)
        if (e.kept[k]->entity == pieces.entity) {
            e.drop(k);
            break;
        }
    if (e.kept.size() >= max_entries)
        e.drop(static_cast<std::size_t>(std::min_element(e.used.begin(), e.used.end()) -
                                        e.used.begin()));
    e.kept.push_back(std::make_shared<const KeptPieces>(std::move(pieces)));
    e.used.push_back(++e.clock);
    return e.kept.back();
}

std::size_t kept_piece_entries() {
    return entries().kept.size();
}

} // namespace qrk::distance
