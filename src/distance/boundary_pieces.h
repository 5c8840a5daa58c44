// Boundary pieces of entities and piece lists, and a sample point of any entity.
//
// A boundary choice is a pair (F, X): F 1 no images re-rooted and none on curve ends, 2 images;
// X 1 the whole boundary of every element, 2 only the first boundary piece of the first element.
// Boundaries: the end points of a curve (new PNT on new EPT; with F 2 an image of one value, the
// curve parameter, rooted at the curve), the sides u = u start, u = u end, v = v start, v = v end
// of a patch (iso curves with their images on the patch), the edges of a face (new CRB on each
// local edge, COD_ORIEN the element's sense; with X 1 or F 2 an image rooted at the face with the
// ranks (frontier, element) and the edge's 2D curve as equation), the faces of a volume. All new
// records live until the caller's name mark is released.
//
// All arguments by address, status last, set to 0 on entry and reported under the routine's
// upper-case name on every return; vrdbor, vrdbr0, vrdbu1, vrdbu2 and vrdbu3 trace entry and exit
// at debug level 2 or more. No list or point is returned after a failure.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

extern "C" {
// Boundary list of an entity or a list of depth up to 2 (0 for points). With F 2 the images of
// the pieces of a curve or surface list are re-rooted at the list: the ranks of the bounded
// element (and sub-element at depth 2), then the former ranks. The edges of surfaces are kept
// once per local edge, in the order of those edges; a further face's image becomes IDEN_IMA2 of
// the kept piece.
// Arguments: entity or list in; choice in [2]; boundary list out (LST or 0); status out.
// Status: 0; 1 label < 1; 2 bad choice; 3 depth above 2; 100 (or the callee's status above 100)
// a record store operation or vrdbr0 failed; 500 a record read or write; 600 memory exhausted.
void vrdbor(const int32_t* entity, const int32_t* choice, int32_t* list, int32_t* status);

// Boundary list of one elementary entity through vrdbu1, vrdbu2 or vrdbu3 by its dimension.
// Arguments: entity in; choice in [2]; boundary list out (LST or 0); status out.
// Status: 0; 1 label < 1; 2 dimension outside 0 to 3; 100 (or the callee's status above 100) the
// dimension or tag reader or the boundary routine failed; 500 a count read or the list write;
// 600 memory exhausted.
void vrdbr0(const int32_t* entity, const int32_t* choice, int32_t* list, int32_t* status);

// End points of a curve (start only with X 2).
// Arguments: curve in; choice in [2]; capacity in; count out; pieces out [capacity]; status out.
// Status: 0; 1 label < 1; 2 capacity exceeded; 500 a record read or write.
void vrdbu1(const int32_t* curve, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status);

// Sides of a patch (CAR, CAL, ECA; the first only with X 2) or edges of a face (the first only
// with X 2). A patch needs a capacity of 4 (1 with X 2), refused before any side is written.
// Arguments: patch or face in; choice in [2]; capacity in; count out; pieces out [capacity];
// status out.
// Status: 0; 1 label < 1; 2 capacity exceeded; 500 a record read or write, an element without
// edge, or an iso curve not extracted.
void vrdbu2(const int32_t* entity, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status);

// Faces of a volume's envelopes, in order (the first only with X 2), without images.
// Arguments: volume in (EVL); choice in [2]; capacity in; count out; pieces out [capacity];
// status out.
// Status: 0; 1 label < 1 or not an EVL; 2 capacity exceeded; 500 a record read.
void vrdbu3(const int32_t* volume, const int32_t* choice, const int32_t* capacity, int32_t* count,
            int32_t* pieces, int32_t* status);

// A sample point of any entity: a copy of a point, else the start of the first curve reached by
// taking first boundary pieces (a curve's start, a patch's corner (u start, v start), the start of
// a face's first edge, of a volume's first face; a list's first element). With F 2 the point
// carries its image chain back to the entity.
// Arguments: entity in; F in; point out (PNT); status out.
// Status: 0; 1 label < 1; 2 F not 1 or 2; 100 (or the callee's status above 100) the dimension
// reader or a boundary list failed; 500 a record read or write.
void vrdech(const int32_t* entity, const int32_t* flag, int32_t* point, int32_t* status);
}

namespace qrk::distance {

// Side k (0 to 3: u start, u end, v start, v end) of a patch (CAR, CAL or ECA), made as vrdbu2
// makes it. Status: 0; 500 a read or the iso-curve failed.
int32_t patch_side(int32_t patch, int32_t k, int32_t* piece);

// An end point at x (d coordinates) of a curve at parameter t, written as the boundary walk
// writes it: a new PNT on a new EPT and, when root is given, an image of one value, t, on a new
// hierarchy from root through ranks (value then gets that value's EPT, equation the point's).
// Status: 0; 500 a write.
int32_t write_end_point(int32_t d, const double* x, double t, const int32_t* root,
                        std::span<const int32_t> ranks, int32_t* point, int32_t* value = nullptr,
                        int32_t* equation = nullptr);

// vrdbor on a list of curves the caller has just written from curves (at least one, each an
// elementary curve): the same boundary list, status, report and trace, without reading the list's
// depth, dimension and members back.
int32_t curve_list_boundary(int32_t list, const std::vector<int32_t>& curves, const int32_t* choice,
                            int32_t* boundary);

} // namespace qrk::distance
