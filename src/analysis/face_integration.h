// Mass properties of a trimmed face by boundary integration: the area, first moment and inertia
// tensor of a local face (FAC 20) and its share of the volume, first moment and inertia of the
// solid it bounds, each double integral over the trimmed parameter domain turned by Green's
// theorem into integrals along the boundary arcs, gaps between arcs closed by straight segments.
// With them, the integrands the quadratures call: six outer ones along a boundary arc, each
// running an inner quadrature across the patch along an iso line.
//
// Accuracy: the drivers integrate each arc with vgauss at the precision given, the outer
// integrands each iso line with vgausa at 1e-5, both relative to the integral; polynomial
// densities on planar patches come out exact to rounding, and on curved patches the errors stay
// far below the precisions asked (the paraboloid (u, v, (u^2 + v^2)/2)'s area to rounding at
// precision 1e-5).
//
// The support patch holds at most 21 x 21 coefficients and each boundary curve, of dimension 2,
// at most 21. The loops may leave [0, 1]^2 on any side: the patch is its polynomial there.
// Moments are taken about a reference point r: x, y, z are measured from it. An inertia tensor
// is nine reals, a symmetric 3 x 3 array: the integrals of y^2 + z^2, x^2 + z^2, x^2 + y^2 on
// the diagonal and of -xy, -xz, -yz off it. Surface measures carry the face's
// COD_ORIEN; volume shares do not, and change sign with the sense of the loops. Results are
// partial after a positive status and must not be used. All arguments by address. The drivers
// and integrands share one static integration block: nothing here is re-entrant.
#pragma once

#include <cstdint>

extern "C" {
// Area of a face.
// Arguments: face in (FAC 20); precision in; area out; status out.
// Status: 0; 1 not a local face; 500 no readable support, or an unreadable frontier, element,
// edge or boundary curve (a count below 1, a curve of more than 21 coefficients or of a dimension
// other than 2); 2 a support count below 2 or above 21; the status of vgauss when it fails. Every
// failure but the quadrature's printed through vforma under "VLAFAC".
void vlafac(const int32_t* face, const double* precision, double* area, int32_t* status);

// First moment (3 reals) or inertia tensor (9) of the surface about r.
// Arguments: face in; r in [3]; precision in; moment out [3] (tensor out [9]); status out.
// Status: 0; 2 not a local face; 3 no readable support or an unreadable frontier, element, edge
// or boundary curve; 4 a support count below 2 or above 21; 1 a quadrature failed. Nothing is
// reported.
void vcdgf0(const int32_t* face, const double* r, const double* precision, double* moment,
            int32_t* status);
void vinrf0(const int32_t* face, const double* r, const double* precision, double* tensor,
            int32_t* status);

// Volume share (1 real), its first moment (3) or its inertia tensor (9) about r: the face's
// term of the divergence theorem, whose sum over a closed shell is the solid's.
// Arguments: face in; r in [3]; precision in; result out; status out.
// Status: as vlafac, printed under "VLVFAC", "VLBFAC" or "VIVFAC".
void vlvfac(const int32_t* face, const double* r, const double* precision, double* volume,
            int32_t* status);
void vlbfac(const int32_t* face, const double* r, const double* precision, double* moment,
            int32_t* status);
void vivfac(const int32_t* face, const double* r, const double* precision, double* tensor,
            int32_t* status);

// Gap closing of a boundary loop, called after each arc: hands back in the curve block (count 2,
// limits 0 and 1, sense +1) a straight segment over the gap before the arc, or the segment back
// to the loop start after the last arc; the caller keeps the loop state between calls and
// integrates the segment while the flag is set. The flag is reported under "VBVERI" on every
// return.
//   dimension     in       2
//   count         in/out   coefficient count of the current block
//   coefficients  in/out   [2 x count] (room for 2 x 2)
//   us, vs        in/out   the loop start
//   p, q, e       in/out   [2] each: arc start, arc end, previous end
//   pending       in/out   a closing segment is due
//   lower, upper  in/out   the block's limits
//   tolerance     in       the gap tolerance (per coordinate)
//   sense         in/out   +1 the arc runs from lower to upper, -1 the reverse
//   calls         in       1 on the loop's first call, then counting up
//   element       in       index j of the current element
//   elements      in       the frontier's element count
//   segment       in/out   1 a segment is handed back
void vbveri(const int32_t* dimension, int32_t* count, double* coefficients, double* us, double* vs,
            double* p, double* q, double* e, int32_t* pending, double* lower, double* upper,
            const double* tolerance, int32_t* sense, const int32_t* calls, const int32_t* element,
            const int32_t* elements, int32_t* segment);

// The integrands, in the quadratures' protocol: values out [ncomp] at the parameter, status 0, or
// positive when an inner quadrature fails. The outer ones give F v' - G u' along the current
// boundary curve (F, G the inner integrals of the density from 0 across u at fixed v and across v
// at fixed u), each reporting its status under its upper-case name on every return; the inner
// ones give the density at a point of the current iso line (vfincp and vfincq also report their
// status). Densities: vfaire |n|; vfbafc (x, y, z)|n|; vfinca (y^2 + z^2, xy, x^2 + z^2, xz, yz,
// x^2 + y^2)|n|; vfvolu x n_x + y n_y + z n_z; vfbary (x^2 n_x, y^2 n_y, z^2 n_z); vfiner the
// normal components of (0, yz^2, y^2 z), (x^2 y, xy^2, 0), (x^2 z, 0, xz^2), (xz^2, 0, x^2 z),
// (0, y^2 z, yz^2), (xy^2, x^2 y, 0); n = S_u x S_v.
// Arguments: ncomp in; parameter in; values out; status out.
void vfaire(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfairp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfairq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfbafc(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfbafp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfbafq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfinca(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfincp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfincq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfvolu(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfvolp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfvolq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfbary(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfbarp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfbarq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfiner(const int32_t* ncomp, const double* t, double* values, int32_t* status);
void vfinrp(const int32_t* ncomp, const double* s, double* values, int32_t* status);
void vfinrq(const int32_t* ncomp, const double* s, double* values, int32_t* status);
}
