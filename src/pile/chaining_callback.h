// The chaining callback of the fill's boundary preparation (subsystem 7's), here because the
// continuity order check calls it: the coefficient block of a constituent of the current
// composite curve, over [0, 1] in the constituent's direction. It reads only pile records.
//
// The current composite curve is one static word; the routine that starts a chaining writes its
// composite curve (SCR) there first.
#pragma once

#include <cstdint>

extern "C" {
// The k-th constituent's block, rewritten onto [0, 1] from its [DEB_PARAU, FIN_PARAU] (taken
// from FIN_PARAU to DEB_PARAU when COD_ORIEN is -1) whenever that interval is not exactly
// [0, 1]. Handed to scntrd (platform/math/chaining.h); never called directly.
// Arguments: dimension out; k in (1 to NBR_CONST); count out; coefficients out [3 x 21];
// status out.
// Status: 0; 1 no current curve, a bad rank, a block of more than 21 coefficients or above
// dimension 3, or any failing read or re-expression.
void sxrcb5(int32_t* dimension, const int32_t* k, int32_t* count, double* coefficients,
            int32_t* status);
}

namespace qrk::pile {

// Writes the current composite curve that sxrcb5 reads.
void set_current_composite(int32_t curve);

} // namespace qrk::pile
