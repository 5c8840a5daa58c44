// The mathematics routines that grid topology, trimming loops and curves on surfaces call: the
// coherence of a space curve with a patch side, iso-line recognition of a plane curve, the
// nearest point of a curve, arc length, end derivatives, the numbered diagnostic record and the
// arc cosine in degrees.
//
// Accuracy: mcohe1 samples |C - S(L)| at 8 points per degree of the difference (at least 33)
// and refines the four largest local maxima by golden-section search to 1e-12 of the
// parameter, so a bump between any five samples is found to a few units of rounding of its
// height. mrciso finds
// the extremes of each coordinate at the ends and at the roots of its derivative (platform/math
// roots). mcvpds takes the feet of mpjpc3 and the ends, distances to a few units of rounding.
// mloncv asks mcglc1 for 1e-10 of the length (relative). mdrv01 is Horner exact (mdrvcb).
//
// Every routine runs behind the exception barrier: an exception gives status 1 where there is
// one, else it is reported under the routine's name with status 1.
#pragma once

#include <cstdint>

extern "C" {
// Whether the space curve C runs along the patch image S(L) of the plane line L, both taken
// over their intervals with one common parameter in the same sense.
//   lu         in       leading size of the patch in U (>= nu)
//   nc         in       curve coefficient count (1 to 21)
//   curve      in       [3 x nc]
//   tc         in       [2] curve interval (tc[0] <= tc[1])
//   nl         in       line coefficient count (1 to 21)
//   line       in       [2 x nl]
//   tl         in       [2] line interval (tl[0] <= tl[1])
//   nu, nv     in       patch counts (1 to 21)
//   patch      in       [3 x lu x nv]
//   code       in/out   2 on entry and on return
//   tol        in       space tolerance
//   deviation  out      largest |C - S(L)| over the common parameter
//   match      out      1 when deviation <= tol, else 0
//   status     out
// Status: 0; 1 a count outside 1 to 21, lu < nu, an empty interval or code not 2 (match 0,
// deviation not written). Reported under "MCOHE1".
void mcohe1(const int32_t* lu, const int32_t* nc, const double* curve, const double* tc,
            const int32_t* nl, const double* line, const double* tl, const int32_t* nu,
            const int32_t* nv, const double* patch, int32_t* code, const double* tol,
            double* deviation, int32_t* match, int32_t* status);

// One list-directed line on the debug unit: "MIGESD", the record code, the reals and the
// integers. Negative counts write none. Changes nothing else.
// Arguments: code in; nreal in; reals in [nreal]; nint in; integers in [nint].
void migesd(const int32_t* code, const int32_t* nreal, const double* reals, const int32_t* nint,
            const int32_t* integers);

// Whether a plane curve over an interval is an iso line: u constant (kind 1) or v constant
// (kind 2), a point being neither.
//   dim       in       2
//   count     in       coefficient count (1 to 21)
//   c         in       [2 x count]
//   interval  in       [2] (interval[0] <= interval[1])
//   tol       in       largest spread of the constant coordinate
//   kind      in/out   0 on entry (either direction); out 0, 1 or 2
//   value     out      mid-range of the constant coordinate (kind 1 or 2)
//   range     out      [2] min and max of the other coordinate (kind 1 or 2)
// Bad arguments give kind 0 and report 1 under "MRCISO".
void mrciso(const int32_t* dim, const int32_t* count, const double* c, const double* interval,
            const double* tol, int32_t* kind, double* value, double* range);

// The nearest points of a curve over [0, 1] to a point: feet of perpendiculars or ends.
//   dim       in       dimension (1 to 3)
//   count     in       coefficient count (1 to 21)
//   c         in       [dim x count]
//   point     in       [dim]
//   nsol      in/out   capacity on entry (below 1 counts as 1); number returned
//   params    out      [nsol] nearest first, at equal distances the smaller parameter
//   points    out      [dim x nsol]
//   distance  out      the least distance
//   status    out
// Status: 0; 1 dim or count out of range (nsol 0); 2 the projection failed. Reported under
// "MCVPDS".
void mcvpds(const int32_t* dim, const int32_t* count, const double* c, const double* point,
            int32_t* nsol, double* params, double* points, double* distance, int32_t* status);

// Arc length of a curve block between start and end, to 1e-10 relative.
// Arguments: dim in (1 to 3); ld in (>= dim); count in (1 to 21); c in [ld x count]; start in;
// end in; length out; status out.
// Status: 0 (also when the quadrature stopped at its subdivision limit, the length usable);
// 1 bad arguments. Reported under "MLONCV".
void mloncv(const int32_t* dim, const int32_t* ld, const int32_t* count, const double* c,
            const double* start, const double* end, double* length, int32_t* status);

// Values and derivatives up to an order at t = 0 and t = 1.
// Arguments: dim in (1 to 3); count in (1 to 21); c in [dim x count]; order in (>= 0); v0 out
// [dim x (order + 1)]; v1 out [dim x (order + 1)]; status out.
// Status: 0; 1 bad arguments (nothing written). Reported under "MDRV01".
void mdrv01(const int32_t* dim, const int32_t* count, const double* c, const int32_t* order,
            double* v0, double* v1, int32_t* status);
}

namespace qrk::math {

// The arc cosine in degrees, its argument clamped to [-1, 1].
double acosd(double x);

} // namespace qrk::math
