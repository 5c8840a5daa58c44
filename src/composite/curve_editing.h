// Composite curve editing that rewrites the constituents' equations and keeps the structure
// (parameter list, constituent limits and orientations): the sum of two composite curves,
// degree elevation, an affine map, added and combined vector laws along the curve, and the
// length of a cubic Hermite curve.
//
// Every result is made of new records: for each constituent a new equation (ECB), limited
// curve (CBL) and curve (CRB) with the old limits and COD_ORIEN, then a new curve list (LCB)
// and, where said, a composite curve (SCR). The arc length cached in DBL__LONG is carried over
// only where the edit cannot change it (an isometry, or an added law that is constant);
// otherwise the new limited curve keeps -1.0 (not computed). A failure part-way leaves the
// records already written; the operation's name mark frees them.
//
// All arguments by address, status last (0 on entry), reported when non-zero and traced at
// debug level 2 or more under the names given. Calls into the analysis subsystem: stfcrb
// (analysis/transforms.h).
#pragma once

#include <cstdint>

extern "C" {
// A + B constituent by constituent (blocks padded with zeros), on A's parameter list, limits
// and orientations.
// Arguments: A in (SCR); B in (SCR, at least as many constituents); result out (SCR); status out.
// Status: 0; 1 a failure (memory exhausted too); 2 A's parameter list cannot be read. Reported
// under "SCRSOM".
void scrsom(const int32_t* a, const int32_t* b, int32_t* result, int32_t* status);

// The curve with at least d + 1 coefficients (the same block when it has that many already),
// keeping its first image and stored length.
// Arguments: curve in/out (CRB; the new CRB out); degree d in; status out.
// Status: 0; 1 any failure (memory exhausted too). Reported under "SHCDEG".
void shcdeg(int32_t* curve, const int32_t* degree, int32_t* status);

// Every constituent raised to degree d; an LCB is first made a composite curve (COD_REPAR 1,
// COD_PARAM 1).
// Arguments: curve in/out (LCB or SCR; the new SCR out); degree d in; status out.
// Status: 0; 1 any failure (memory exhausted too). Reported under "SHCCTG".
void shcdgs(int32_t* curve, const int32_t* degree, int32_t* status);

// Every constituent moved by x -> M x + T (stfcrb; for a 2D constituent the upper-left 2 x 2
// of M).
// Arguments: curve in (CRB, LCB or SCR); T in [3]; M in [3 x 3] by columns; result out (new LCB);
// status out.
// Status: 0; 1 another failure (memory exhausted too); 2 another kind ("SHCTRF: type incorrect "
// on the debug unit). Reported under "SHCSCP".
void shctrf(const int32_t* curve, const double* translation, const double* matrix, int32_t* result,
            int32_t* status);

// A law of the shifted global parameter u = s0 + (t - p(1)) added to every constituent (the
// law's coefficients of the constituent's dimension).
// Arguments: curve in (SCR); law count in; law coefficients in; s0 in; result out (new LCB);
// status out.
// Status: 0; 1 another failure (memory exhausted too); 2 a curve without a parameter list (a CRB
// or an LCB) or an unreadable list ("SHCTRF: type incorrect "). Reported under "SHCSCP".
void shctrf1(const int32_t* curve, const int32_t* count, const double* law, const double* s0,
             int32_t* result, int32_t* status);

// A 3D law given on [0, 1], spread over the curve's parameter range and combined with every
// constituent (s3dcrb: mode 1 adds, another mode subtracts).
// Arguments: curve in (SCR); law count in; law coefficients in; mode in; result out (new LCB);
// status out.
// Status: as shctrf1. Reported under "SHCTRF2".
void shctrf2(const int32_t* curve, const int32_t* count, const double* law, const int32_t* mode,
             int32_t* result, int32_t* status);

// Length of the cubic Hermite curve from P0 with derivative alpha T0 to P1 with derivative
// -beta T1 over the interval.
//   alpha      in
//   beta       in
//   p0, p1     in       [3] reals each
//   t0, t1     in       [3] reals each
//   interval   in       [2] reals
//   tol        in       tolerance of the length
//   length     out
//   status     out
// Status: 0; 1 any failure (memory exhausted too). Reported under "SHCHER".
void shcher(const double* alpha, const double* beta, const double* p0, const double* p1,
            const double* t0, const double* t1, const double* interval, const double* tol,
            double* length, int32_t* status);
}

#include "platform/math/block_limits.h"

namespace qrk::composite {

// A constituent's block (at most 21 coefficients of dimension 3), limits, orientation and
// stored length.
struct CurvePiece : math::SpaceCurvePiece {
    double length = -1.0;
};

// Reads a constituent (CRB); false when a read fails or the block is larger than the piece.
bool read_piece(int32_t crb, CurvePiece& p);

// A constituent rewritten on a new block: ECB, CBL on the given limits, CRB with the given
// orientation, and, when length is not negative, that DBL__LONG on the CBL. Returns the CRB,
// 0 when a write failed.
int32_t write_constituent(int32_t d, int32_t n, const double* block, double a, double b,
                          int32_t orientation, double length);

// Whether x -> M x + T (M of d x d by columns) keeps lengths: M^T M = I to 1e-12.
bool is_isometry(int32_t d, const double* m);

} // namespace qrk::composite
