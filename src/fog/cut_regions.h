// Cell regions of the FOG cut: the cut lines split a support's parameter rectangle into cells,
// and for each cell the part of a face's boundary loop lying in it is closed into regions by
// pieces of the cell's sides (iso pieces) walked counter-clockwise round the cell.
//
// Plain arrays only, column-major, all arguments by address:
//   REC(6, T)     per boundary curve: coefficient count (2 to 21), U patch (1 to NU) and V patch
//                 (1 to NV) holding its middle, direction sign (+1 along the loop, -1 against),
//                 its G edge's index in the boundary, its index inside that edge
//   COEF(42, T)   the curve's 2D polynomial, the pair (u, v) of each of up to 21 coefficients
//   BOX(2, T)     the curve's parameter interval
//   CU(NCU), CV(NCV)  cut index lists: 0 first, NU (NV) last, increasing
// Cell (i, j) spans the patches CU(i) + 1 .. CU(i + 1) and CV(j) + 1 .. CV(j + 1) and is number
// (i - 1)(NCV - 1) + j. Sides: -1 bottom (u increasing), -2 right (v increasing), -3 top (u
// decreasing), -4 left (v decreasing). A point's perimeter position, with
// D = |umin| + 1000 + |umax| + |vmin| + |vmax|, is D + u on side 1, 2D + v on side 2, 4D - u on
// side 3 and 5D - v on side 4.
//
// Traces on the standard output unit: entries and exits at debug level 1 or -2412, the pieces,
// end points and positions at -2412, error lines at -2412 or -1. The parametric tolerance is
// DRRACPAR.
#pragma once

#include <cstdint>

extern "C" {
// The regions of every cell. A cell that no curve reaches gets the region of its four sides
// (-1, -2, -3, -4 from (umin, vmin)) when its centre lies inside the loop, else none.
// Arguments: NU, NV in (>= 1); UPAR(NU + 1), VPAR(NV + 1) in; T in (>= 1); REC, COEF, BOX in;
//   NCU, NCV in; CU, CV in; L in (pieces per region, >= 1); MXFOGR in (region slots, >= 1);
//   NOUT out; CELL(MXFOGR), NP(MXFOGR) out; PIECE(L, MXFOGR) out (a curve's number, or a side's
//   code); ISO(3, L, MXFOGR) out (per iso piece: its start and end along its side and the
//   side's constant value); status out.
// Status: 0; -1 a single cell, no region written; 1 invalid input; 100 a perimeter walk failed,
// a region would exceed L pieces, or the inside test failed; 110 more regions than MXFOGR - 1.
void shcdfg(const int32_t* nu, const int32_t* nv, const double* upar, const double* vpar,
            const int32_t* t, const int32_t* rec, const double* coef, const double* box,
            const int32_t* ncu, const int32_t* ncv, const int32_t* cu, const int32_t* cv,
            const int32_t* l, const int32_t* mxfogr, int32_t* nout, int32_t* cell, int32_t* np,
            int32_t* piece, double* iso, int32_t* status);

// Appends to a region the iso pieces walked counter-clockwise from P1 to P2 (both on the
// perimeter; P1 is first put on its nearest side). A point behind P1 on its own side is reached
// after a whole round: five pieces.
// Arguments: umin, umax, vmin, vmax in; p1(2), p2(2) in; np in/out (the region's piece count);
//   l in; piece(l) in/out; iso(3, l) in/out; status out.
// Status: 0; 1 no way found within five sides; 111 the region would exceed l pieces.
void shcdis(const double* umin, const double* umax, const double* vmin, const double* vmax,
            const double* p1, const double* p2, int32_t* np, const int32_t* l, int32_t* piece,
            double* iso, int32_t* status);

// A boundary curve's start and end in the loop's direction.
// Arguments: rec(6) in; coef(42) in; box(2) in; start(2) out; end(2) out (both the origin for
// a coefficient count outside 1 to 21).
void shcduv(const int32_t* rec, const double* coef, const double* box, double* start, double* end);

// Snaps p onto its side of the cell and gives its perimeter position, raised by 10000 when it
// is below the reference.
// Arguments: umin, umax, vmin, vmax in; p(2) in/out; reference in; position out.
void shcdxx(const double* umin, const double* umax, const double* vmin, const double* vmax,
            double* p, const double* reference, double* position);
}
