// Diagnostics of trimming loops: numbered diagnostic records describing the gaps between
// consecutive pieces of the loops in space and in the cells' parameters, and their shortest
// pieces. They change nothing in the pile or in the inputs.
//
// Piece table: five integers per piece (3D curve, 2D curve, column, row, sign), loop 1 first.
// All arguments by address, the status last and set to 0 on entry; a non-zero status is reported
// under the routine's upper-case name; entry and exit traced at debug level 2 or more.
#pragma once

#include <cstdint>

extern "C" {
// Describes the loops: mode 1 all together (records -21 and -8, the gaps measured with tracing
// switched off), mode 2 each loop (records 22, 18 and -47). The arguments after the mode are the
// trimmed grid topology's first eleven; only nu, nv, nl, the counts and the pieces are read.
//   mode         in   1 or 2
//   space        in   (not read)
//   tolerance    in   (not read)
//   orientation  in   (not read)
//   nu, nv       in   grid size
//   patches      in   (not read)
//   envelope     in   (not read)
//   nl           in   loop count
//   counts       in   [nl] pieces of each loop
//   pieces       in   [5 x total] piece table
//   marks        in   (not read)
//   status       out
// Status: 0; 1 a mode other than 1 and 2 (no record).
void vobldb(const int32_t* mode, const double* space, const double* tolerance,
            const int32_t* orientation, const int32_t* nu, const int32_t* nv,
            const int32_t* patches, const int32_t* envelope, const int32_t* nl,
            const int32_t* counts, const int32_t* pieces, const int32_t* marks, int32_t* status);

// The largest parameter gap and the largest space gap over a set of loops, each loop measured in
// its given order and signs.
// Arguments: nl in; counts in [nl]; pieces in [5 x total]; parameter gap out; space gap out;
// pairs out [4] (set to 0); status out.
// Status: 0; 1 the gap measure failed on a loop (the gaps of the loops before it kept); 100 a
// table cannot be obtained; 200 a table cannot be released.
void vdscfr(const int32_t* nl, const int32_t* counts, const int32_t* pieces, double* parameter,
            double* space, int32_t* pairs, int32_t* status);
}
