// Continuity codes and the continuity of two curves at a point.
//
// Continuity order (the internal result of every test): -1 the points are apart, 0 positions
// agree, 1 first order agrees, 2 second order agrees, 30 nothing to test. scntmg turns it into
// the database code: geometric 1007, 1001, 1002, 1003, 1051 (W_CST_NO_G0, G0, G1, G2, G_INF),
// parametric 1102, 1045, 1046, 1055, 1101 (W_CST_NO_C0, C0, C1, C2, C_INF).
//
// Sides are -1 (evaluate just before the parameter) or +1 (just after); the evaluators receive
// side x DDPARNUL as the offset that picks a composite curve's constituent at a joint. Equal
// sides mean two starts or two ends meeting: curve 2 is then compared as if reversed (its tangent
// and first derivative negated), so that a smooth junction of like ends passes G1, G2, C1, C2.
//
// Angle test: an angle a passes the tolerance e modulo m when e > |fmod(a + e, m) - e|, that is
// when a lies within e of a multiple of m. Both moduli are a full turn, 2 pi (the system
// library's real-table entry 2), so that an angle and the same angle plus a full turn compare
// equal while opposite directions (a cusp, reversed normals) never pass.
#pragma once

#include <cstdint>

extern "C" {
// The database code of a continuity order: geometric 1007, 1001, 1002, 1003, 1051 for orders -1,
// 0, 1, 2, 30, parametric 1102, 1045, 1046, 1055, 1101.
// Arguments: geometric in (logical, lowest bit); order in; status out.
// Returns: the code, or -1 for another order.
// Status: 0; 1 another order, or memory exhausted.
int32_t scntmg(const int32_t* geometric, const int32_t* order, int32_t* status);

// The geometric order (G0, G1, G2) of two curve-like pile records at one parameter each (the
// Frenet elements come from the composite-curve evaluator, so an SCR for G1 and G2). G0: the
// points closer than KAEPSDIS. G1: unit tangents at an angle passing EPSANGG1. G2: both
// curvatures flat (below 8 KAEPSDIS / KAMAXLEN^2) or both unbounded (above 1 / DDSPANUL, or a
// tangent taken from a higher derivative), or principal normals at an angle passing EPSANGG2
// with KPERCENT > |k1 - k2| / sqrt(k1 k2).
//   curve1      in       first curve-like pile record
//   curve2      in       second curve-like pile record
//   parameters  in       [2] reals, the parameter on each curve
//   sides       in       [2] integers, -1 or +1 for each curve
//   tolerances  in       [7] reals: DDPARNUL, KAEPSDIS, EPSANGG1, EPSANGG2 (radians), DDSPANUL,
//                        KAMAXLEN, KPERCENT
//   code        out      -1, 0, 1 or 2; set to -1 once curve1's dimension is read
//   status      out
// Status: 0 (also when the Frenet elements cannot be had: the code is then 0); the angle
// routine's status when the tangents' angle cannot be computed; a failed read or evaluation
// passed on as in scrkcp; 1 memory exhausted. Reported as "SCRGCP".
void scrgcp(const int32_t* curve1, const int32_t* curve2, const double* parameters,
            const int32_t* sides, const double* tolerances, int32_t* code, int32_t* status);

// The parametric order (C0, C1, C2) of two curve-like pile records at one parameter each. C0:
// the points closer than the distance tolerance. C1: first derivatives D1, D2 at an angle
// passing EPSANGK1. C2: both second derivatives null within the distance tolerance, or second
// derivatives A1, A2 at an angle below 10 x EPSANGK2 whose length ratio q (shorter-speed curve
// over longer) satisfies e1^2 + 0.5 EPSANGK2^2 q >= |r^2 - q|, with r = min(|D1|, |D2|) /
// max(|D1|, |D2|) and e1 = 0.5 EPSANGK1^2 r (a linear change of parameter passes).
//   curve1      in       first curve-like pile record
//   curve2      in       second curve-like pile record
//   parameters  in       [2] reals, the parameter on each curve
//   sides       in       [2] integers, -1 or +1 for each curve
//   tolerances  in       [4] reals: DDPARNUL, distance tolerance, EPSANGK1, EPSANGK2 (radians)
//   code        out      -1, 0, 1 or 2; set to -1 once curve1's dimension is read
//   status      out
// Status: 0; -1 first derivatives not comparable (a null one; code 0); -2 second derivatives
// not comparable (code 1); a failed read or evaluation ends the test with its status, one
// above 2 becoming 1, the code keeping the order reached; 1 also memory exhausted. Reported as
// "SCRKCP".
void scrkcp(const int32_t* curve1, const int32_t* curve2, const double* parameters,
            const int32_t* sides, const double* tolerances, int32_t* code, int32_t* status);
}

namespace qrk::analysis {

// The angle modulus of the continuity tests (radians).
double continuity_angle_modulus();

// Whether the angle (radians, non-negative) lies within tolerance of a multiple of the modulus.
bool angle_passes(double angle, double tolerance, double modulus);

// scntmg's C++ form: the code, or -1 with status 1.
int32_t continuity_code(bool geometric, int32_t order, int32_t* status);

// scrgcp (geometric) or scrkcp, reported as they are, with curve1's dimension dim already read
// (vrddmg's answer with status 0): a pass over the joints of one long curve then reads its
// constituents once, not once per joint. The status; the order in code.
int32_t joint_order(bool geometric, int32_t curve1, int32_t curve2, const double* parameters,
                    const int32_t* sides, const double* tolerances, int32_t dim, int32_t* code);

} // namespace qrk::analysis
