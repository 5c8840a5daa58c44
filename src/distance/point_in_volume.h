// Point in a volume: the point classified against the envelopes of the volume one after the
// other, the first bounding the material, each further one a cavity. A planar volume (COD_GAUCH
// 1) goes envelope by envelope to the crossing parity of viepe2; any other volume to a ray cast
// from the point to the nearest face it meets, whose normal there tells inside from outside.
//
// Positions in a volume: -1 inside the material, 0 on an envelope, 1 outside the outer envelope,
// k >= 2 in the cavity of envelope k. TOL not above 0 is replaced by DDSPANUL, written back into
// the caller's variable. All arguments by address, status last and set to 0 on entry.
#pragma once

#include <cstdint>

extern "C" {
// A point against a volume. A volume without envelope has no inside: POS 1, IENV 0. Reported
// under "VIEPV1" on failure.
//   pt      in      the point (PNT or EPT)
//   vol     in      the volume (EVL)
//   tol     in/out  distance tolerance, handed to the envelope classifier
//   pos     out     the position
//   ienv    out     the envelope that decided (0 inside)
//   status  out
// Status: 0; 1 a label below 1; 500 the volume or an envelope label not read; the classifier's
// status when above 100, else 100.
void viepv1(const int32_t* pt, const int32_t* vol, double* tol, int32_t* pos, int32_t* ienv,
            int32_t* status);

// A point against one envelope by ray casting: far from the envelope's box it is outside; else
// a ray through the least covered direction meets the listed faces, and the nearest hit on a
// trimmed face tells by its normal; a grazing or missing ray is turned (at most 11 rays). A
// negative label reads the envelope -label with its orientation reversed. Reported under
// "VIEPE1" on failure.
//   pt      in      the point (PNT or EPT, dimension 3)
//   env     in      the envelope (ENV), signed
//   tol     in/out  distance tolerance (DDSPANUL when not above 0)
//   res     out     -1 inside, 0 on, 1 outside
//   iface   out     the face's rank when on (else 0)
//   status  out
// Status: 0; 1 env 0 or INT32_MIN, or pt below 1; 2 the point not of dimension 3; 3 no decisive
// ray; 500 a read failed (envelope, face, orientation, patch, point) or a corner not written; 600 a
// work area refused, or memory exhausted; 100 or above (the callee's status when above 100)
// DDSPANUL, a face box, the box distance, the direction, the patch intersection, the face test or
// the normal failed.
void viepe1(const int32_t* pt, const int32_t* env, double* tol, int32_t* res, int32_t* iface,
            int32_t* status);
}
