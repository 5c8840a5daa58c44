// Continuity at the joints of a composite curve, and its database driver.
//
// Joint tolerance block (nine reals): DDPARNUL, distance tolerance, EPSANGG1, EPSANGG2,
// DDSPANUL, KAMAXLEN, KPERCENT, EPSANGK1, EPSANGK2 (angles in radians). Its first seven values
// are the geometric block of scrgcp; values 1, 2, 8 and 9 the parametric block of scrkcp.
#pragma once

#include <cstdint>

extern "C" {
// The order at each of the n inner joints t1..tn of a composite curve, the curve compared with
// itself from both sides (-1, +1): by scrgcp when geometric, else by scrkcp.
//   curve       in       composite curve (SCR)
//   geometric   in       logical
//   n           in       number of inner joints
//   codes       out      [n] orders
//   parameters  out      [n] reals, the joints' parameters
//   tolerances  in       [9] reals, the joint tolerance block
//   worst       out      the smallest order (2 when n < 1, with nothing read)
//   status      out
// Status: 0; -1 some joint is not even G0/C0 (codes usable); 1 the parameter list cannot be
// read, or memory exhausted; 2 a joint test failed. Reported as "SCRCTI".
void scrcti(const int32_t* curve, const int32_t* geometric, const int32_t* n, int32_t* codes,
            double* parameters, const double* tolerances, int32_t* worst, int32_t* status);

// scrcti on a database aggregate curve (120008), the worst code and the per-joint codes
// written on the aggregate (W_COD_GEOCON 42 and W_ARR_GEOCON 98, or W_COD_CCON 121 and
// W_ARR_CCON 122). Pile records live under the mark "SCRCTY  ", released before return; the
// memos are flushed on every exit.
//   aggregate   in       aggregate curve (120008)
//   kind        in       1086 geometric or 1087 parametric
//   n           in       the constituent count less one
//   codes       out      [n] continuity codes
//   parameters  out      [n] reals, the joints' parameters
//   worst       out      the worst continuity code
//   status      out
// Status: 0; 1 the aggregate cannot be converted, or memory exhausted; 2 an attribute cannot be
// written; 3 the joint analysis failed; 4 a tolerance cannot be read or an order has no code; 5
// some joint is not even G0/C0 (nothing written). Reported as "SCRCTY".
void scrcty(const int32_t* aggregate, const int32_t* kind, const int32_t* n, int32_t* codes,
            double* parameters, int32_t* worst, int32_t* status);
}

namespace qrk::analysis {

// The nine-value joint block read from the tolerance context; false when a key cannot be read.
bool read_joint_tolerances(double* block);

} // namespace qrk::analysis
