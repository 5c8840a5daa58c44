// Grid results: a grid surface as a shell, an aggregate patch or a closed local volume.
#include "topology/grid_results.h"

#include "pile/context_read.h"
#include "pile/local_topology.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "platform/database/errors.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"
#include "topology/grid_topology.h"

namespace qrk::topology {
namespace {

// Failure statuses of one caller: a read or build failure, and a work array not obtained.
struct Failures {
    int32_t failed, memory;
};

// The local volume of code 12 over the grid topology of grid.
int32_t grid_volume(int32_t grid, Failures f, int32_t* volume) {
    double tolerance = 0.0;
    int32_t st = 0, list = 0, n = 0, nu = 0, nv = 0;
    scxrdd("DRRACSPA", &tolerance, &st, 8);
    if (st != 0 || pile::read_int(grid, "IDEN_ASSO", &list) != 0 ||
        pile::read_int(list, "NBR_CONST", &n) != 0 || pile::read_int(list, "GRILLE__U", &nu) != 0 ||
        pile::read_int(list, "GRILLE__V", &nv) != 0 || n < 1)
        return f.failed;
    // The grid topology reads NU x NV labels.
    if (static_cast<int64_t>(nu) * nv != n)
        return f.failed;
    db::WorkArray<int32_t> patches(n, 10), equations(n, 10);
    if (patches.status() != 0 || equations.status() != 0)
        return f.memory;
    if (pile::read_constituents(list, 1, n, patches.data()) != 0)
        return f.failed;
    // The equations keep the order of the patches, which vgrill reads with the column running
    // fastest: with NU = 3, patch (2, 2) sits at position 4 from 0. One patch without a positive
    // equation label refuses the whole grid.
    for (int32_t k = 0; k < n; ++k)
        if (pile::read_int(patches[k], "IDEN_EQUA", &equations[k]) != 0 || equations[k] <= 0)
            return f.failed;
    const int32_t plus = 1;
    int32_t envelope = 0, detail = 0;
    vgrill(&tolerance, &plus, &nu, &nv, equations.data(), &envelope, &detail, &st);
    if (st > 0)
        return f.failed;
    const int32_t code = 12, one = 1;
    // vlwvol hands back no status, so a label that is not positive is the sign of failure.
    vlwvol(&code, &one, &envelope, volume);
    return *volume > 0 ? 0 : f.failed;
}

constexpr int32_t result_failure = 15000;

int32_t grid_result(int32_t grid, std::string_view mode, int32_t* result) {
    double tolerance = 0.0;
    int32_t st = 0;
    scxrdd("DRRACSPA", &tolerance, &st, 8);
    if (st != 0)
        return result_failure;
    // Blanks at the end are cut first, so "SHELL" padded to any length still selects the shell;
    // every other text, an empty one included, takes the patch branch.
    if (rt::trim_right(mode) != "SHELL") {
        const int32_t label = wzlsca(&grid);
        // The returned label is tested before it goes to the caller, so *result is untouched when
        // the conversion fails.
        if (wdnerr(&label) > 0)
            return result_failure;
        *result = label;
        return 0;
    }
    int32_t volume = 0;
    // Both failures are given the same value because this routine has one failure status; vscacq
    // passes 1 and 100 to keep them apart.
    if (grid_volume(grid, {result_failure, result_failure}, &volume) != 0)
        return result_failure;
    const int32_t label = wzlevl(&volume);
    if (wdnerr(&label) > 0)
        return result_failure;
    *result = label;
    return 0;
}

} // namespace
} // namespace qrk::topology

using namespace qrk;
using namespace qrk::topology;

extern "C" {

void vreres(const int32_t* grid, const char* mode, int32_t* result, int32_t* status, int mode_len) {
    rt::guard_status("VRERES", status, result_failure, [&] {
        // Declared inside the body so that it is still alive when the final status is stored, and
        // ends after it.
        const db::StatusReport report("VRERES", status);
        *status = 0;
        *status = grid_result(*grid, rt::arg_text(mode, mode_len), result);
    });
}

void vscacq(const int32_t* grid, int32_t* volume, int32_t* status) {
    // An exception gives 1, like a failed read; 100 comes back only through the memory member.
    rt::guard_status("VSCACQ", status, 1, [&] {
        *status = 0;
        *status = grid_volume(*grid, {1, 100}, volume);
    });
}
}
