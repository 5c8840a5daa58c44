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

// Built on first use, so that owners registering from other files' static initialisers find it.
std::vector<Owner>& owners() {
    static std::vector<Owner> list;
    return list;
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

bool register_memo_owner(std::string_view name, MemoFlusher flusher) {
    owners().push_back({name, flusher, nullptr});
    return true;
}

MemoOwner::MemoOwner(std::string_view name) {
    owners().push_back({name, nullptr, this});
}

MemoOwner::~MemoOwner() {
    auto& list = owners();
    std::erase_if(list, [this](const Owner& o) { return o.memo == this; });
}

int32_t flush_memos() {
    const bool every_memo = announce_emptying();
    int32_t status = 0;
    for (const Owner& owner : owners()) {
        if (owner.memo == nullptr) {
            if (owner.flusher() > 0)
                status = 1;
        } else if (every_memo || owner.memo->holds_entries()) {
            owner.memo->empty();
        }
    }
    return status;
}

void forget_memo_labels_from(int32_t position) {
    const bool every_memo = announce_emptying();
    for (const Owner& owner : owners()) {
        if (owner.memo == nullptr)
            owner.flusher();
        else if (every_memo || owner.memo->holds_entries())
            owner.memo->forget_from(position);
    }
}

int32_t forget_and_flush_memos(int32_t position) {
    const bool every_memo = announce_emptying();
    int32_t status = 0;
    for (const Owner& owner : owners()) {
        if (owner.memo == nullptr) {
            if (position != 0)
                owner.flusher();
            if (owner.flusher() > 0)
                status = 1;
            continue;
        }
        // A memo that holds nothing still holds nothing once it forgot the released labels.
        if (!every_memo && !owner.memo->holds_entries())
            continue;
        if (position != 0)
            owner.memo->forget_from(position);
        if (every_memo || owner.memo->holds_entries())
            owner.memo->empty();
    }
    return status;
}

std::size_t memo_owner_count() {
    return owners().size();
}

std::string_view memo_owner_name(std::size_t i) {
    return i < owners().size() ? owners()[i].name : std::string_view{};
}

} // namespace qrk::eval
