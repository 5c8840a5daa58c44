// Local and global parameters of composite grid surfaces (SCA): the patch of column i and row j
// has rank (j - 1) * GRILLE__U + i; each direction maps affinely between the patch's local box
// and its global span, with no orientation code.
//
// Position flags, one per direction: with e = |tolerance|, 2 when the global value >= span end
// - e, else 1 when <= span start + e, else 0. Both routines keep a memo of 6 entries (oldest
// dropped first); surface label 0 empties it and writes the debug line "ON DESTOCKE". Entry and
// exit traces at debug level 4. All arguments by address, status last, set to 0 on entry;
// non-zero statuses are reported under the routine's upper-case name.
#pragma once

#include <cstdint>

extern "C" {
// Global (U, V) of local (u, v) on patch rank k; a local limit gives exactly its span end.
//   surface    in       SCA, or 0 to empty the memo
//   k          in       patch rank
//   local      in       [2] reals (u, v)
//   tol        in       [2] reals
//   global     out      [2] reals (U, V)
//   flags      out      [2] position flags
//   status     out
// Status: 0; 1 a failed read, a tolerance wider than a span (a U value already written stays
// written), or memory exhausted.
void spscag(const int32_t* surface, const int32_t* k, const double* local, const double* tol,
            double* global, int32_t* flags, int32_t* status);

// Patch and local (u, v) of global (U, V); a value beyond the grid takes the end column or row
// and extrapolates.
//   surface    in       SCA, or 0 to empty the memo
//   global     in       [2] reals (U, V)
//   tol        in       [2] reals
//   cell       out      [2] column and row
//   local      out      [2] reals (u, v)
//   flags      out      [2] position flags
//   spans      out      [4] reals U0, U1, V0, V1
//   box        out      [4] reals, the local box ua, ub, va, vb
//   patch      out      patch label
//   status     out
// Status: 0; 1 a failed read, or memory exhausted.
void spscal(const int32_t* surface, const double* global, const double* tol, int32_t* cell,
            double* local, int32_t* flags, double* spans, double* box, int32_t* patch,
            int32_t* status);
}
