// The registry of evaluation memo owners and the pile's flush hook that empties them.
#include "eval/memo_registry.h"

#include <vector>

#include "pile/store.h"

namespace qrk::eval {
namespace {

struct Owner {
    std::string_view name;
    MemoFlusher flusher;
};

// Built on first use, so that owners registering from other files' static initialisers find it.
std::vector<Owner>& owners() {
    static std::vector<Owner> list;
    return list;
}

// A pile label can name another record once its space is released: the pile end empties the
// memos first.
const bool hook_set = [] {
    pile::set_flush_hook(&flush_memos);
    return true;
}();

} // namespace

bool register_memo_owner(std::string_view name, MemoFlusher flusher) {
    owners().push_back({name, flusher});
    return true;
}

int32_t flush_memos() {
    int32_t status = 0;
    for (const Owner& owner : owners())
        if (owner.flusher() > 0)
            status = 1;
    return status;
}

std::size_t memo_owner_count() {
    return owners().size();
}

std::string_view memo_owner_name(std::size_t i) {
    return i < owners().size() ? owners()[i].name : std::string_view{};
}

} // namespace qrk::eval
