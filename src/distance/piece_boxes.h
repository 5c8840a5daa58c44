// Cached boxes of pieces, and the connected parts of a list or a volume.
//
// A box list is an LST of two EPT of the space dimension, the minima then the maxima. A piece
// keeps minus its box list's label in IDEN_INIT; the cache is trusted only for a box list this
// family wrote for that piece and that no mark release has freed since, so a label a release
// made name another record is boxed anew. A positive IDEN_INIT belongs to other code and is never
// replaced; kinds without IDEN_INIT are boxed at every call.
//
// All arguments by address, status last, set to 0 on entry.
#pragma once

#include <cstdint>
#include <vector>

extern "C" {
// The box list of a piece, by the box modes of vbtmg0. A non-zero status is reported under
// "VRDBTE".
// Arguments: piece in; box mode in (1 to 3); box type in (1); box list out; status out.
// Status: 0; -1 the box list is returned but could not be cached; 1 label < 1; 2 bad mode; 3 bad
// type; 100 (or the callee's status above 100) the box or dimension computation failed; 500 a
// record read or write.
void vrdbte(const int32_t* piece, const int32_t* mode, const int32_t* type, int32_t* list,
            int32_t* status);

// Connected parts of a list (LST, LCB, LPT) or a volume (EVL): each point is a part; consecutive
// curves whose nearest end points are within DDSPANUL, and consecutive faces sharing a local
// edge, form one part (an LST); a volume's parts are its envelopes. Reported under "VRDCNX" on
// every return.
// Arguments: entity in; flag out (-1 one part or another kind, no list; 0 several); parts out
// (LST, written only when the flag is 0); status out.
// Status: 0; 1 label < 1; 100 (or the callee's status above 100) DDSPANUL or a dimension not
// read; 500 a record read or write, or a face element without edge; 600 memory exhausted.
void vrdcnx(const int32_t* entity, int32_t* flag, int32_t* parts, int32_t* status);
}

namespace qrk::distance {

// The corners vrdbte computes for a piece (its space dimension each), without writing or caching
// a box list. Status as vrdbte's for the box and dimension computation.
int32_t box_corners(int32_t piece, int32_t mode, int32_t type, std::vector<double>* lower,
                    std::vector<double>* upper);

} // namespace qrk::distance
