// Curves put onto faces: the pieces of a 3D composite curve that lie on a face or on the faces
// of an envelope, inside their boundaries, chained into composite curves whose constituents
// carry their 2D images on their faces; and a 2D aggregate curve's elements moved onto the
// elementary patches of its support.
//
// All arguments by address, status last and set to 0 on entry. Not re-entrant.
#pragma once

#include <cstdint>

// A piece of a 3D constituent found on a face: the constituent, the 2D constituent of the same
// rank, the face's rank in the envelope (1 for a single face), the piece's limits in the
// constituents' own parameter and the same limits on the 3D composite curve.
struct CurveOnFaceCandidate {
    int32_t curve3d;
    int32_t curve2d;
    int32_t face_rank;
    double local_start;
    double local_end;
    double global_start;
    double global_end;
};

extern "C" {
// The chains of pieces of a 3D composite curve lying on a face or an envelope. Constituent i of
// the 2D curve is constituent i of the 3D curve in the support's parameters over the same
// parameters. A constituent is tried on a face when both its ends lie within DRRACSPA of the
// face's patch; its 2D constituent is then clipped against the face (slcsor) and each inside
// piece (up to the first one not longer than DDPARNUL) is a candidate. Candidates sorted by
// global start (mcvcmp; equal starts in no defined order) chain while a start lies within
// DDPARNUL of the previous end. Each chain is a new SCR over the global limits of its pieces;
// each piece a new CRB on its 3D equation (re-expressed onto [0, 1] with flag 0, else kept over
// its local limits) with the 3D constituent's COD_ORIEN, its IDEN_IMA1 the 2D equation
// (re-expressed alike) on a hierarchy rooted at the face argument with the face's rank as level.
//   curve3d  in    SCR of 3D constituents
//   curve2d  in    SCR, LCB or LST of the 2D constituents
//   face     in    FAC, or ENV of faces
//   flag     in    0 re-expresses every piece on [0, 1]
//   result   out   LST of the chains (SCR), in increasing global start; not written on -1 or 1
//   status   out
// Status: 0; -1 no piece on the faces; 1 a missing argument, a face argument of another kind, a
// read, evaluation, clipping or write failure, more candidates than twice the constituents times
// the faces, or a patch equation of more than 21 x 21 or a curve equation of more than 21
// coefficients in 3 dimensions (refused before any buffer is filled). The IDEN_INIT that the
// clipping sets are set back to 0. A non-zero status is reported under "MCVFAC".
void mcvfac(const int32_t* curve3d, const int32_t* curve2d, const int32_t* face,
            const int32_t* flag, int32_t* result, int32_t* status);

// The elements of a 2D aggregate curve, given in the global parameters of an aggregate
// support, each moved onto the one elementary patch that holds it (CompositeToElementarySupport).
//   curve2d  in    aggregate curve of 2D oriented curves
//   support  in    the aggregate patch
//   list     out   a new list (130001) of the moved elements, element for element; written only
//                  on success
// Returns: 0; 1 when an element is refused by the support service (its error is cleared from
// the support), lies on more than one patch or none, or the list cannot be made.
int32_t wacvelem(const int32_t* curve2d, const int32_t* support, int32_t* list);

// Comparison of two candidates by global start: 0 when either is missing or both starts are
// equal, 1 when a's is the larger, -1 otherwise.
int32_t mcvcmp(const CurveOnFaceCandidate* a, const CurveOnFaceCandidate* b);
}
