// Derivative, transformed and normalised copies of the constituents of a curve list or
// composite curve, written as new records (the input is never changed): the first
// derivatives, the constituents in the coordinates of a frame, and the composite curve whose
// constituents all run over [0, 1] with orientation +1.
//
// All arguments by address, status last (0 on entry), reported under the routine's name when
// non-zero; entry and exit traced at debug level 2 or more. Calls into the analysis subsystem:
// stqc3d and stfcrb (analysis/transforms.h).
#pragma once

#include <cstdint>

extern "C" {
// The curve list of the first derivatives of the constituents (own limits and COD_ORIEN; the
// stored lengths not computed).
// Arguments: curve in (LCB or SCR); result out (LCB); status out.
// Status: 0; 1 any failure (memory exhausted too).
void shfscd(const int32_t* curve, int32_t* result, int32_t* status);

// The constituents in the coordinates of the frame (O; A, B, C): x -> M (x - O) with M sending
// A, B, C onto the unit vectors. The stored lengths are carried over when the frame is
// orthonormal (M an isometry), else left not computed.
// Arguments: curve in (CRB, LCB or SCR); origin in [3]; frame in [9] (A, B, C); result out (LCB);
// status out.
// Status: 0; 1 a degenerate frame, a read, write or allocation failure (or a constituent not in
// 3D), or memory exhausted; 2 another kind.
void shfscp(const int32_t* curve, const double* origin, const double* frame, int32_t* result,
            int32_t* status);

// The composite curve whose constituents run over [0, 1] with orientation +1, each with its
// first image rewritten the same way; the input itself when every constituent already does.
// Arguments: curve in (SCR); space dimension d in; result out (SCR); status out.
// Status: 0; 2 any failure (memory exhausted too).
void shcrpa(const int32_t* curve, const int32_t* dimension, int32_t* result, int32_t* status);
}
