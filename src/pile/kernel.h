// Kernel start and end, the kernel data defaults and the small kernel services next to them.
// Arguments by address. An exception in a routine without a status is reported with status 1,
// its outputs left as they are.
#pragma once

#include <cstdint>

extern "C" {
// Starts the kernel: system library, database, the pile's growth increment, the pile and its
// mark stack, the tolerance context, then the kernel data defaults. A failing step ends the
// start; the steps before it stay in place.
// Arguments: first in (kept for the system library's start); status out.
// Status: 0; 1 the system library failed, or an exception; 2 the increment; 3 the pile; 4 the
// tolerance context.
void wkxini(const int32_t* first, int32_t* status);
// Ends the database and the pile, empties the evaluation caches, frees the conversion memo and
// closes the tolerance context; every step runs. The mark stack is left as it is (the next start
// empties it).
// Arguments: status out.
// Status: 0; 1 any step failed, or an exception (the steps after it then do not run).
void wkxend(int32_t* status);
// Opens the base: a new error label for code 0.
// Arguments: label out.
void wdobas(int32_t* label);
// Closes the base.
// Arguments: value out (-1111).
void wdxbas(int32_t* value);
// The kernel data defaults: the fill's default side tolerance 0.0005, its table of per-side
// tolerances marked as not filled.
// Arguments: none.
void sfdata();
// Sets the debug level; for a new level writes " *** QRK Debug Level = <level> ***" on unit 6.
// Arguments: level in.
void wmdibb(const int32_t* level);
// The interruption poll.
// Arguments: flag out (always 0).
void wistop(int32_t* flag);
// Arms the interruption poll; nothing to do.
// Arguments: flag in.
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

// State that lives for one run of the kernel registers the routine that clears it; every kernel
// start calls them all, in registration order, before its first step. Returns true, so that a
// file can register at static initialisation.
using StartReset = void (*)();
bool register_start_reset(StartReset reset);

} // namespace qrk::pile
