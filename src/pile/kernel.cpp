// Kernel start and end.
#include "pile/kernel.h"

#include <string>
#include <vector>

#include "pile/context_keys.h"
#include "pile/context_store.h"
#include "pile/memo.h"
#include "pile/store.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/database/queries.h"
#include "platform/database/registry.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/units.h"
#include "platform/system/constants.h"

namespace qrk::pile {
namespace {

// Starts and ends the kernel through a table of replaceable function pointers, and keeps the fill
// defaults next to it. A start clears the registry error, runs the registered resets, then takes
// its steps in order, with a status of its own for each failing step, and reaches sfdata only
// after the last one succeeds. An end goes through its whole sequence and folds the results into
// one status. The step table, the reset list and the defaults are function-local statics, so they
// persist from one start to the next.
struct FillDefaults {
    double side_tolerance = 0.0;
    bool table_unfilled = false;
};

FillDefaults& fill_defaults() {
    static FillDefaults f;
    return f;
}

void reset_increment(int32_t* status) {
    const int32_t mode = 3;
    int32_t value = 0;
    vztinc(&mode, &value, status);
}

void create_context(int32_t* status) {
    const int32_t mode = -97;
    wctini(&mode, status);
}

void reset_registry() {
    QrkInit(0);
    ErrorHandling::ResetError();
}

// Built on first use, so a file that registers during static initialisation finds the list ready
// whatever order the files are initialised in.
std::vector<StartReset>& start_resets() {
    static std::vector<StartReset> resets;
    return resets;
}

} // namespace

bool register_start_reset(StartReset reset) {
    start_resets().push_back(reset);
    return true;
}

double fill_default_side_tolerance() {
    return fill_defaults().side_tolerance;
}
bool fill_side_table_unfilled() {
    return fill_defaults().table_unfilled;
}
void mark_fill_side_table_filled() {
    fill_defaults().table_unfilled = false;
}

// The values follow the field order of KernelSteps, four for the start and then three for the end.
// All have the same signature, so two swapped entries would still compile.
KernelSteps default_kernel_steps() {
    return {wlxini, reset_increment, vlbini, create_context, wdkend, vlbend, scxucl};
}

// The reference is writable: a replaced step stays in force for later starts and ends until it is
// put back.
KernelSteps& kernel_steps() {
    static KernelSteps steps = default_kernel_steps();
    return steps;
}

} // namespace qrk::pile

using namespace qrk;

extern "C" {

void wkxini(const int32_t*, int32_t* status) {
    rt::guard_status("WKXINI", status, 1, [&] {
        pile::reset_registry();
        for (const pile::StartReset reset : pile::start_resets())
            reset();
        *status = 0;
        const auto& steps = pile::kernel_steps();
        int32_t st = 0;
        steps.system_start(&st);
        if (st != 0) {
            *status = 1;
            return;
        }
        wdkini(&st);
        steps.increment_reset(&st);
        if (st != 0) {
            *status = 2;
            return;
        }
        steps.pile_start(&st);
        if (st != 0) {
            *status = 3;
            return;
        }
        steps.context_start(&st);
        if (st != 0) {
            *status = 4;
            return;
        }
        // Reached only after a full start, so a start that fails leaves the fill defaults as they
        // were.
        sfdata();
    });
}

void wkxend(int32_t* status) {
    rt::guard_status("WKXEND", status, 1, [&] {
        pile::reset_registry();
        *status = 0;
        const auto& steps = pile::kernel_steps();
        // One variable per result, so that a later success cannot overwrite an earlier failure.
        int32_t a = 0, b = 0, c = 0, d = 0;
        steps.database_end(&a);
        steps.pile_end(&b);
        c = pile::run_flush_hook();
        wzclos();
        steps.context_end(&d);
        if (a != 0 || b != 0 || c != 0 || d != 0)
            *status = 1;
    });
}

void wdobas(int32_t* label) {
    rt::guard_void("WDOBAS", 1, [&] {
        ErrorHandling::ResetError();
        *label = wdlwerc(0);
    });
}

void wdxbas(int32_t* value) {
    rt::guard_void("WDXBAS", 1, [&] {
        ErrorHandling::ResetError();
        QrkInit(1);
        *value = -1111;
    });
}

void sfdata() {
    rt::guard_void("SFDATA", 1, [&] {
        db::RoutineTrace trace("SFDATA");
        const int32_t arm = 1;
        wiarmstop(&arm);
        // Both fields are set together: a new start restores the tolerance and marks the table for
        // filling again, even if it was filled in an earlier run.
        pile::fill_defaults() = {0.0005, true};
    });
}

void wmdibb(const int32_t* level) {
    rt::guard_void("WMDIBB", 1, [&] {
        // Both traces follow the level in force on entry.
        const bool tracing = nfndeb() >= 2;
        if (tracing)
            db::write_entry_trace("WMDIBB");
        // Asking for the level already in force sets nothing and writes no line.
        if (nfndeb() != *level) {
            const int32_t unit_option = 1, level_option = 2;
            int32_t unit = rt::standard_output_unit, new_level = *level;
            acinit(&unit_option, &unit);
            acinit(&level_option, &new_level);
            rt::write_line(rt::standard_output_unit,
                           " *** QRK Debug Level = " + std::to_string(*level) + " ***");
        }
        if (tracing)
            db::write_exit_trace("WMDIBB");
    });
}

void wistop(int32_t* flag) {
    rt::guard_void("WISTOP", 1, [&] { *flag = 0; });
}

void wiarmstop(const int32_t*) {
    rt::guard_void("WIARMSTOP", 1, [&] {});
}
}
