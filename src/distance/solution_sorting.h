// Solution sorting and merging: the candidates of the minimum-distance search expanded into
// their solutions, the points of each operand that lie within the length tolerance of one
// another merged into one point (with their images in image mode), repeated solutions dropped,
// and the three lists of the distance result written.
//
// All arguments by address and never null, status last and set to 0 on entry; a non-zero status
// is reported under the routine's upper-case name.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "platform/database/objects.h"

namespace qrk::distance {

// A solution as the merge across pieces sees it: its two points (labels and coordinates, 0
// beyond the space dimension) and the distance between them.
struct SolutionPoints {
    std::array<int32_t, 2> label{};
    std::array<std::array<double, 3>, 2> x{};
    int32_t dimension = 0;
    double distance = 0.0;
};

// Whether two solutions whose points lie within the merge radius of each other on both operands
// are one contact (the distance between the operands stays near the lower one between them).
using OneContact = std::function<bool(const SolutionPoints&, const SolutionPoints&)>;

// The parametric dimension of the support of a solution point's (first) image, when the caller
// knows it (the piece its pair routine wrote it on), else -1.
using SupportDimension = std::function<int32_t(int32_t point)>;

// The points of the two lists a sort wrote, in their order, for a caller that reads them next.
struct SortedPoints {
    std::array<db::SmallVector<int32_t, 8>, 2> points;
    std::span<const int32_t> of(std::size_t k) const {
        return {points[k].data(), points[k].size()};
    }
};

// What the pair routines of a search wrote into the store's records, so that the sort need not
// read it back: per record, by its list of points on operand 1, the solutions of its lists in
// order (their points, code, and the points' coordinates, 0 beyond their dimension). Only for
// lists and points that stand unchanged until the sort.
struct WrittenSolution {
    std::array<int32_t, 2> label;
    int32_t code;
    int32_t dimension;
    std::array<std::array<double, 3>, 2> x;
};
class WrittenLists {
  public:
    void note(int32_t list, std::span<const WrittenSolution> solutions);
    // The solutions of the record whose list of points on operand 1 is list, or none.
    std::optional<std::span<const WrittenSolution>> find(int32_t list) const;

  private:
    struct Entry {
        int32_t list;
        uint32_t first;
        uint32_t count;
    };
    db::SmallVector<Entry, 4> entries_;
    db::SmallVector<WrittenSolution, 4> solutions_;
};

// vdstri's sorting and merging, where besides points within TOL(1) two solutions whose points
// lie within radius (>= TOL(1)) of each other on both operands and that one_contact takes as one
// contact are merged, the points of the lower one representing both (unless MODE 2 keeps a
// point of lower parametric dimension). An empty one_contact merges as vdstri does; the support
// dimensions known are not read again, nor the records' lists that lists holds; written, when
// given, receives the points of the lists. Statuses as vdstri's.
int32_t sort_solutions(int32_t store, const double* tol, int32_t mode, double radius,
                       const OneContact& one_contact, int32_t* lpt1, int32_t* lpt2, int32_t* lcod,
                       const SupportDimension& known = {}, SortedPoints* written = nullptr,
                       const WrittenLists* lists = nullptr);

} // namespace qrk::distance

extern "C" {
// Writes the distance result of the candidate store. Points of one operand joined by a chain of
// distances at most TOL(1) become one point, its representative. In MODE 2 a group keeps the
// point whose image support has the lowest parametric dimension; two members on supports of
// that same dimension give the representative the list of their distinct images (by root and
// rank chain). A pair of points met twice keeps the larger code. The lists come out in the order
// of the sorted (point 1, point 2) pairs.
//   store   in      the candidate store's handle (32-byte records of four reals)
//   tol     in      [2] TOL(1) the merging distance; TOL(2) unused
//   mode    in      0, 1 or 2 (2: images read and merged)
//   lpt1    out     points on operand 1 (LST)
//   lpt2    out     points on operand 2 (LST)
//   lcod    out     solution codes (LST)
//   status  out
// Status: 0; 1 more than 100 images to merge in one group; 10 the record count not read; 11 a
// store record not read; 100 (or the callee's status when above 100) a sort or a dimension
// reader failed; 500 a pile read or a list write failed; 600 a work array refused, or memory
// exhausted.
void vdstri(const int32_t* store, const double* tol, const int32_t* mode, int32_t* lpt1,
            int32_t* lpt2, int32_t* lcod, int32_t* status);
}
