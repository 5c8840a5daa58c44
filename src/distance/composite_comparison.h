// Comparison of two composite curves or two composite surfaces, constituent by constituent:
// which constituent of the second each constituent of the first shares, and how.
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "SCMPSC". The records written live until the caller's name mark is released.
#pragma once

#include <cstdint>

extern "C" {
// For each constituent c of A, the first constituent b of B not matched yet that passes one of
// these tests, in this order, with its code: 1 the same record; 2 or -2 the same support
// (IDEN_ASSO), the sign the product of their orientations; 3 the same equation record or equal
// equations within DDSPANUL; 10 the point of c at the middle of its parameter range within
// DRRACSPA of b. A constituent of B matches at most one of A; none gives code 0.
//   a       in   composite curve (SCR, LCB) or composite surface (SCA, LCA)
//   b       in   of the same family as a
//   result  out  LST of two LPR of one real per constituent of A: the codes, then the
//                positions of the matching constituents in B (0 when none); 0 on failure
//   ier     out
// Status: 0; 1 A and B not both composite curves or both composite surfaces; 2 the equation
// comparison failed; 3 a middle point or its distance failed; 10 a tolerance not read; 100 a
// work array refused, or B's constituents not read; 200 a work array not released; 500 a
// record not read or not written.
void scmpsc(const int32_t* a, const int32_t* b, int32_t* result, int32_t* ier);
}
