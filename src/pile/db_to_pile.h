// Database to pile conversion: every database input of an operator becomes pile records before
// its algorithm runs. Sub-objects are converted first (the constituents of an aggregate, the
// faces of a shell, the images of a point or curve) and every conversion is recorded in the
// conversion memo (memo.h), so that an object reached twice becomes one pile record.
//
// Each routine takes the database label by address and returns the pile label. On failure it
// stores a new error label in the caller's label variable (the caller tests it with wdnerr) and
// returns 0; wlzone, wlztop, wlzdm1 and wlzsar return that error label itself, wlzall what the
// converter it chose returns. Codes: 2 the input already carries an error, a database read
// fails (in wlzacv also a constituent or the parameter list, in wlzedg the equation); 101 a type
// the routine does not take; 102 a topology level other than 1 or 2; 1 a pile record cannot be
// written (for an oriented patch also an unreadable entity number); 15000 a negative memo answer
// other than -1, a failed sub-conversion, a code outside its translation table, no scratch
// memory, or conversions nested deeper than any sound input needs (a cycle). Records written
// before a failure stay in the pile.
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
//
//   wlzall(label): any object: float lists, lists, and what wlzone takes.
//   wlzone(label): points, equations, curves, patches, aggregates, topology (level 2).
//   wlztop(label): roots of image hierarchies (aggregate curve or patch, shell).
//   wlzdm1(label): supports of dimension 1 (oriented or aggregate curve, edge).
//   wlzeq0, wlzeq1, wlzeq2(label): point, curve, patch equations -> EPT, ECB, ECA.
//   wlzequ(image, element): the equation of an image (point, oriented curve, edge, oriented
//       patch or face) -> EPT, ECB or ECA; a curve image is re-expressed over the limits of its
//       element curve (element), reversed when their orientations differ.
//   wlzlcv(label) -> CBL; wlzocv(label, mode) oriented or limited curve -> CRB (+ LIM).
//   wlzlpa(label) -> CAL; wlzopa(label) oriented or limited patch -> CAR.
//   wlzacv(label, mode) -> LCB, LPR, SCR; wlzapa(label) -> LCA, two LPR, SCA.
//   wlzflt(label) float list -> LPR.
//   wlzlis(label) list of points, oriented curves or oriented patches -> LPT, LCB or LCA;
//       wlzrmu(label) any other list -> LST.
//   wlzxyz(label, mode) point -> PNT (+ LIM).
//   wlzpim(image, support, element): an image -> HNL and IMG (not recorded).
//   wlzhpr(label) image hierarchy -> HNL; on a shell root the pile's envelope level (rank 1)
//       comes first, whatever the level count.
//   wlzedg(label) edge -> ARE; wlzbnd(label) boundary -> FRN;
//   wlzsar(side, sense out, edge record out, equation record out): a side's three integers.
//   wlzfac, wlzenv, wlzshl, wlzsol(label, level): face, envelope, shell, solid -> the local
//       record (level 1) or the full record on it (level 2); the full record is recorded, and a
//       level-1 request that finds it returns its local record.
#pragma once

#include <cstdint>

extern "C" {
int32_t wlzall(int32_t* label);
int32_t wlzone(int32_t* label);
int32_t wlztop(int32_t* label);
int32_t wlzdm1(int32_t* label);
int32_t wlzeq0(int32_t* label);
int32_t wlzeq1(int32_t* label);
int32_t wlzeq2(int32_t* label);
int32_t wlzequ(int32_t* image, const int32_t* element);
int32_t wlzlcv(int32_t* label);
int32_t wlzocv(int32_t* label, const int32_t* mode);
int32_t wlzlpa(int32_t* label);
int32_t wlzopa(int32_t* label);
int32_t wlzacv(int32_t* label, const int32_t* mode);
int32_t wlzapa(int32_t* label);
int32_t wlzflt(int32_t* label);
int32_t wlzlis(int32_t* label);
int32_t wlzrmu(int32_t* label);
int32_t wlzxyz(int32_t* label, const int32_t* mode);
int32_t wlzpim(int32_t* image, int32_t* support, const int32_t* element);
int32_t wlzhpr(int32_t* label);
int32_t wlzedg(int32_t* label);
int32_t wlzsar(int32_t* side, int32_t* sense, int32_t* edge, int32_t* equation);
int32_t wlzbnd(int32_t* label);
int32_t wlzfac(int32_t* label, const int32_t* level);
int32_t wlzenv(int32_t* label, const int32_t* level);
int32_t wlzshl(int32_t* label, const int32_t* level);
int32_t wlzsol(int32_t* label, const int32_t* level);
}
