// Search, sort and merge of tables in the mathematics layer: interval search in an increasing
// table, position of an integer, record sorts, merge of increasing tables within a tolerance,
// the unit direction between two points, the grouping of near points and a list of distinct
// solutions.
//
// Accuracy: the sorts and lists compare values exactly, the grouping compares Euclidean
// distances with the tolerance (a distance within a unit of rounding of it may fall either
// way); no iteration limits.
//
// A routine without a status reports an exception stopped at its entry (status 1) under its
// name, its outputs then unfinished.
#pragma once

#include <cstdint>

extern "C" {
// Interval of an increasing table holding t: w(j) <= t <= w(j+1) (1-based; the later interval
// when t is a break, n - 1 at w(n)).
// Arguments: t in; n in; w in [n]; index out (j); flag out (1 when t equals w(j) or w(j+1),
// else 0); status out.
// Status: 0; 1 n < 2 (index 0), or memory exhausted; 2 t outside [w(1), w(n)] (index 1 below,
// n - 1 above, flag 0).
void msrrei(const double* t, const int32_t* n, const double* w, int32_t* index, int32_t* flag,
            int32_t* status);

// First 1-based position of value in the table; 0 when absent or count < 1.
// Arguments: value in; count in; table in [count]; position out.
void sintab(const int32_t* value, const int32_t* count, const int32_t* table, int32_t* position);

// Sorts count records of width integers each into increasing order of their key-th integer
// (1-based), keeping the order of records with equal keys. A count below 2, a width below 1 or
// a key outside 1..width leaves the table as it is.
// Arguments: count in; width in; table in/out [width x count]; key in.
void vsheli(const int32_t* count, const int32_t* width, int32_t* table, const int32_t* key);

// The same for records of reals; a NaN key sorts after every number.
// Arguments as vsheli, the table of reals.
void vsheld(const int32_t* count, const int32_t* width, double* table, const int32_t* key);

// Merge of two increasing tables, values within the tolerance counted once. A value of t2
// within the tolerance of a value of t1 gives way to it (so breaks of the first table are kept
// exactly); a value within the tolerance of the last value written is dropped.
//   tolerance  in
//   n1         in
//   t1         in       [n1]
//   n2         in
//   t2         in       [n2]
//   count      in/out   on entry the capacity of the output (n1 + n2 always suffices), on
//                       return the merged count; -1 when the capacity is below it (the
//                       table's content is then not to be used)
//   table      out      [capacity]
void mmrgtb(const double* tolerance, const int32_t* n1, const double* t1, const int32_t* n2,
            const double* t2, int32_t* count, double* table);

// Unit direction from point a to point b.
// Arguments: n in; a in [n]; b in [n]; tolerance in; direction out [n]; status out.
// Status: 0; 1 n < 1, or |b - a| at or below the tolerance (the points coincide: direction set
// to 0), or memory exhausted.
void vlsvns(const int32_t* n, const double* a, const double* b, const double* tolerance,
            double* direction, int32_t* status);

// Reorders records of reals so that near points stand together: records whose points are joined
// by chains of distances at most tol are consecutive, each group walked from its least point (x,
// then y, then z) to the nearest record not yet taken, so that each record is within tol of the
// one before wherever the group allows it; groups follow one another by increasing least point.
//   n          in       number of records (>= 0)
//   width      in       reals per record (>= 1)
//   rows       in/out   (width, n)
//   k1, k2, k3 in       columns of the point's coordinates (1 to width)
//   k4         in       column of a fourth coordinate, or 0
//   tol        in       joining distance (>= 0)
//   w1, w2     out      work, n (width + 1) reals each (w1 holds a copy of the records)
//   status     out
// Status: 0; 1 bad arguments (rows unchanged), or memory exhausted. Reported under "MTRI3D".
void mtri3d(const int32_t* n, const int32_t* width, double* rows, const int32_t* k1,
            const int32_t* k2, const int32_t* k3, const int32_t* k4, const double* tol, double* w1,
            double* w2, int32_t* status);

// Stable ascending sort of integer records by up to three keys.
//   n          in       number of records (>= 0)
//   width      in       integers per record (>= 1)
//   table      in/out   (width, n)
//   k1         in       first key column (1 to width)
//   k2, k3     in       second and third key columns (1 to width), or 0 for none
//   w1, w2, w3 out      work, n integers each (w1 holds the permutation)
//   status     out
// Status: 0; 1 bad arguments (table unchanged), or memory exhausted. Reported under "VTRI2I".
void vtri2i(const int32_t* n, const int32_t* width, int32_t* table, const int32_t* k1,
            const int32_t* k2, const int32_t* k3, int32_t* w1, int32_t* w2, int32_t* w3,
            int32_t* status);

// Appends a value to a list of distinct solutions unless an entry lies within tol of it in
// every component (then nothing is added).
//   dim        in       components of a value (>= 1)
//   value      in       dim reals
//   tol        in       per-component tolerance (>= 0)
//   capacity   in       entries the list holds (>= 0)
//   count      in/out   entries in use, 0 to capacity
//   list       in/out   (dim, capacity), the new entry at count + 1
//   status     out
// Status: 0 (also when the value was already listed); 1 the list is full and the value new, or
// bad arguments (a non-finite value or tolerance, a count outside 0 to capacity). Reported
// under "UADSOL".
void uadsol(const int32_t* dim, const double* value, const double* tol, const int32_t* capacity,
            int32_t* count, double* list, int32_t* status);
}

namespace qrk::math {

// mtri3d's order of n (0 to 2) records of width reals, columns as its k1 to k4, when every
// coordinate is finite: true, rows in that order; false, rows unchanged, otherwise (for mtri3d to
// refuse them with its report).
bool order_few_near_rows(int32_t n, int32_t width, double* rows, const int32_t* columns);

} // namespace qrk::math
