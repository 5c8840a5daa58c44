// The registry of evaluation memo owners and the pile's hooks that empty them.
#include "eval/memo_registry.h"

#include <algorithm>
#include <vector>

#include "pile/marks.h"
#include "pile/store.h"
#include "platform/database/messages.h"

namespace qrk::eval {
namespace {

// An owner is either a registered flusher or a self-registered memo.
struct Owner {
    std::string_view name;
    MemoFlusher flusher;
    MemoOwner* memo;
};

// Every owner in registration order; the owners every pass asks (the flushers and the memos that
// do not note their stores); the chain of noted memos that stored since the last flush emptied
// them, with the link the next one listed goes into.
struct Registry {
    std::vector<Owner> owners;
    std::vector<Owner> asked;
    MemoOwner* first_listed = nullptr;
    MemoOwner** listed_end = &first_listed;
};

// Built on first use, so that owners registering from other files' static initialisers find it,
// and whole, so that it outlives every owner.
Registry& registry() {
    static Registry r;
    return r;
}

std::vector<Owner>& owners() {
    return registry().owners;
}

std::vector<Owner>& asked() {
    return registry().asked;
}

// A pile label can name another record once its space is released: the pile end empties the
// memos first, and a mark release drops what it freed.
const bool hooks_set = [] {
    pile::set_flush_hook(&flush_memos);
    pile::set_release_hook(&forget_memo_labels_from);
    return true;
}();

// Some memos write a debug line from level 2 whenever they are emptied, held entries or not.
bool announce_emptying() {
    return nfndeb() >= 2;
}

} // namespace

// The flush's side of the listing: once every memo is emptied, none is listed.
class MemoRegistryAccess {
  public:
    template <class Step> static void each_listed(Step step) {
        for (MemoOwner* memo = registry().first_listed; memo != nullptr; memo = memo->next_listed_)
            step(memo);
    }
    // Unlists every memo, each once step has run on it: a step that throws leaves that memo and
    // the ones after it listed, for the next flush to empty.
    template <class Step> static void unlist_all(Step step) {
        Registry& r = registry();
        while (MemoOwner* memo = r.first_listed) {
            step(memo);
            r.first_listed = memo->next_listed_;
            if (r.first_listed == nullptr)
                r.listed_end = &r.first_listed;
            memo->listed_ = false;
            memo->next_listed_ = nullptr;
        }
    }
    static void unlist(MemoOwner* gone) {
        Registry& r = registry();
        for (MemoOwner** link = &r.first_listed; *link != nullptr; link = &(*link)->next_listed_)
            if (*link == gone) {
                *link = gone->next_listed_;
                if (r.listed_end == &gone->next_listed_)
                    r.listed_end = link;
                return;
            }
    }
};

namespace {

// Runs step on every owner a pass must reach: all of them, in registration order, when every
// memo is emptied; else the asked owners and the listed memos (a noted memo that is not listed
// holds nothing). A pass that empties every memo unlists them all.
template <class Step> void each_owner(bool every_memo, bool emptying, Step step) {
    if (every_memo) {
        for (const Owner& owner : owners())
            step(owner);
        if (emptying)
            MemoRegistryAccess::unlist_all([](MemoOwner*) {});
        return;
    }
    for (const Owner& owner : asked())
        step(owner);
    const auto listed_step = [&](MemoOwner* memo) { step(Owner{{}, nullptr, memo}); };
    if (emptying)
        MemoRegistryAccess::unlist_all(listed_step);
    else
        MemoRegistryAccess::each_listed(listed_step);
}

} // namespace

bool register_memo_owner(std::string_view name, MemoFlusher flusher) {
    owners().push_back({name, flusher, nullptr});
    asked().push_back({name, flusher, nullptr});
    return true;
}

MemoOwner::MemoOwner(std::string_view name, StoreNotes notes) {
    owners().push_back({name, nullptr, this});
    if (notes == StoreNotes::unnoted)
        asked().push_back({name, nullptr, this});
}

MemoOwner::~MemoOwner() {
    std::erase_if(owners(), [this](const Owner& o) { return o.memo == this; });
    std::erase_if(asked(), [this](const Owner& o) { return o.memo == this; });
    if (listed_)
        MemoRegistryAccess::unlist(this);
}

void MemoOwner::list_for_flush() {
    Registry& r = registry();
    *r.listed_end = this;
    r.listed_end = &next_listed_;
    listed_ = true;
}

bool memos_await_flush() {
    return !asked().empty() || registry().first_listed != nullptr;
}

int32_t flush_memos() {
    return forget_and_flush_memos(0);
}

void forget_memo_labels_from(int32_t position) {
    const bool every_memo = announce_emptying();
    each_owner(every_memo, false, [&](const Owner& owner) {
        if (owner.memo == nullptr)
            owner.flusher();
        else if (every_memo || owner.memo->holds_entries())
            owner.memo->forget_from(position);
    });
}

int32_t forget_and_flush_memos(int32_t position) {
    const bool every_memo = announce_emptying();
    int32_t status = 0;
    each_owner(every_memo, true, [&](const Owner& owner) {
        if (owner.memo == nullptr) {
            // An owner known by its flusher alone empties its memo whole for the release too.
            if (position != 0)
                owner.flusher();
            if (owner.flusher() > 0)
                status = 1;
        } else if (every_memo || owner.memo->holds_entries()) {
            // Emptied whole: forgetting the released labels first would change nothing.
            owner.memo->empty();
        }
    });
    return status;
}

std::vector<std::string_view> memos_holding_entries() {
    std::vector<std::string_view> names;
    for (const Owner& owner : owners())
        if (owner.memo != nullptr && owner.memo->holds_entries())
            names.push_back(owner.name);
    return names;
}

std::size_t memo_owner_count() {
    return owners().size();
}

std::string_view memo_owner_name(std::size_t i) {
    return i < owners().size() ? owners()[i].name : std::string_view{};
}

} // namespace qrk::eval
