// Conversions kept for replay.
#include "pile/conversion_replay.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "pile/context_store.h"
#include "pile/memo.h"
#include "pile/store.h"
#include "platform/database/codes.h"
#include "platform/database/messages.h"
#include "platform/database/objects.h"
#include "platform/database/registry.h"
#include "platform/database/scratch.h"
#include "platform/runtime/units.h"

namespace qrk::pile {
namespace {

// A few objects are what an application queries over and over; a bound on the bytes keeps a
// long curve from holding much.
constexpr std::size_t max_kept = 8;
constexpr std::size_t max_kept_bytes = std::size_t{8} << 20;
constexpr std::size_t max_one_bytes = std::size_t{2} << 20;

// The database objects a conversion read, with the changes each had taken.
struct ObjectVersion {
    int32_t label = 0;
    uint64_t version = 0;
};

struct Kept {
    int32_t source = 0;
    uint64_t clears = 0;
    std::vector<ObjectVersion> objects;
    // The store's generation when the objects were last found unchanged: while it stays, no
    // object read while watching has changed, and the objects need no look.
    uint64_t verified = 0;
    int32_t top = 0;
    int32_t records = 0;
    int32_t memo_direction = 0;
    int32_t result = 0;
    int32_t added_records = 0;
    std::vector<std::byte> bytes;
    // The memo sources it looked up or saved (none held by the memo it started from), sorted and
    // each once, and the entries it added, in the direction it left.
    std::vector<int32_t> memo_sources;
    std::vector<int32_t> memo_added;
    int32_t memo_end_direction = 0;
    uint64_t used = 0;
    // Recordings of the source in a row that were never replayed, and the conversions of it
    // still to pass without recording: a source that changes at each call costs its recording
    // less and less often.
    uint32_t unreplayed = 0;
    uint32_t skip = 0;
    bool replayed = false;

    std::size_t size() const {
        return bytes.size() + (memo_sources.size() + memo_added.size()) * sizeof(int32_t) +
               objects.size() * sizeof(ObjectVersion);
    }
};

struct Replays {
    std::vector<Kept> kept;
    std::size_t bytes = 0;
    uint64_t clock = 0;
    uint64_t replayed = 0;
    int depth = 0;
};

constinit Replays replay_state;

Replays& replays() {
    return replay_state;
}

// Whether the conversion starting now may be replayed or recorded.
bool replayable() {
    return replays().depth == 1 && has_block() && !db::memory_capped() && nfndeb() == 0;
}

bool unchanged(const std::vector<ObjectVersion>& objects) {
    return std::all_of(objects.begin(), objects.end(), [](const ObjectVersion& o) {
        uint64_t version = 0;
        return db::Store::version_of(o.label, &version) && version == o.version;
    });
}

// A kept conversion of source from this pile state, whose objects are unchanged and whose memo
// sources the memo holds none of: converting again would meet what it met.
Kept* match(int32_t source) {
    for (Kept& k : replays().kept)
        if (k.source == source && k.top == top() && k.records == record_count() &&
            k.memo_direction == memo_direction() && k.clears == db::Store::clears() &&
            (k.verified == db::Store::generation() || unchanged(k.objects)) &&
            !memo_holds_any(k.memo_sources)) {
            k.verified = db::Store::generation();
            return &k;
        }
    return nullptr;
}

// Writes the kept records and memo entries back; false, with the top and the memo as they were,
// when the pile cannot take them or the memo cannot be restored.
bool replay(const Kept& k) {
    const auto n = static_cast<int32_t>(k.bytes.size());
    if (static_cast<int64_t>(k.top) + n > allocated_size()) {
        int32_t status = 0;
        vlbinc(&n, &status);
        if (status != 0)
            return false;
    }
    if (!write_bytes(k.top, n, k.bytes.data()) ||
        !add_memo_entries(k.memo_end_direction, k.memo_added))
        return false;
    restore_top(k.top + n, k.records + k.added_records);
    return true;
}

void drop(std::size_t at) {
    Replays& r = replays();
    r.bytes -= r.kept[at].size();
    r.kept.erase(r.kept.begin() + static_cast<std::ptrdiff_t>(at));
}

constexpr uint32_t max_backoff = 6;

void store(Kept k) {
    Replays& r = replays();
    for (std::size_t i = 0; i < r.kept.size(); ++i)
        if (r.kept[i].source == k.source) {
            if (!r.kept[i].replayed) {
                k.unreplayed = std::min(r.kept[i].unreplayed + 1, max_backoff);
                k.skip = (uint32_t{1} << k.unreplayed) - 1;
            }
            drop(i);
            break;
        }
    while (!r.kept.empty() && (r.kept.size() >= max_kept || r.bytes + k.size() > max_kept_bytes)) {
        const auto oldest =
            std::min_element(r.kept.begin(), r.kept.end(),
                             [](const Kept& a, const Kept& b) { return a.used < b.used; });
        drop(static_cast<std::size_t>(oldest - r.kept.begin()));
    }
    k.used = ++r.clock;
    r.kept.push_back(std::move(k));
    r.bytes += r.kept.back().size();
}

// Whether a replay of source would save more than its recording costs: a point without images
// converts to one small record, and an operator meets a new one at each call.
bool worth_recording(int32_t source) {
    const db::QrkObject* o = db::Store::find(source);
    return o == nullptr || o->type() != db::KTDXYZ || !o->ints(db::W_ARR_IMAGES).empty();
}

} // namespace

ConversionRecording::ConversionRecording(int32_t source) : source_(source) {
    ++replays().depth;
    if (!replayable() || !worth_recording(source))
        return;
    if (Kept* k = match(source); k != nullptr && replay(*k)) {
        k->used = ++replays().clock;
        k->replayed = true;
        ++replays().replayed;
        replayed_ = k->result;
        return;
    }
    for (Kept& k : replays().kept)
        if (k.source == source && k.skip > 0) {
            --k.skip;
            return;
        }
    recording_ = true;
    top_ = top();
    records_ = record_count();
    memo_direction_ = memo_direction();
    memo_count_ = memo_count();
    next_label_ = db::Store::next_label();
    generation_ = db::Store::generation();
    reports_ = db::reports_made();
    context_reads_ = tol::context_reads_made();
    lines_ = rt::lines_written();
    error_settings_ = ErrorHandling::Settings();
    set_access_floor(top_);
    start_memo_log();
    db::Store::watch(true);
}

ConversionRecording::~ConversionRecording() {
    if (recording_) {
        db::Store::watch(false);
        set_access_floor(1);
        stop_memo_log();
    }
    --replays().depth;
}

void ConversionRecording::keep(int32_t label, int32_t result) noexcept {
    if (!recording_)
        return;
    db::Store::watch(false);
    const bool clean = !accessed_below_floor();
    set_access_floor(1);
    recording_ = false;
    const int32_t end = top();
    // The entries of the sources it met are those it added, so none was there before.
    const MemoLog& log = stop_memo_log();
    if (log.spoiled || memo_count() != memo_count_ + log.saves || !db::Store::found_all_listed())
        return;
    if (!clean || label != source_ || result <= 0 || end <= top_ || memo_direction() == 0 ||
        db::Store::next_label() != next_label_ || db::Store::generation() != generation_ ||
        db::reports_made() != reports_ || tol::context_reads_made() != context_reads_ ||
        rt::lines_written() != lines_ || ErrorHandling::Settings() != error_settings_ ||
        static_cast<std::size_t>(end - top_) > max_one_bytes)
        return;
    // Keeping is an addition: without the memory for it, the conversion stands unkept.
    try {
        Kept k;
        k.source = source_;
        k.clears = db::Store::clears();
        k.verified = generation_;
        for (const int32_t o : db::Store::found_while_watching()) {
            uint64_t version = 0;
            if (!db::Store::version_of(o, &version))
                return;
            k.objects.push_back({o, version});
        }
        // From an empty memo, what it added is the whole memo.
        k.memo_added = memo_count_ == 0 ? memo_image().words : memo_entries_of(log.sources);
        if (k.memo_added.size() != 3 * static_cast<std::size_t>(log.saves))
            return;
        k.memo_sources = log.sources;
        std::sort(k.memo_sources.begin(), k.memo_sources.end());
        k.memo_sources.erase(std::unique(k.memo_sources.begin(), k.memo_sources.end()),
                             k.memo_sources.end());
        k.memo_end_direction = memo_direction();
        k.top = top_;
        k.records = records_;
        k.memo_direction = memo_direction_;
        k.result = result;
        k.added_records = record_count() - records_;
        k.bytes.resize(static_cast<std::size_t>(end - top_));
        if (!read_bytes(top_, end - top_, k.bytes.data()))
            return;
        if (k.size() <= max_one_bytes)
            store(std::move(k));
    } catch (...) {
    }
}

void forget_conversion_replays() {
    Replays& r = replays();
    std::vector<Kept>().swap(r.kept);
    r.bytes = 0;
}

uint64_t conversions_replayed() {
    return replays().replayed;
}

} // namespace qrk::pile
