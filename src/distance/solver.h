// Bounded Newton solver and its corrector: one point of the solution curve of N equations in
// N + 1 variables z = (t, z1..zN) given by an equation callback, each variable held in a cell
// [lo, hi] of its parameter list (LPR), the start point interpolated from a stored piece.
//
// Shared forms, N the number of unknowns (1 to 17; the work arrays hold 18 variables):
//   box: N + 1 cells (lo, hi) in variable order; cells: N + 1 1-based positions in the lists;
//   scales W: 2N + 1 reals, W0..WN the variables, W(N+1)..W(2N) the equations; every norm is
//       the largest |v_i| / W_i;
//   solver parameters P: 7 reals built from the tolerances TOL (3 to 7 reals, the first three
//       positive; TOL4..TOL7 read while not negative, a positive one replacing its default):
//       P1 TOL1 (distance), P2 2 TOL2 (step), P3 TOL3 (residual), P4 TOL4 or TOL2 (smallest
//       step), P5 TOL5 or 100000 / (2N) (not read), P6 TOL6 or 0 (Jacobian mode), P7 TOL7 or 0
//       (non-zero: the callback sets the scales; zero: every scale is 1);
//   evaluation block: (2N + 3) N reals: the tangent dz1/dt..dzN/dt (N), the Jacobian N rows by
//       N + 1 columns by columns (column 0 dF/dt), the inverse of its columns 1..N (N N), the
//       values (N);
//   stored piece: an LST of an LPR of increasing t and an LST of EPTs of 2N reals (z1..zN, then
//       dz1/dt..dzN/dt).
// All arguments by address, the status last and set to 0 on entry; a non-zero status is reported
// under the routine's upper-case name. A routine called from inside the callback is refused with
// its invalid-call status: the working storage is static.
#pragma once

#include <cstdint>

extern "C" {
// The equation callback: n unknowns; z the N + 1 variables; k the N + 1 cells; mode 0 values,
// 1 also jx, 2 also ft; fv out the N values; jx out dF/dz1..dF/dzN (entry i + N j is
// dF_i/dz_(j+1)); ft out dF/dt; w in/out the 2N + 1 scales; st out: 0 success, -1 z outside the
// callback's domain, another negative value success, a positive value a failure.
typedef void (*qrk_equation_callback)(const int32_t* n, const double* z, const int32_t* k,
                                      const int32_t* mode, double* fv, double* jx, double* ft,
                                      double* w, int32_t* st);

// The unknowns and their t-derivatives at t, from the stored piece that holds t (Hermite start
// between the two stored points around t, then the corrector with t fixed).
//   n       in   unknowns, 1 to 17
//   lists   in   [n + 1] LPR labels of z0..zN
//   cb      in   equation callback
//   t       in   parameter
//   piece   in   stored piece label
//   cells   in   EPT label of the n + 1 cells
//   tol     in   [3..7] tolerances
//   order   in   not read
//   x       out  [n] z1..zN
//   dx      out  [n] dz1/dt..dzN/dt, the tangent of the last Jacobian evaluation
//   status  out
// Status: 0 (also when stopped on a cell border); 3 not converged; 4 invalid call or unreadable
// data, or a failure inside the corrector; 1000 + s the callback's failure s at the start point.
void mppob0(const int32_t* n, const int32_t* lists, qrk_equation_callback cb, const double* t,
            const int32_t* piece, const int32_t* cells, const double* tol, const int32_t* order,
            double* x, double* dx, int32_t* status);

// The evaluation block at z (values and Jacobian; flag 1 also the tangent, flag 2 also the
// inverse and the tangent).
//   n, cells, cb  in      as mppob0
//   z             in      [n + 1]
//   p             in      [7] solver parameters
//   flag          in      0, 1 or 2
//   block         out     [(2n + 3) n]
//   w             in/out  [2n + 1] scales
//   code          out     0; 1 the tangent or inverse solve failed; 2 z outside the domain
//   status        out
// Status: 0; 3 n outside 1 to 17, a negative flag or, with P7 non-zero, a scale not positive;
// 1000 + s the callback's failure s.
void mpsem1(const int32_t* n, const int32_t* cells, qrk_equation_callback cb, const double* z,
            const double* p, const int32_t* flag, double* block, double* w, int32_t* code,
            int32_t* status);

// The corrector with t fixed from z0, clamped into the box in place.
//   n          in      unknowns
//   box        in      [2 (n + 1)]
//   cells      in      EPT label of the n + 1 cells
//   cb         in      equation callback
//   z0         in/out  [n + 1] start point
//   p          in      [7] solver parameters
//   zout       out     [2n + 2] result point, then the last unclamped iterate
//   tangent    out     [n] the tangent of the last Jacobian evaluation
//   code       out     0 converged; 1 not converged; 2 stopped clamped on a cell border;
//                      3 singular or diverging; 4 outside the callback's domain
//   status     out
// Status: 0; 1 the iteration failed; 2 the cells unreadable or the start evaluation failing;
// 3 n outside 1 to 17 or the cells EPT not of n + 1 values; 1000 + s the callback's failure s.
void mpnew0(const int32_t* n, const double* box, const int32_t* cells, qrk_equation_callback cb,
            double* z0, const double* p, double* zout, double* tangent, int32_t* code,
            int32_t* status);

// The Newton iteration with variable f fixed; the block must hold a Jacobian and tangent at
// or near z0.
//   n          in      unknowns
//   cells      in      [n + 1] cell positions for the callback
//   box        in      [2 (n + 1)]
//   cb         in      equation callback
//   p          in      [7] solver parameters
//   f          in      1-based fixed variable (1 for t)
//   z0         in      [n + 1] start point
//   radius     in      trust radius (not positive: none)
//   kappa      in      curvature limit (not positive: no curvature test)
//   divisor    in      divisor of the small-curvature threshold
//   count      in/out  consecutive small-curvature updates
//   block      in/out  [(2n + 3) n] evaluation block
//   w          in/out  [2n + 1] scales
//   zout       out     [2n + 2] result point, then the last unclamped iterate
//   clamps     out     [n + 1] times each variable was clamped
//   code       out     as mpnew0
//   status     out
// Status: 0; 1 n outside 1 to 17, f outside 1 to n + 1, or P3 not positive; 2 a Jacobian update
// or the curvature test failing, or a scale not positive with P7 non-zero; 1000 + s the
// callback's failure s.
void mpnew1(const int32_t* n, const int32_t* cells, const double* box, qrk_equation_callback cb,
            const double* p, const int32_t* f, const double* z0, const double* radius,
            const double* kappa, const double* divisor, int32_t* count, double* block, double* w,
            double* zout, int32_t* clamps, int32_t* code, int32_t* status);

// The curvature test between the full Jacobians ja at za and jb at zb (ja becomes ja - jb).
//   n          in      unknowns
//   w          in      [2n + 1] scales
//   za, zb     in      [n + 1]
//   ja         in/out  [n (n + 1)]
//   jb         in      [n (n + 1)]
//   kappa      in      curvature limit
//   divisor    in      divisor of the small-curvature threshold
//   count      in/out  reset above kappa / divisor or at 0, else grows by one
//   flag       out     1 when the estimate exceeds kappa
//   status     out
// Status: 0; 1 n outside 1 to 17, or the norm cannot be formed.
void mpverk(const int32_t* n, const double* w, const double* za, double* ja, const double* zb,
            const double* jb, const double* kappa, const double* divisor, int32_t* count,
            int32_t* flag, int32_t* status);

// Weighted row-sum norm of the rows-by-columns matrix a (by columns): the largest over rows m of
// (sum over columns j of |a(m, j)| w_j) / w_(columns + m).
// Arguments: columns in (1 to 18); rows in (1 to 17); w in [columns + rows]; a in; norm out;
// status out.
// Status: 0; 1 a size out of range, or a row scale not positive (norm then the largest row so
// far).
void mpnmat(const int32_t* columns, const int32_t* rows, const double* w, const double* a,
            double* norm, int32_t* status);
}

namespace qrk::distance {

inline constexpr int32_t max_unknowns = 17;
inline constexpr int32_t max_variables = max_unknowns + 1;
inline constexpr int32_t max_block = (2 * max_unknowns + 3) * max_unknowns;
inline constexpr int32_t max_scales = 2 * max_unknowns + 1;

// Positions in the evaluation block.
inline constexpr int32_t block_tangent(int32_t) {
    return 0;
}
inline constexpr int32_t block_jacobian(int32_t n) {
    return n;
}
inline constexpr int32_t block_inverse(int32_t n) {
    return n * (n + 2);
}
inline constexpr int32_t block_values(int32_t n) {
    return n * (2 * n + 2);
}

inline bool valid_unknowns(int32_t n) {
    return n >= 1 && n <= max_unknowns;
}

// Whether the equation callback is running (a call from inside it is refused).
bool inside_callback();

// Calls the callback, marking the call as inside it; returns its status.
int32_t call_equations(qrk_equation_callback cb, int32_t n, const double* z, const int32_t* cells,
                       int32_t mode, double* fv, double* jx, double* ft, double* w);

// P from TOL; false when TOL1..TOL3 are not all positive. P2 is 2 TOL2, or TOL2 for the tracer.
bool build_parameters(const double* tol, int32_t n, bool tracer, double* p);

// Whole part of a real that may be large, for the Jacobian mode.
int32_t whole_part(double v);

// Reads an EPT of exactly count reals: 0; 1 another count or not an EPT; 2 unreadable.
int32_t read_point(int32_t label, int32_t count, double* values);

// Cell positions (truncated) from the EPT label: 0; 1 not n + 1 values; 2 unreadable.
int32_t read_cells(int32_t label, int32_t n, int32_t* cells);

// The box of the cells: 0, or the failing vrdpar's status.
int32_t read_box(int32_t n, const int32_t* lists, const int32_t* cells, double* box);

// Writes the cells as an EPT; 0 or the writer's status.
int32_t write_cells(int32_t n, const int32_t* cells, int32_t* label);

void clamp_into(int32_t n, const double* box, double* z);

// The internal forms of the exported routines (no invalid-caller refusal); same arguments.
void evaluate_block(int32_t n, const int32_t* cells, qrk_equation_callback cb, const double* z,
                    const double* p, int32_t flag, double* block, double* w, int32_t* code,
                    int32_t* status);
void correct_start(int32_t n, const double* box, int32_t cells_label, qrk_equation_callback cb,
                   double* z0, const double* p, double* zout, double* tangent, int32_t* code,
                   int32_t* status);
void correct(int32_t n, const int32_t* cells, const double* box, qrk_equation_callback cb,
             const double* p, int32_t f, const double* z0, double radius, double kappa,
             double divisor, int32_t* count, double* block, double* w, double* zout,
             int32_t* clamps, int32_t* code, int32_t* status);
void compare_jacobians(int32_t n, const double* w, const double* za, double* ja, const double* zb,
                       const double* jb, double kappa, double divisor, int32_t* count,
                       int32_t* flag, int32_t* status);
int32_t matrix_norm(int32_t columns, int32_t rows, const double* w, const double* a, double* norm);

} // namespace qrk::distance
