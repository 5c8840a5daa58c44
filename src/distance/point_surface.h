// Elementary pair routine of a point piece and a surface piece, and the split of a patch into
// nine pieces with the map of their parameters back onto it. vdsu02 takes the eleven arguments
// of every pair routine (see distance/point_pairs.h), all by address.
#pragma once

#include <cstdint>

extern "C" {
// Feet of a point on a patch (CAR, CAL, ECA) or a face (FAC, through its support), over the
// piece's box; when the projection gives up on the whole patch, over each of its nine pieces,
// the feet mapped back and merged. On a face only feet inside its domain count. At most 50
// solutions; code 1, or the continuum code of the surface side when the projection that gave
// the foot warned. Keeps the last point and patch read.
//   p1, p2     in    a point and a surface piece
//   tol        in    [2] length and band tolerances
//   r          in    running bound
//   iopt       in    0
//   mode       in    -1 to 3
//   d          out   distance: the smallest kept, or when none is kept the smallest distance of
//                    a 3 x 3 grid of the box's points (those in a face or on its frontier)
//   l1, l2, lc out   lists, or 0
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3, a projection with more than 50
// feet, or more than 50 kept solutions; 3 IOPT 1 to 3; 7 MODE outside -1 to 3; 4 different
// space dimensions; 5 not a point and a surface; 100 (or the callee's status above 100) a
// failing tolerance read (also with MODE -1), projection, split or classification; 500 a pile
// read or write failed, or a block larger than 21 coefficients in a direction.
void vdsu02(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);
}

// With second 0: splits the patch (CAR, CAL; an ECA or a face through a new CAL and CAR on its
// equation, over [0, 1]^2 or the face's domain box) into thirds of its box [a, b] x [c, d], piece
// k = i + 3 j over [a + i (b - a)/3, a + (i + 1)(b - a)/3] x [c + j (d - c)/3, ...], each
// rewritten onto the patch's limits; returns the list (LST) of the nine, kept for the second use.
// With second a float list (110002) holding (u', v') on a piece of the last split: returns a new
// float list of (u, v) = (a + (i + (u' - a)/(b - a))(b - a)/3, c + (j + (v' - c)/(d - c))(d - c)/3)
// on the patch, k the piece's position in the kept list.
// Arguments: patch in; second in.
// Returns: the label, or 0 on any failure (another kind of second list, a piece not in the kept
// list, a failing read, restriction or write); nothing is reported.
int32_t SplitPatchInNine(const int32_t* patch, const int32_t* second);

namespace qrk::distance {

// The box of the last split, and the map of (u', v') on its piece k back onto the patch.
struct NineSplit {
    int32_t list = 0;
    double box[4] = {0.0, 1.0, 0.0, 1.0};
};
const NineSplit& last_split();
void map_from_piece(const NineSplit& split, int32_t k, const double* piece_uv, double* uv);

} // namespace qrk::distance
