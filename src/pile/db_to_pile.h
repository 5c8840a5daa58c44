// Database to pile conversion: every database input of an operator becomes pile records before
// its algorithm runs. Sub-objects are converted first (the constituents of an aggregate, the
// faces of a shell, the images of a point or curve) and every conversion is recorded in the
// conversion memo (memo.h), so that an object reached twice becomes one pile record.
//
// Each routine takes the database label by address and returns the pile label. On failure it
// stores a new error label in the caller's label variable (the caller tests it with wdnerr) and
// returns 0; wlzone, wlztop, wlzdm1 and wlzsar return that error label itself, wlzall what the
// converter it chose returns. Every routine takes its label by address (in/out: the database
// label in, an error label out on failure) and runs behind the exception barrier. Codes carried
// by the error label, the same for every routine: 2 the input already carries an error, a
// database read fails (in wlzacv also a constituent or the parameter list, in wlzedg the
// equation); 101 a type the routine does not take; 102 a topology level other than 1 or 2
// (wlzfac, wlzenv, wlzshl, wlzsol); 1 a pile record cannot be written (for an oriented patch
// also an unreadable entity number); 15000 a negative memo answer other than -1, a failed
// sub-conversion, a code outside its translation table, no scratch memory, conversions nested
// deeper than any sound input needs (a cycle), or memory exhausted (an exception stopped inside
// the routine, reported under its upper-case name). Records written before a failure stay in the
// pile.
//
// Conversion mode (points, oriented and aggregate curves): odd complete (images converted too),
// even without images; a conversion without images is recorded pending and completed by a later
// complete request, which writes no new record. Topology level (faces, envelopes, shells,
// solids): 1 the local topology record, 2 the full record. Database codes are translated:
//   W_COD_GEOCON -> COD_CONTI: 1007 -1, 1001 0, 1002 and 1006 1, 1003 2; -1 and 1051 (and 1000 on
//       an aggregate patch) not written.
//   W_COD_CLOSTR -> COD_FERME: 1004 1, 1005 2; -1 not written.
//   W_COD_PARAME -> COD_PARAM: 1013 2; 1012 and -1 stay 1.
//   W_COD_REPART -> COD_REPAR: 1014 1, 1015 2, 1016 3; -1 not written.
//   W_COD_WARPIN -> COD_GAUCH: limited curve 1025 1, 1026 2, -1 not written; face 1025 and -1 1,
//       1026 2; shell packed 11 (1025) or 12; solid packed 1 (1025) or 2; edge packed 10 (1025)
//       or 20, plus 1 (G0), 2 (G1 or G2) or 3 (free) for its adjacency.
//   orientations 1010 +1, 1011 -1.
#pragma once

#include <cstdint>

extern "C" {
// Any object: float lists (wlzflt), lists (wlzlis or wlzrmu by element type), and what wlzone
// takes.
// Arguments: label in/out.
// Returns: what the converter chosen returns; 0 on a failure of its own.
int32_t wlzall(int32_t* label);
// Points, equations, curves, patches, aggregates, topology (level 2).
// Arguments: label in/out.
// Returns: the pile label, or the error label on failure.
int32_t wlzone(int32_t* label);
// Roots of image hierarchies (aggregate curve or patch, shell).
// Arguments and result as wlzone.
int32_t wlztop(int32_t* label);
// Supports of dimension 1 (oriented or aggregate curve, edge).
// Arguments and result as wlzone.
int32_t wlzdm1(int32_t* label);
// Point, curve and patch equations -> EPT, ECB, ECA.
// Arguments: label in/out.
// Returns: the pile label (0 on failure).
int32_t wlzeq0(int32_t* label);
int32_t wlzeq1(int32_t* label);
int32_t wlzeq2(int32_t* label);
// The equation of an image (point, oriented curve, edge, oriented patch or face) -> EPT, ECB or
// ECA; a curve image is re-expressed over the limits of its element curve, reversed when their
// orientations differ.
// Arguments: image in/out; element in (the element curve's database label).
// Returns: the pile label (0 on failure).
int32_t wlzequ(int32_t* image, const int32_t* element);
// Limited curve -> CBL.
// Arguments and result as wlzeq0.
int32_t wlzlcv(int32_t* label);
// Oriented or limited curve -> CRB (+ LIM).
// Arguments: label in/out; mode in (odd complete, even without images).
// Returns: the pile label (0 on failure).
int32_t wlzocv(int32_t* label, const int32_t* mode);
// Limited patch -> CAL.
// Arguments and result as wlzeq0.
int32_t wlzlpa(int32_t* label);
// Oriented or limited patch -> CAR.
// Arguments and result as wlzeq0.
int32_t wlzopa(int32_t* label);
// Aggregate curve -> LCB, LPR, SCR.
// Arguments and result as wlzocv.
int32_t wlzacv(int32_t* label, const int32_t* mode);
// Aggregate patch -> LCA, two LPR, SCA.
// Arguments and result as wlzeq0.
int32_t wlzapa(int32_t* label);
// Float list -> LPR.
// Arguments and result as wlzeq0.
int32_t wlzflt(int32_t* label);
// List of points, oriented curves or oriented patches -> LPT, LCB or LCA.
// Arguments and result as wlzeq0.
int32_t wlzlis(int32_t* label);
// Any other list -> LST.
// Arguments and result as wlzeq0.
int32_t wlzrmu(int32_t* label);
// Point -> PNT (+ LIM).
// Arguments and result as wlzocv.
int32_t wlzxyz(int32_t* label, const int32_t* mode);
// An image -> HNL and IMG (not recorded).
// Arguments: image in/out; support in (an image hierarchy, or an edge, oriented curve, face or
// oriented patch; not written); element in.
// Returns: the IMG record (0 on failure).
int32_t wlzpim(int32_t* image, int32_t* support, const int32_t* element);
// Image hierarchy -> HNL; on a shell root the pile's envelope level (rank 1) comes first,
// whatever the level count.
// Arguments and result as wlzeq0.
int32_t wlzhpr(int32_t* label);
// Edge -> ARE.
// Arguments and result as wlzeq0.
int32_t wlzedg(int32_t* label);
// A side's three integers.
// Arguments: side in/out; sense out (+1 or -1); edge out (ARE); equation out (ECB), the three
// set only on success.
// Returns: the edge record, or the error label on failure.
int32_t wlzsar(int32_t* side, int32_t* sense, int32_t* edge, int32_t* equation);
// Boundary -> FRN.
// Arguments and result as wlzeq0.
int32_t wlzbnd(int32_t* label);
// Face, envelope, shell, solid -> the local record (level 1) or the full record on it (level 2);
// the full record is recorded, and a level-1 request that finds it returns its local record.
// Arguments: label in/out; level in (1 or 2).
// Returns: the pile label (0 on failure).
int32_t wlzfac(int32_t* label, const int32_t* level);
int32_t wlzenv(int32_t* label, const int32_t* level);
int32_t wlzshl(int32_t* label, const int32_t* level);
int32_t wlzsol(int32_t* label, const int32_t* level);
}
