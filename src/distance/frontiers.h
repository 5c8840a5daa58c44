// Point in a trimmed face and the 2D frontier of a face, of boundary loops or of a patch.
//
// A 2D frontier is a set of caller's arrays filled arc by arc, room for nmax arcs of at most kmax
// coefficients: ord3 [nmax] and coef3 [3 kmax nmax] the 3D curves (option 1); ord2 [nmax] and
// coef2 [2 kmax nmax] the 2D curves (option 2), arc k's coefficient j the pair at
// 2 (j + kmax (k - 1)); sense [nmax] (+1 along the arc's parameter, -1 against it, 10 a straight
// connection); interv [2 nmax] the arc's (start, end); prev, next [nmax] the neighbours of an arc
// in its loop (option 3); arcbox [6 nmax] the lower corner (u, v), then the side vectors (du, 0)
// and (0, dv), and box [4] (umin, umax, vmin, vmax) (option 4); narc the arcs written. Option 5
// closes the gaps between consecutive edges of a face with straight connections. opt holds the
// five options, each 1 (on) or 0 (off); the arrays of an option that is off are not touched.
//
// Box step of both builders (option 4): the arc boxes and the overall box from mbtcbn; when the
// overall box leaves [-1, 1]^2, every arc box is clamped to that square and the overall box is the
// hull of the clamped ones.
//
// All arguments by address, status last, set to 0 on entry (vrdfrf and vrdfrc after their option
// check). Positions of points in a face: 1 inside, 0 on the frontier, -1 outside.
#pragma once

#include <cstdint>

namespace qrk::distance {
// The most points one viepf1 call classifies: the 10 x 10 sample grid of the surface searches,
// the largest list its callers hand it.
inline constexpr int32_t viepf1_max_points = 100;
} // namespace qrk::distance

extern "C" {
// Positions of parameter points against a face or a patch, its frontier rebuilt at each call
// with the tolerance DDPARNUL, gaps closed; each point is tested against its arcs' own boxes, so
// an arc bulging beyond the square [-1, 1]^2 still counts where it runs. Reported under "VIEPF1"
// on every return; traced at debug level 1 or more.
// Arguments: face in (FAC, CAR, CAL or ECA); npt in, 0 to viepf1_max_points; uv in [2 npt], the
// caller's promise (npt pairs are read); pos out [npt]; status out.
// Status: 0; 14 npt outside 0 to viepf1_max_points (nothing read), or the point test failed; 15
// DDPARNUL unreadable; 500 the arc count, the kind or the frontier failed (also for a kind other
// than a face or a patch); 600 a work area refused. pos is written only on success.
void viepf1(const int32_t* face, const int32_t* npt, const double* uv, int32_t* pos,
            int32_t* status);

// Loops and arcs of a patch (1, 4) or of a face (its frontiers, the sum of their elements).
// Traced at debug level 3 or more.
// Arguments: entity in; loop count out; arc count out; status out.
// Status: 0; 6349 another kind; 500 a read failed.
void vrdnar(const int32_t* entity, int32_t* loops, int32_t* arcs, int32_t* status);

// Frontier of any entity: patches (CAR, CAL, ECA) through vrdfrc, faces, frontiers and lists of
// curves (FAC, FRN, LCB, LST) through vrdfrf. Reported under "VRDFR0".
//   entity  in      the record
//   tolp    in      parameter tolerance
//   kmax    in      largest order the arrays hold
//   nmax    in      arcs the arrays hold
//   opt     in      [5] options
//   ord3    out     [nmax]
//   coef3   out     [3 kmax nmax]
//   ord2    out     [nmax]
//   coef2   out     [2 kmax nmax]
//   sense   out     [nmax]
//   interv  out     [2 nmax]
//   prev    out     [nmax]
//   next    out     [nmax]
//   arcbox  out     [6 nmax]
//   box     out     [4]
//   narc    out
//   status  out
// Status: 0; 2 another kind; 3 a patch with nmax below 4 (nothing written); 500 the kind
// unreadable; the builder's status.
void vrdfr0(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* nmax,
            const int32_t* opt, int32_t* ord3, double* coef3, int32_t* ord2, double* coef2,
            int32_t* sense, double* interv, int32_t* prev, int32_t* next, double* arcbox,
            double* box, int32_t* narc, int32_t* status);

// Frontier of a face (its frontiers in its COD_ORIEN direction), of one frontier, or of a list of
// curves or of lists of curves (each curve's IDEN_IMA1 its 2D curve). Edges of a loop are visited
// in its direction; gaps above tolp and at most 0.1 get a straight connection, larger ones mark a
// degenerate edge: both arcs are shortened by tolp there and joined. Reported under "VRDFRF";
// traced at debug level 2 or more. Arguments as vrdfr0.
// Status: 0; 5 options not handled (option 2 off, and option 1 off or option 4 or 5 on); 2
// another kind; 3 a loop longer than nmax, the arrays full, or an order above kmax; 4 an image not
// of dimension 2, a curve not of dimension 3, an order below 1, or a face's COD_ORIEN not +1 or
// -1; 500 a read failed, or a frontier element with a label below 1 or an orientation not +1 or
// -1; 1 the box computation failed. The arcs written before a failure stay.
void vrdfrf(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* nmax,
            const int32_t* opt, int32_t* ord3, double* coef3, int32_t* ord2, double* coef2,
            int32_t* sense, double* interv, int32_t* prev, int32_t* next, double* arcbox,
            double* box, int32_t* narc, int32_t* status);

// Frontier of a patch: the sides v = v start, u = u end, v = v end, u = u start of its parameter
// rectangle (the unit square for an ECA) as one counter-clockwise loop of 4 arcs, senses
// (1, 1, -1, -1). The arrays hold 4 arcs. The iso curves are written to the pile only for their
// 3D curves (option 1); the plane curves alone are the straight lines (c, s) and (s, c) written
// directly. Reported under "VRDFRC" on every return; traced at debug level 2 or more. Arguments
// as vrdfr0 without nmax.
// Status: 0; 4 options not handled (option 2 off, and option 1 off or option 4 on); 2 another
// kind; 3 an iso curve or its image of order above kmax (that arc not written); 500 a read
// failed, or an iso curve not of dimension 3 (option 1) or an image not of dimension 2 (option 2);
// 1 an iso curve not extracted, or the box computation failed. narc is 4 once the kind is read.
void vrdfrc(const int32_t* entity, const double* tolp, const int32_t* kmax, const int32_t* opt,
            int32_t* ord3, double* coef3, int32_t* ord2, double* coef2, int32_t* sense,
            double* interv, int32_t* prev, int32_t* next, double* arcbox, double* box,
            int32_t* narc, int32_t* status);
}
