// Kernel start and end, the kernel data defaults and the small kernel services next to them.
//
//   wkxini(first, status): starts the kernel: system library (status 1 on failure), database,
//       the pile's growth increment (2), the pile and its mark stack (3), the tolerance
//       context (4), then the kernel data defaults. A failing step ends the start; the steps
//       before it stay in place. The first argument is kept for the system library's start.
//   wkxend(status): ends the database and the pile, empties the evaluation caches, frees the
//       conversion memo and closes the tolerance context; every step runs; status 1 when any
//       failed. The mark stack is left as it is (the next start empties it).
//   wdobas(label out): opens the base: a new error label for code 0.
//   wdxbas(value out): closes the base: -1111.
//   sfdata(): the kernel data defaults (the fill's default side tolerance 0.0005, its table of
//       per-side tolerances marked as not filled).
//   wmdibb(level): sets the debug level; for a new level writes " *** QRK Debug Level = <level>
//       ***" on unit 6.
//   wistop(flag out): the interruption poll: always 0. wiarmstop(flag): arms it; nothing to do.
#pragma once

#include <cstdint>

extern "C" {
void wkxini(const int32_t* first, int32_t* status);
void wkxend(int32_t* status);
void wdobas(int32_t* label);
void wdxbas(int32_t* value);
void sfdata();
void wmdibb(const int32_t* level);
void wistop(int32_t* flag);
void wiarmstop(const int32_t* flag);
}

namespace qrk::pile {

// The fill's default side tolerance, and whether its per-side table is still to be filled
// (the fill tolerance operator fills it at its next call and clears the mark).
double fill_default_side_tolerance();
bool fill_side_table_unfilled();
void mark_fill_side_table_filled();

// The steps of the start and end, replaceable so that a failure of each can be shown.
struct KernelSteps {
    void (*system_start)(int32_t* status);
    void (*increment_reset)(int32_t* status);
    void (*pile_start)(int32_t* status);
    void (*context_start)(int32_t* status);
    void (*database_end)(int32_t* status);
    void (*pile_end)(int32_t* status);
    void (*context_end)(int32_t* status);
};

// The steps in force; the defaults call the real routines.
KernelSteps& kernel_steps();
KernelSteps default_kernel_steps();

} // namespace qrk::pile
