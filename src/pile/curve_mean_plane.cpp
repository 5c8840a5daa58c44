// Mean plane of a composite curve in space.
#include "pile/curve_mean_plane.h"

#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/database/scratch.h"
#include "platform/math/moments.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Packs the equation coefficients of a composite curve's constituents into one array of fixed-size
// slots, with their counts in a second array, and lets mvdrpn compute the plane from the two.
// Constituents are numbered from 1 and checked in turn, and the first that cannot be used ends the
// work with 500 before normal, code or point is touched. The extern entry runs this under
// guard_status, with 500 as its fallback status.
constexpr int32_t slot = 63;
constexpr int32_t max_count = 21;

int32_t mean_plane(int32_t curve, double tol, double* normal, int32_t* code, double* point) {
    int32_t list = 0, n = 0;
    if (read_int(curve, "IDEN_ASSO", &list) != 0 || read_int(curve, "NBR_CONST", &n) != 0 || n < 1)
        return 500;
    db::WorkArray<double> blocks(slot * n);
    if (blocks.status() != 0)
        return blocks.status();
    db::WorkArray<int32_t> counts(n);
    if (counts.status() != 0)
        return counts.status();
    for (int32_t k = 1; k <= n; ++k) {
        int32_t crb = 0, equation = 0, d = 0, c = 0;
        if (read_constituents(curve, k, 1, &crb) != 0 ||
            read_int(crb, "IDEN_EQUA", &equation) != 0 ||
            read_int(equation, "DIM_ESPAC", &d) != 0 || read_int(equation, "NBR_COEFU", &c) != 0)
            return 500;
        // The counts are checked before the read so that a block never passes its slot.
        if (d != 3 || c < 1 || c > max_count)
            return 500;
        int32_t st = 0;
        // Constituent k starts at real 63 * (k - 1), so the third starts at 126 whatever the
        // earlier counts were.
        vrdecb(&equation, &d, &c, blocks.data() + slot * (k - 1), &st);
        if (st != 0)
            return 500;
        counts[static_cast<std::size_t>(k - 1)] = c;
    }
    int32_t st = 0;
    mvdrpn(&n, counts.data(), blocks.data(), &tol, code, point, normal, &st);
    return st;
}

} // namespace
} // namespace qrk::pile

extern "C" void shccmg(const int32_t* curve, const double* tol, double* normal, int32_t* code,
                       double* point, int32_t* status) {
    qrk::rt::guard_status("SHCCMG", status, 500, [&] {
        const qrk::db::StatusReport report("SHCCMG", status);
        *status = 0;
        *status = qrk::pile::mean_plane(*curve, *tol, normal, code, point);
    });
}
