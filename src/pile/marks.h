// Name marks: a stack of at most 1000 names of 16 characters, each holding the pile's top and
// record count when it was pushed. Releasing a mark frees every record appended since and
// drops the marks stacked above it.
//
// Exported routines (all arguments by address; a name carries its length last):
//   vlbmem(name, status): pushes the name (removing it first when already stacked); status -1
//       when the stack is full, the push then being refused.
//   vlbbak(name, status): releases to the mark of that name, then shrinks the store; the status
//       returned is the shrink's (vlbdan).
//   blbzz1, vlbxx1, vlbyy1 push BLBZZ, VLBXX, VLBYY and return 0; blbzz2, vlbyy2 release theirs
//   and return the release's status; vlbxx2 releases VLBXX and returns 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
void vlbmem(const char* name, int32_t* status, int name_len);
void vlbbak(const char* name, int32_t* status, int name_len);
void blbzz1(int32_t* status);
void blbzz2(int32_t* status);
void vlbxx1(int32_t* status);
void vlbxx2(int32_t* status);
void vlbyy1(int32_t* status);
void vlbyy2(int32_t* status);
}

namespace qrk::pile {

inline constexpr int32_t mark_capacity = 1000;
inline constexpr std::size_t mark_name_width = 16;

int32_t push_mark(std::string_view name);
int32_t release_mark(std::string_view name);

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
