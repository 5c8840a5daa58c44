// Jumps of a fill side's contact data at its inner breakpoints: the data just after minus just
// before each breakpoint, compared vector by vector with the side's tolerances, the breakpoints
// where some jump is too large, the jumps themselves and per breakpoint a record of the
// excessive jump sizes.
//
// The contact values come from a callback of the vpocn0, vpocn1, vpocn2 form (contact_eval.h).
// For the side's order o and a count n of along derivatives, the callback gives vectors of
// dimension e in this order: cross order 0 along 0 to n + o, cross order 1 along 0 to n + o - 1
// (o >= 1), cross order 2 along 0 to n + o - 2 (o = 2). The values per evaluation name the order:
//      n   order 0   order 1   order 2
//      0      3         9        18
//      1      6        15        27
//      2      9        21        36
//
// All arguments by address, status last and set to 0 on entry; a non-zero status is reported
// under "VCNTFC"; entry and exit traced at debug level 2 or more.
#pragma once

#include <cstdint>

extern "C" {
// The callback: (side, n, parameter, e, side step, values out, status out).
typedef void (*fill_contact_callback)(const int32_t*, const int32_t*, const double*, const int32_t*,
                                      const double*, double*, int32_t*);

// Breakpoints of a side where its contact data jump beyond tolerance.
//   side            in     composite curve (SCR); e is its first constituent's DIM_ESPAC (3)
//   callback        in
//   count           in     values per evaluation (table above)
//   n               in     0 to 2
//   tolerances      in     [13]: 1 the side step s; 2 to 6 cross order 0, along 0 to 4; 7 to 10
//                          cross order 1, along 0 to 3; 11 to 13 cross order 2, along 0 to 2
//   list_flag       in     non-zero asks for the jump lists and positions
//   retained        out    LPR: the side's first parameter, each inner breakpoint where some
//                          jump is too large, the side's last parameter
//   jump_lists      out    LST (list flag set, else 0): per retained breakpoint an LPR of all its
//                          jump values, in callback order; 1 at both ends
//   jump_positions  out    LST (list flag set, else 0): per retained breakpoint the 1-based
//                          position of the first component of its last too large vector; 1 at
//                          both ends
//   records         out    LST: per parameter of the side an LPR of nine sizes, (cross order 0,
//                          1, 2) x (along order 0, 1, 2): the jump's length where it exceeds its
//                          tolerance, else 0; 1 for the first and the last parameter
//   status          out
// The position's own jump (cross order 0, along order 0) is not measured. A jump counts when its
// length is above its tolerance.
// Status: 0; 1 a bad n, a side that is not a composite curve of at least two parameters, or of
// a dimension other than 3 (that of the counts above); 2 a count that names no
// order; 400 a record read; 100 a callback evaluation; 500 a list write; 600 work memory.
void vcntfc(const int32_t* side, fill_contact_callback callback, const int32_t* count,
            const int32_t* n, const double* tolerances, const int32_t* list_flag, int32_t* retained,
            int32_t* jump_lists, int32_t* jump_positions, int32_t* records, int32_t* status);
}
