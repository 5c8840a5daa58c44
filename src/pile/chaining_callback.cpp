// The chaining callback of the fill's boundary preparation.
#include "pile/chaining_callback.h"

#include <array>

#include "pile/readers.h"
#include "platform/database/messages.h"
#include "platform/math/reexpress.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// The callback's arguments name no curve, so the curve is passed through this variable. It must be
// set before sxrcb5 is called; at zero each call is refused.
int32_t current_composite = 0;

constexpr int32_t max_count = 21;
constexpr int32_t max_dim = 3;

// The outputs are written only after the last check, so a refusal leaves the caller's values as
// they were. The index k starts at 1.
int32_t constituent_block(int32_t* dimension, int32_t k, int32_t* count, double* coefficients) {
    if (current_composite == 0)
        return 1;
    int32_t n = 0;
    if (read_int(current_composite, "NBR_CONST", &n) != 0 || k < 1 || k > n)
        return 1;
    int32_t crb = 0;
    if (read_constituents(current_composite, k, 1, &crb) != 0)
        return 1;
    double a = 0.0, b = 0.0;
    int32_t orientation = 1, equation = 0, d = 0, c = 0;
    if (read_real(crb, "DEB_PARAU", &a) != 0 || read_real(crb, "FIN_PARAU", &b) != 0 ||
        read_int(crb, "COD_ORIEN", &orientation) != 0 || read_int(crb, "IDEN_EQUA", &equation) != 0)
        return 1;
    // The counts first, so that a block too large for the caller's room is refused unread.
    if (read_int(equation, "DIM_ESPAC", &d) != 0 || read_int(equation, "NBR_COEFU", &c) != 0)
        return 1;
    // With these limits a block holds at most 3 x 21 = 63 reals, the room the caller must provide,
    // since no size is passed in.
    if (d < 1 || d > max_dim || c < 1 || c > max_count)
        return 1;
    std::array<double, max_dim * max_count> block{};
    int32_t st = 0;
    vrdecb(&equation, &d, &c, block.data(), &st);
    if (st != 0)
        return 1;
    // A reversed constituent gets its limits swapped, so limits 0.2 and 0.7 become 0.7 and 0.2 and
    // the new parameter 0 falls on 0.7. A reversed full range becomes 1 and 0, which still goes
    // through the conversion below.
    if (orientation == -1)
        std::swap(a, b);
    if (a != 0.0 || b != 1.0) {
        const std::array<double, 2> from{a, b}, onto{0.0, 1.0};
        // The same array is source and result, so the block is converted in place.
        mfmcb2(&d, &c, block.data(), &d, from.data(), block.data(), onto.data(), &st);
        if (st != 0)
            return 1;
    }
    *dimension = d;
    *count = c;
    for (int32_t i = 0; i < d * c; ++i)
        coefficients[i] = block[static_cast<std::size_t>(i)];
    return 0;
}

} // namespace

// Stores the label without checking it; a bad one shows up as status 1 at the next callback.
void set_current_composite(int32_t curve) {
    current_composite = curve;
}

} // namespace qrk::pile

extern "C" void sxrcb5(int32_t* dimension, const int32_t* k, int32_t* count, double* coefficients,
                       int32_t* status) {
    qrk::rt::guard_status("SXRCB5", status, 1, [&] {
        const qrk::db::StatusReport report("SXRCB5", status);
        *status = 0;
        *status = qrk::pile::constituent_block(dimension, *k, count, coefficients);
    });
}
