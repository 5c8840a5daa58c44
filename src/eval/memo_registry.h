// The registry of evaluation memo owners: every routine that keeps a label-keyed memo registers
// the function that empties it, so that one call (the pile end, the end-of-operation flush)
// empties them all without this folder's callers knowing each owner. A mark release makes each
// owner forget the entries naming the labels it freed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qrk::eval {

// Empties one owner's memo, as a call of the owner with label 0 does; returns its status.
using MemoFlusher = int32_t (*)();

// Registers an owner under its routine name; returns true, so that an owner's file can register
// at static initialisation (`const bool registered = register_memo_owner(...)`). A release
// empties such an owner's memo whole.
bool register_memo_owner(std::string_view name, MemoFlusher flusher);

// Empties every registered memo, in registration order from debug level 2 on. Every owner is
// called, also after a failing one; status 1 when any returned a positive status, else 0. Below
// level 2, where emptying it would change nothing, a memo that holds nothing is passed over, and
// a noted memo that noted no store since the last flush is not even asked.
int32_t flush_memos();

// Whether flush_memos below debug level 2 has an owner to ask: one asked every time, or a noted
// memo that stored since the last flush.
bool memos_await_flush();

// Makes every owner forget the entries holding a pile label at or above position, which a mark
// release has just freed; entries below it stay. Memos that hold nothing are passed over as in
// the flush.
void forget_memo_labels_from(int32_t position);

// What a mark release's forget_memo_labels_from(position) and the flush right after it do
// together, in one pass: every memo is emptied, its released labels with it; an owner known by
// its flusher alone is called for the release (when position is not 0) and for the flush. With
// position 0 it is flush_memos. Status as flush_memos.
int32_t forget_and_flush_memos(int32_t position);

// The names of the memos that hold entries, in registration order; a flush below debug level 2
// leaves none unless a noted memo stored without noting it.
std::vector<std::string_view> memos_holding_entries();

// Number of owners registered, and the name of the owner at 0-based position i ("" beyond).
std::size_t memo_owner_count();
std::string_view memo_owner_name(std::size_t i);

// Whether a memo tells the registry of its stores (note_store before each), so that a flush
// passes over it unless it stored since the last flush; an unnoted memo is asked every time.
enum class StoreNotes { unnoted, noted };

// The registry's side of a label-keyed memo: registers itself when constructed and leaves when
// destroyed.
class MemoOwner {
  public:
    explicit MemoOwner(std::string_view name, StoreNotes notes = StoreNotes::unnoted);
    MemoOwner(const MemoOwner&) = delete;
    MemoOwner& operator=(const MemoOwner&) = delete;
    virtual ~MemoOwner();

    virtual bool holds_entries() const = 0;
    virtual void empty() = 0;
    virtual void forget_from(int32_t position) = 0;

    // A noted memo calls this before it stores an entry; the next flush then looks at it.
    void note_store() {
        if (!listed_)
            list_for_flush();
    }

  private:
    friend class MemoRegistryAccess;
    void list_for_flush();
    bool listed_ = false;
    // The listed memos form a chain in listing order, so that listing one costs no allocation.
    MemoOwner* next_listed_ = nullptr;
};

// A memo keyed by pile labels: the memo value T (with clear(), optionally forget_from(position)
// for the entries whose labels a release freed, and optionally holds_entries(), false when
// clear() would find nothing to empty) that registers itself under its routine's name. Without
// forget_from a release empties it whole; without holds_entries every flush empties it. clear()
// should take time in proportion to the entries held, not to the memo's capacity.
// A memo built with StoreNotes::noted calls note_store() before every store, so that a flush
// after nothing stored walks none of those memos.
template <class T> class LabelMemo final : public T, public MemoOwner {
  public:
    explicit LabelMemo(std::string_view name, StoreNotes notes = StoreNotes::unnoted)
        : MemoOwner(name, notes) {}

    bool holds_entries() const override {
        if constexpr (requires(const T& t) { t.holds_entries(); })
            return T::holds_entries();
        else
            return true;
    }
    void empty() override { T::clear(); }
    void forget_from(int32_t position) override {
        if constexpr (requires(T & t) { t.forget_from(position); })
            T::forget_from(position);
        else
            T::clear();
    }
};

} // namespace qrk::eval
