// Name mark stack.
#include "pile/marks.h"

#include <array>

#include "pile/memo.h"
#include "pile/store.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "platform/runtime/units.h"

namespace qrk::pile {
namespace {

// A name cut or padded with blanks to mark_name_width characters, kept without a heap block.
struct MarkName {
    std::array<char, mark_name_width> chars{};

    // The blanks are written first because copy adds no padding; it stops at 16 characters.
    // "BLBZZ" is thus held with 11 blanks after it, and two longer names that agree in their first
    // 16 characters are the same mark.
    explicit MarkName(std::string_view text = {}) {
        chars.fill(' ');
        text.copy(chars.data(), mark_name_width);
    }
    std::string_view view() const { return {chars.data(), chars.size()}; }
    bool operator==(const MarkName&) const = default;
};

// The top and the record count are taken at the same moment and go back together through
// restore_top.
struct Mark {
    MarkName name;
    int32_t top = 0;
    int32_t record_count = 0;
};

// Entries 0 to height - 1 are live, the last being the top of the stack. Those above are leftovers
// that a later push overwrites.
struct MarkStack {
    int32_t height = 0;
    std::array<Mark, mark_capacity> entries;
};

MarkStack& stack() {
    static MarkStack s;
    return s;
}

ReleaseHook& release_hook() {
    static ReleaseHook hook = nullptr;
    return hook;
}

// Without a place for the position the memos forget the freed labels here; with one, the
// position goes there for the flush that follows, which frees the conversion memo whole.
void release_to(const Mark& m, int32_t* position) {
    // The store goes back to the mark on both paths; the position argument decides just who clears
    // the memos.
    restore_top(m.top, m.record_count);
    if (position != nullptr) {
        *position = m.top;
        return;
    }
    // With a mark at position 500, memo entries naming pile label 500 or above are dropped and
    // those naming 499 stay. Kept longer, they could name a label that is later given to another
    // record.
    forget_memo_labels_from(m.top);
    if (release_hook() != nullptr)
        release_hook()(m.top);
}

rt::ListLine out() {
    return rt::ListLine(rt::standard_output_unit);
}

bool debugging() {
    return nfndeb() > 0;
}

} // namespace

// A name is stacked at most once: an earlier mark of that name is taken out and the new one goes
// on top with the present position. With A, B, C stacked, pushing A gives B, C, A, and releasing A
// then frees just what came after the second push.
int32_t push_mark(std::string_view raw_name) {
    MarkStack& s = stack();
    const MarkName name(raw_name);
    for (int32_t k = 0; k < s.height; ++k) {
        if (s.entries[k].name == name) {
            // Moving the later marks down by one keeps their order, which releases depend on.
            for (int32_t j = k; j + 1 < s.height; ++j)
                s.entries[j] = s.entries[j + 1];
            --s.height;
            break;
        }
    }
    // Tested after the removal, so a name already stacked can be pushed again on a full stack: the
    // height goes from 1000 to 999 and back.
    if (s.height >= mark_capacity) {
        if (debugging()) {
            out() << "= Debug Output of  VLBMEM =";
            out() << "Unstacked name " << name.view();
            out() << " Top Position " << s.height;
        }
        return -1;
    }
    s.entries[s.height] = Mark{name, top(), record_count()};
    ++s.height;
    return 0;
}

namespace {

// Handles three cases: the name on top, the name further down, and no such name. The last frees
// nothing, and neither does an empty stack.
int32_t release_mark_to(std::string_view raw_name, int32_t* position) {
    MarkStack& s = stack();
    const MarkName name(raw_name);
    if (s.height < 1 || s.height > mark_capacity) {
        if (debugging()) {
            out() << "= Debug Output of  VLBBAK =";
            out() << "Invalid HPILE=" << s.height;
        }
    } else if (s.entries[s.height - 1].name == name) {
        // The mark is passed by reference into the stack and used before the height drops.
        release_to(s.entries[s.height - 1], position);
        --s.height;
    } else {
        int32_t found = -1;
        // The search starts below the top entry, which has just been compared.
        for (int32_t k = s.height - 2; k >= 0; --k) {
            if (s.entries[k].name == name) {
                found = k;
                break;
            }
        }
        if (found >= 0) {
            // The old height and top name are kept for the debug lines, since the height changes
            // before they are printed.
            const int32_t before = s.height;
            const MarkName on_top = s.entries[s.height - 1].name;
            release_to(s.entries[found], position);
            // With A, B, C, D stacked, releasing B finds index 1 and leaves a height of 1, so only
            // A remains.
            s.height = found; // the mark and every mark above it go
            if (debugging()) {
                out() << "= Debug Output of  VLBBAK =";
                out() << "Nested call; Searching name before";
                out() << "Stack Top name " << on_top.view();
                out() << " Position " << before;
                out() << "Unstacked name " << name.view();
                out() << " Position " << s.height;
            }
        } else if (s.height == mark_capacity && debugging()) {
            out() << "= Debug Output of  VLBBAK =";
            out() << "Stack Full; Name not found";
            out() << "Unstacked name " << name.view();
            out() << " Top Position " << s.height;
        }
    }
    int32_t status = 0;
    // The shrink runs whether or not a mark was found, and its status is the result: a caller
    // cannot tell from it that the name was missing.
    vlbdan(&status);
    return status;
}

} // namespace

int32_t release_mark(std::string_view name) {
    return release_mark_to(name, nullptr);
}

// The position is cleared first, so it stays 0 when no mark is released.
int32_t release_mark_before_flush(std::string_view name, int32_t* position) {
    *position = 0;
    return release_mark_to(name, position);
}

int32_t mark_height() {
    return stack().height;
}

std::vector<std::string> stacked_marks() {
    const MarkStack& s = stack();
    std::vector<std::string> names;
    for (int32_t k = 0; k < s.height; ++k)
        names.emplace_back(s.entries[k].name.view());
    return names;
}

// A later call replaces the hook; a null one turns the notice off, as release_to tests for it.
void set_release_hook(ReleaseHook hook) {
    release_hook() = hook;
}

void reset_marks_on_creation() {
    MarkStack& s = stack();
    if (debugging() && s.height > 0) {
        out() << "Debug Output of VLBINI";
        out() << " Top Position " << s.height;
        for (int32_t k = 0; k < s.height; ++k)
            out() << "Unstacked name " << s.entries[k].name.view();
    }
    // Setting the height is enough to empty the stack; no record is released here.
    s.height = 0;
}

} // namespace qrk::pile

using namespace qrk;

extern "C" {

void vlbmem(const char* name, int32_t* status, int name_len) {
    rt::guard_status("VLBMEM", status, 1,
                     [&] { *status = pile::push_mark(rt::arg_text(name, name_len)); });
}

void vlbbak(const char* name, int32_t* status, int name_len) {
    rt::guard_status("VLBBAK", status, 1,
                     [&] { *status = pile::release_mark(rt::arg_text(name, name_len)); });
}

void blbzz1(int32_t* status) {
    // The push's result is not passed on, so the status is 0 even when the stack is full.
    rt::guard_status("BLBZZ1", status, 1, [&] {
        pile::push_mark("BLBZZ");
        *status = 0;
    });
}

void blbzz2(int32_t* status) {
    rt::guard_status("BLBZZ2", status, 1, [&] { *status = pile::release_mark("BLBZZ"); });
}

void vlbxx1(int32_t* status) {
    // Calling this twice without a release leaves one VLBXX mark, at the second position, because
    // push_mark removes the first.
    rt::guard_status("VLBXX1", status, 1, [&] {
        pile::push_mark("VLBXX");
        *status = 0;
    });
}

void vlbxx2(int32_t* status) {
    rt::guard_status("VLBXX2", status, 1, [&] {
        pile::release_mark("VLBXX");
        *status = 0;
    });
}

void vlbyy1(int32_t* status) {
    rt::guard_status("VLBYY1", status, 1, [&] {
        pile::push_mark("VLBYY");
        *status = 0;
    });
}

void vlbyy2(int32_t* status) {
    // Unlike vlbxx2, passes on the status of the shrink.
    rt::guard_status("VLBYY2", status, 1, [&] { *status = pile::release_mark("VLBYY"); });
}
}
