// Elementary pair routines of a point piece: point against point, point against curve piece.
//
// Both take the eleven arguments of every pair routine, all by address: P1 and P2 the pieces of
// operands 1 and 2 (either order of kinds); TOL [2] the length tolerance and the band tolerance;
// R the running bound (candidates farther than R + TOL(2) are not reported); IOPT the option
// (0); MODE (-1 empty the saved state, 0 the distance, 1 also the points, 2 or 3 also their
// images); D the distance out; L1, L2 the points on P1 and P2 out (LST or 0); LC the codes out
// (LST or 0: 1 isolated, 2 a continuum on P1, 3 on P2); IER the status. A non-zero status is
// reported under the routine's name.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "distance/pair_contract.h"

namespace qrk::distance {

// What a caller knows of a pair's pieces: P1's parametric dimension and the space dimension of
// both, the kinds the routine takes. Where it keeps more across its pairs: the point piece of P1
// or P2, taken when it holds that label (its EPT's DIM_ESPAC then the space), else read into it
// as read_point reads it; the curve piece as read_curve reads it; the image records on each piece
// (PieceSide::kept); and where the labels of the points written go, so that it need not read
// the lists back.
//
// With images, the solutions of point pairs already written against a point (its label, the
// other point, their distance): an end of the curve at that very point, no nearer the point, is
// the same solution, which the sort would represent by the point pair's (its image support of
// lower dimension); the curve pair counts its distance but writes no second solution there.
struct WrittenEnd {
    int32_t point;
    std::array<double, 3> at;
    double distance;
};
struct PairKinds {
    int32_t kind1 = 0;
    int32_t space = 0;
    std::array<pairs::PointPiece*, 2> points{};
    const pairs::CurvePiece* curve = nullptr;
    std::array<pairs::PieceRecords*, 2> records{};
    pairs::WrittenPoints* written = nullptr;
    std::span<const WrittenEnd> ends{};
};

// vdsu00 and vdsu01 on pieces whose kinds the caller knows: the same results, statuses and
// reports, the kinds, and what else the caller knows, not read again.
void point_point_of_kinds(const PairKinds& kinds, const int32_t* p1, const int32_t* p2,
                          const double* tol, const double* r, const int32_t* iopt,
                          const int32_t* mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                          int32_t* ier);
void point_curve_of_kinds(const PairKinds& kinds, const int32_t* p1, const int32_t* p2,
                          const double* tol, const double* r, const int32_t* iopt,
                          const int32_t* mode, double* d, int32_t* l1, int32_t* l2, int32_t* lc,
                          int32_t* ier);

} // namespace qrk::distance

extern "C" {
// Distance of two points, and their one solution, written in every mode when within
// R + TOL(2).
//   p1, p2     in    point pieces (PNT or EPT)
//   tol        in    [2]
//   r          in    running bound
//   iopt       in    0
//   mode       in    0 to 3
//   d          out   distance, also when the lists are 0
//   l1, l2, lc out   lists, or 0 beyond R + TOL(2)
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3; 3 IOPT 1 to 3; 6 MODE outside 0 to
// 3; 5 a piece not a point; 4 points of different dimensions; 100 (or the reader's status
// above 100) a dimension unreadable; 500 a pile read or write failed.
void vdsu00(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);

// Feet of a point on a curve piece between its limits, an end where the distance does not
// decrease into the piece included; a piece at one distance from the point gives its start,
// marked as a continuum. At most 50 solutions. Keeps the last point and curve read.
//   p1, p2     in    a point and a curve piece (PNT, EPT; CRB, CBL, ECB, ARE)
//   tol        in    [2]
//   r          in    running bound
//   iopt       in    0
//   mode       in    -1 to 3
//   d          out   distance (half the largest double when nothing is kept)
//   l1, l2, lc out   lists, or 0
//   ier        out
// Status: 0; 1 a label below 1; 2 IOPT negative or above 3, or more than 50 kept solutions; 3
// IOPT 1 to 3; 7 MODE outside -1 to 3; 4 different space dimensions; 5 not a point and a curve;
// 100 (or the callee's status above 100) a failing tolerance read, flag test or projection; 500
// a pile read or write failed, or a block larger than 21 coefficients in dimension 1 to 3.
void vdsu01(const int32_t* p1, const int32_t* p2, const double* tol, const double* r,
            const int32_t* iopt, const int32_t* mode, double* d, int32_t* l1, int32_t* l2,
            int32_t* lc, int32_t* ier);
}
