// Degenerate sides of a patch.
#include "analysis/singular_iso.h"

#include "analysis/line_recognition.h"
#include "eval/iso_curves.h"
#include "eval/pile_access.h"
#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::analysis {
namespace {

// Counts upwards as it goes, so directions and parameters hold valid entries for the first *count
// sides even when the search stops early. With largest 1 and both u sides degenerate, u = 0 is
// stored, u = 1 returns 2, and *count stays 1.
int32_t degenerate_sides(int32_t surface, double tol, int32_t largest, int32_t* count,
                         int32_t* directions, double* parameters) {
    eval::Tag tag;
    if (eval::read_tag(surface, tag) != 0)
        return 1;
    int32_t patch = surface;
    // Only a face is replaced by its support; another tag goes to vexis1 unchanged. *count is not
    // yet set if this read fails.
    if (tag.is("FAC") && pile::read_int(surface, "IDEN_EQUA", &patch) != 0)
        return 500;
    *count = 0;
    for (int32_t direction : {1, 2})
        for (double t : {0.0, 1.0}) {
            int32_t iso = 0, st = 0;
            vexis1(&patch, &direction, &t, &iso, &st);
            if (st != 0)
                return 1;
            const int32_t three = 3;
            int32_t line = 0, points[2] = {0, 0};
            double deviation = 0.0;
            sreccr(&iso, &tol, &three, &line, points, &deviation, &st);
            // A zero or negative status other than 13 falls through both branches: the side is
            // simply not degenerate.
            if (st == 13) {
                // Tested before the store, so the output arrays never need more than largest
                // entries.
                if (*count + 1 > largest)
                    return 2;
                directions[*count] = direction;
                parameters[*count] = t;
                ++*count;
            } else if (st > 0) {
                return 1;
            }
        }
    return 0;
}

} // namespace
} // namespace qrk::analysis

extern "C" {

void vexsng(const int32_t* surface, const double* tol, const int32_t* largest, int32_t* count,
            int32_t* directions, double* parameters, int32_t* status) {
    qrk::rt::guard_status("VEXSNG", status, 1, [&] {
        qrk::db::RoutineTrace trace("VEXSNG");
        *status = qrk::analysis::degenerate_sides(*surface, *tol, *largest, count, directions,
                                                  parameters);
        qrk::db::report_failure("VEXSNG", *status);
    });
}

} // extern "C"
