// Mean plane of a composite curve in space (the analysis subsystem's, here because the sweep
// calls it and it reads only pile records): the constituents' blocks packed at 63 reals each
// (21 coefficients of 3 values) and handed to mvdrpn (platform/math/moments.h). No traces.
#pragma once

#include <cstdint>

extern "C" {
// Arguments: curve in (SCR of dimension 3); tol in; normal out [3]; code out (1 planar within
// tol); point out [3]; status out.
// Status: 0; 500 a record read failed, a constituent not of dimension 3 or of more than 21
// coefficients (nothing written); a failed work-area request's status; mvdrpn's status
// unchanged (20 no mean plane).
void shccmg(const int32_t* curve, const double* tol, double* normal, int32_t* code, double* point,
            int32_t* status);
}
