// Name marks: a stack of at most 1000 names of 16 characters, each holding the pile's top and
// record count when it was pushed. Releasing a mark frees every record appended since and
// drops the marks stacked above it.
//
// All arguments by address; a name carries its length last. An exception stopped inside a
// routine gives status 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
// Pushes a mark of that name, removing it first when already stacked.
// Arguments: name in (16 characters); status out.
// Status: 0; -1 the stack is full (the push refused); 1 an exception.
void vlbmem(const char* name, int32_t* status, int name_len);
// Releases to the mark of that name, then shrinks the store.
// Arguments: name in; status out.
// Status: the shrink's (vlbdan); 1 an exception.
void vlbbak(const char* name, int32_t* status, int name_len);
// Push BLBZZ, VLBXX or VLBYY.
// Arguments: status out.
// Status: 0; 1 an exception.
void blbzz1(int32_t* status);
void vlbxx1(int32_t* status);
void vlbyy1(int32_t* status);
// Release BLBZZ or VLBYY.
// Arguments: status out.
// Status: the release's; 1 an exception.
void blbzz2(int32_t* status);
void vlbyy2(int32_t* status);
// Releases VLBXX.
// Arguments: status out.
// Status: 0 whatever the release gives; 1 an exception.
void vlbxx2(int32_t* status);
}

namespace qrk::pile {

inline constexpr int32_t mark_capacity = 1000;
inline constexpr std::size_t mark_name_width = 16;

int32_t push_mark(std::string_view name);
int32_t release_mark(std::string_view name);
// release_mark leaving the memos alone, for a caller whose flush right after frees the
// conversion memo and makes the evaluation memos forget the freed labels: position receives the
// first label the release freed, 0 when it freed none.
int32_t release_mark_before_flush(std::string_view name, int32_t* position);

// Stack height and the stacked names from the bottom, blank-padded to 16 characters.
int32_t mark_height();
std::vector<std::string> stacked_marks();

// Store creation empties the stack, printing what was left at a debug level above 0.
void reset_marks_on_creation();

// A release frees every pile label at or above the mark's position: the conversion memo drops
// the entries naming such labels, and so does the hook the evaluation layer sets for its memos.
using ReleaseHook = void (*)(int32_t position);
void set_release_hook(ReleaseHook hook);

} // namespace qrk::pile
