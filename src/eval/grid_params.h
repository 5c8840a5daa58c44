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
// Global (U, V) of local (u, v) on patch rank k. Arguments: surface; k; (u, v) [2]; tolerances
// [2]; (U, V) out [2]; flags out [2]. A local limit gives exactly its span end. Status 1 for a
// failed read or a tolerance wider than a span (a U value already written stays written).
void spscag(const int32_t* surface, const int32_t* k, const double* local, const double* tol,
            double* global, int32_t* flags, int32_t* status);

// Patch and local (u, v) of global (U, V); a value beyond the grid takes the end column or row
// and extrapolates. Arguments: surface; (U, V) [2]; tolerances [2]; column and row out [2];
// (u, v) out [2]; flags out [2]; spans out [U0, U1, V0, V1]; local box out [ua, ub, va, vb];
// patch label out. Status 1 for a failed read.
void spscal(const int32_t* surface, const double* global, const double* tol, int32_t* cell,
            double* local, int32_t* flags, double* spans, double* box, int32_t* patch,
            int32_t* status);
}
