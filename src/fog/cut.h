// The FOG cut along iso joins: the FOG face of a G shell cut along the iso lines of its support
// through chosen patch joins, every part of the face in a cell becoming a new FOG face bounded by
// portions of its own G edges and by new G edges along the cut lines, shared by the two faces
// they separate.
//
// Traces on the standard output unit: entries and exits at debug level 1 or -2412; at -2412 the
// shell check (with PRINT = 1) of the given shell and of the result; error lines at -2412 or -1.
#pragma once

#include <cstdint>

extern "C" {
// Cuts the shell's face. The shell must hold one face with one boundary.
// Arguments: shell in (G shell); u_list, v_list in (integer lists of cut indices: 0 first, the
//   patch count last, increasing joins between); flag in (1: each cell gets its own aggregate
//   patch, 0: every piece keeps the support); supports out (list of the cells' supports in cell
//   order, written only on success); result out (new G shell, or an error label).
// Error labels: 101 the shell carries an error, or holds more than one face or its face more
//   than one boundary; 2 not a G shell, a read failed, or the join table cannot be set up or keeps
//   unmatched joins at its release; 200 a work array cannot be had; 15000 the region step, the cell
//   supports, an edge portion or an iso edge failed; 1 a boundary, a face or the shell cannot be
//   made.
void whcdfg(const int32_t* shell, const int32_t* u_list, const int32_t* v_list, const int32_t* flag,
            int32_t* supports, int32_t* result);

// The supports of the cells (i outer, j inner) of the cut lists: with flag 0 the support
// itself, else the aggregate patch of the cell's patches on its part of the parameter lists.
// Arguments: support in; ncu, ncv in; cu(ncu), cv(ncv) in; flag in.
// Returns: a list (130001) of one support per cell, or an error label: 1 write, 2 read (also
//   not an aggregate patch).
int32_t whcdf1(const int32_t* support, const int32_t* ncu, const int32_t* ncv, const int32_t* cu,
               const int32_t* cv, const int32_t* flag);

// A new G oriented edge on curves first .. last of oriented edge k of the face's first boundary,
// with a new G edge of the same code, and the same orientation.
// Arguments: face in; k in; first, last in (1 <= first <= last <= the edge's curve count).
// Returns: the G oriented edge, or an error label: 1 write, 2 read (also not a FOG face, or k,
//   first or last out of range), 200 work array (portions of more than 100 curves).
int32_t whcdf2(const int32_t* face, const int32_t* k, const int32_t* first, const int32_t* last);
}
