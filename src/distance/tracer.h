// Continuation tracer of a solution branch: predictor step control, predictor-corrector steps
// to a parameter and to a cell border, crossing into neighbouring cells, one piece of the
// branch, and the whole branch in both directions of t.
//
// Forms as in distance/solver.h. A point z is 2N + 2 reals: the clamped point, then the last
// unclamped iterate. End-of-list marks: N + 1 integers, 1 for a variable on the first or last
// border of its list. The routines share static working storage (the tube margin of the last
// step control and the event table survive between calls).
#pragma once

#include <cstdint>

#include "distance/solver.h"

extern "C" {
// Traces the branch through z0 backward, then forward, into pieces each in one combination of
// cells. A piece of one point (a cell left at once) is dropped and its direction goes on in the
// next cells; the piece through z0 joins the first pieces of both directions, and when neither
// holds two points z0 is a break of its own.
//   n        in      unknowns, 1 to 17
//   lists    in      [n + 1] LPR labels of z0..zN
//   cb       in      equation callback
//   z0       in/out  [n + 1] start point (clamped into its cells)
//   tol      in      [3..7] tolerances (P2 is TOL2 here)
//   mono     in/out  [n] monotone flags: 0 free, 1 monotone, 2 or -2 increasing or decreasing
//   breaks   out     LPR label of the increasing piece ends, one more than the pieces (0 when
//                    not produced)
//   cells    out     LST label of the pieces' cell EPTs
//   pieces   out     LST label of the pieces
//   endcode  out     10000 c (60000 for 11) of backward pieces with outcome c = 1, 2, 5;
//                    c (6 for 11) of forward ones; 10 for each outcome 3
//   marks    out     [2 (n + 1)] the end-of-list marks of the last backward piece, then of the
//                    last forward piece (0 when it did not end on a border)
//   status   out
// Status: 0; -1 the start point cannot be corrected; -2 no piece of two points; -4 a piece cut
// at 50000 points; 1 a piece failed, or the start's scales or neighbouring cells; 2 a pile
// record or work area; 3 invalid input; 4 more than 500 pieces in one direction; 1000 + s the
// callback's failure s. Only 0 and -4 write the results.
void mppbg2(const int32_t* n, const int32_t* lists, qrk_equation_callback cb, double* z0,
            const double* tol, int32_t* mono, int32_t* breaks, int32_t* cells, int32_t* pieces,
            int32_t* endcode, int32_t* marks, int32_t* status);

// Traces one piece from z0 in direction dir and writes it as a stored piece, each point with
// the tangent evaluated at it.
//   n, lists, cb  in      as mppbg2
//   cells         in      EPT label of the piece's cells
//   z0            in      [2n + 2] start point
//   p             in      [7] solver parameters
//   dir           in      -1 or +1
//   mono          in/out  [n] monotone flags
//   tend          out     the piece's end parameter
//   piece         out     stored piece label (0 when none)
//   done          out     1 when the branch ends here
//   next_cells    out     EPT label of the next piece's cells
//   next          out     [2n + 2] start of the next piece (its first n + 1 written)
//   code          out     0; 1 no continuation at a border; 2 the step control stopped within
//                         20 points; 3 two continuations; 4 singular start (no piece);
//                         5 a monotone unknown turned; 11 outside the callback's domain
//   marks         out     [n + 1] end-of-list marks
//   status        out
// Status: 0; -4 cut at 50000 points; 1 more than 100 rejections in a row; 2 a store, record
// or crossing failure; 3 n outside 1 to 17, the cells not n + 1 values or unreadable; 1000 + s.
void mppbu3(const int32_t* n, const int32_t* lists, const int32_t* cells, qrk_equation_callback cb,
            const double* z0, const double* p, const int32_t* dir, int32_t* mono, double* tend,
            int32_t* piece, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
            int32_t* marks, int32_t* status);

// The curvature bound at z: factor times the largest scaled Jacobian change over a step P4 of
// each variable that stays in its cell.
// Arguments: n in; cells in [n + 1]; box in [2 (n + 1)]; cb in; z in [n + 1]; p in [7]; factor
// in; kappa out; status out.
// Status: 0; 2 n outside 1 to 17, or a norm cannot be formed; 1000 + s the callback's failure.
void mppbu1(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const double* factor, double* kappa, int32_t* status);

// One step from z in direction dir, sized from the curvature bound and the conditioning, its
// tube tested against the cells.
//   n, cells, box, cb, p  in  as mppbu1
//   z          in      [2n + 2] current point
//   dir        in      -1 or +1
//   kappa      in      curvature bound
//   factor     in      divisor of the small-curvature threshold
//   count      in/out  consecutive small-curvature updates
//   znew       out     [2n + 2] new point
//   block      in/out  [(2n + 3) n] evaluation block at z (with the inverse)
//   w          in/out  [2n + 1] scales
//   code       out     0 done; 1 rejected; 2 a border reached; 3 ill-conditioned; 4 already
//                      beyond a border or a border behind; 11 outside the callback's domain
//   status     out
// Status: 0; 1 a border step's status 1; 2 n outside 1 to 17, the inverse norm, or a step
// failing; 1000 + s the callback's failure.
void mpsem0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const int32_t* dir, const double* kappa,
            const double* factor, int32_t* count, double* znew, double* block, double* w,
            int32_t* code, int32_t* status);

// The non-negative roots of a s^2 + b s + c = 0, r1 the smaller; -1 marks a missing root.
// Arguments: a, b, c, eps (a and b below eps count as 0) in; r1, r2 out.
void mpsem2(const double* a, const double* b, const double* c, const double* eps, double* r1,
            double* r2);

// Steps to t = target along the tangent from the unclamped half of z, corrects with t fixed.
//   n, cells, box, cb, p  in  as mppbu1
//   z          in      [2n + 2]
//   kappa, divisor, count   the curvature test (count in/out)
//   target     in      t of the new point
//   radius     in      trust radius
//   mode       in      2 clamps the prediction into the cells, 1 does not
//   znew       out     [2n + 2]
//   block, w   in/out  as mpsem0
//   code       out     0 done; 1 rejected; 3 singular; 11 outside the domain
//   status     out
// Status: 0; 2 n outside 1 to 17 or a failure; 1000 + s the callback's failure.
void mptra0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const double* kappa, const double* divisor,
            int32_t* count, const double* target, const double* radius, const int32_t* mode,
            double* znew, double* block, double* w, int32_t* code, int32_t* status);

// Steps to the nearest border among t's and the flagged unknowns', and corrects with the
// variable that reaches it fixed (another flagged variable that ends clamped takes its place).
//   n, cells, box, cb, p  in  as mppbu1
//   z          in      [2n + 2]
//   dir        in      -1 or +1
//   kappa, divisor, count   the curvature test (count in/out)
//   flags      in/out  [n + 1] 1 for t and each unknown whose border may be reached; 2 once
//                      the variable has been fixed
//   radius     in      trust radius
//   znew       out     [2n + 2]
//   block, w   in/out  as mpsem0
//   code       out     1 rejected; 2 border reached; 3 singular; 4 a border behind;
//                      11 outside the domain
//   status     out
// Status: as mptra0.
void mptrb0(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* z, const double* p, const int32_t* dir, const double* kappa,
            const double* divisor, int32_t* count, int32_t* flags, const double* radius,
            double* znew, double* block, double* w, int32_t* code, int32_t* status);

// The continuation of a branch from a border point z in direction dir: the first admissible
// combination of neighbouring cells (last variable changing fastest).
//   n, lists, cb  in      as mppbg2
//   cells         in      [n + 1] current cells
//   box           in      [2 (n + 1)]
//   z             in      [n + 1]
//   w             in/out  [2n + 1] scales
//   p             in      [7]
//   dir           in      -1 or +1
//   done          out     1 when the branch ends here
//   next_cells    out     EPT label of the next cells
//   next          out     [n + 1] next start point
//   code          out     0; 1 no admissible continuation; 3 more than one (the first taken)
//   marks         out     [n + 1] end-of-list marks
//   status        out
// Status: 0; 1 a list's count unreadable; 2 an evaluation or the EPT write failed; 3 n outside
// 1 to 17 or z on no border; 1000 + s the callback's failure.
void mpdpi2(const int32_t* n, const int32_t* lists, const int32_t* cells, const double* box,
            qrk_equation_callback cb, const double* z, double* w, const double* p,
            const int32_t* dir, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
            int32_t* marks, int32_t* status);

// A neighbouring combination of cells in which the start point z, left on a border by the
// corrector, converges.
//   n, lists, cb  in      as mppbg2
//   cells         in      [n + 1]
//   box           in      [2 (n + 1)]
//   z             in      [n + 1]
//   w             in      [2n + 1] scales
//   p             in      [7]
//   flag          out     0 found; 1 none
//   new_cells     out     EPT label of its cells
//   znew          out     [2n + 2] the corrected point
//   status        out
// Status: 0; 1 a list's count unreadable; 2 an EPT write or a correction failed; 3 n outside
// 1 to 17, a scale below 100 times the smallest normal real, z on no border, or a cell
// unreadable; 1000 + s the callback's failure.
void mpdpi1(const int32_t* n, const int32_t* lists, const int32_t* cells, const double* box,
            qrk_equation_callback cb, const double* z, const double* w, const double* p,
            int32_t* flag, int32_t* new_cells, double* znew, int32_t* status);
}

namespace qrk::distance {

// The internal forms of the exported routines (no invalid-caller refusal); same arguments.
void quadratic_roots(double a, double b, double c, double eps, double* r1, double* r2);
void curvature_bound(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                     const double* z, const double* p, double factor, double* kappa,
                     int32_t* status);
void step_to_parameter(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                       const double* z, const double* p, double kappa, double divisor,
                       int32_t* count, double target, double radius, int32_t mode, double* znew,
                       double* block, double* w, int32_t* code, int32_t* status);
void step_to_border(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                    const double* z, const double* p, int32_t dir, double kappa, double divisor,
                    int32_t* count, int32_t* flags, double radius, double* znew, double* block,
                    double* w, int32_t* code, int32_t* status);
void step_control(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
                  const double* z, const double* p, int32_t dir, double kappa, double factor,
                  int32_t* count, double* znew, double* block, double* w, int32_t* code,
                  int32_t* status);
void continue_across(int32_t n, const int32_t* lists, const int32_t* cells, const double* box,
                     qrk_equation_callback cb, const double* z, double* w, const double* p,
                     int32_t dir, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
                     int32_t* marks, int32_t* status);
void neighbour_start(int32_t n, const int32_t* lists, const int32_t* cells, const double* box,
                     qrk_equation_callback cb, const double* z, const double* w, const double* p,
                     int32_t* flag, int32_t* new_cells, double* znew, int32_t* status);
// points out: the number of points the piece holds.
void trace_piece(int32_t n, const int32_t* lists, int32_t cells_label, qrk_equation_callback cb,
                 const double* z0, const double* p, int32_t dir, int32_t* mono, double* tend,
                 int32_t* piece, int32_t* done, int32_t* next_cells, double* next, int32_t* code,
                 int32_t* marks, int32_t* points, int32_t* status);

} // namespace qrk::distance
