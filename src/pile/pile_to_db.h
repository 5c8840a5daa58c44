// Pile to database conversion: an operator's pile results become database objects, sub-records
// first (equations before limited curves, curves before aggregates, faces before shells), each
// conversion recorded in the conversion memo (memo.h). Once the operator has reversed the memo
// after converting its inputs (wzchng), a pile record that came from an input returns the
// input's own database label and nothing is created.
//
// Each routine takes the pile label by address (never changed) and returns the database label,
// or an error label in its place (tested with wdnerr). Codes: 2 the record's kind cannot be
// read, an attribute read fails, a frontier element has no edge, a failed sub-conversion in
// wzlequ; 101 a kind the routine does not take, a sense other than +1 or -1, a grid whose patch
// count is not (U parameters - 1) x (V parameters - 1), a volume of dimension 2 with other than
// one envelope, an unsupported hierarchy root or a negative level count, a curve image whose
// hierarchy gives case 3; 102 and 103 wzlarc's edge and equation records of the wrong kinds;
// 1 a database object cannot be created, appended to, closed or given an attribute; 15000 a
// negative memo answer other than -1, a failed sub-conversion, a code outside its translation
// table, records nested deeper than any sound result needs (a cycle), or memory exhausted (an
// exception stopped inside the routine, reported under its upper-case name). Objects created
// before a failure stay in the database. Every routine runs behind the exception barrier; the
// codes are shared by all of them.
//
// Conversion mode (points, curves, composite curves): odd complete (images attached), even
// without images (recorded pending, completed by a later complete request). Codes written:
//   COD_CONTI -> W_COD_GEOCON: -2 none, -1 1007, 0 1001, 1 1002, 2 1003.
//   COD_FERME -> W_COD_CLOSTR: 0 none, 1 1004, 2 1005.
//   COD_PARAM -> W_COD_PARAME (always): 1 1012, 2 1013.
//   COD_REPAR -> W_COD_REPART: 0 none, 1 1014, 2 1015, 3 1016.
//   COD_GAUCH -> W_COD_WARPIN: limited curve 0 none, 1 1025, 2 1026; edge, face 1 1025, 2 1026;
//       shell or solid 0 -1, 1 1025, 2 1026.
//   COD_ADJAC -> edge adjacency: -1 1000, 0 1001, 1 1002, 2 1003 (an edge that was G2 returns
//       as G1: the pile keeps them together).
//   COD_ORIEN and frontier senses: 1 1010, -1 1011.
//   APL_NUMEN -> W_ARR_APLNUM (number, 0, 0, 0) when not 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/store.h"

extern "C" {
// Any record: parameter lists, lists, and what wzluni takes.
// Arguments: label in (pile).
// Returns: the database label, or an error label.
int32_t wzltot(const int32_t* label);
// EPT, ECB, ECA, PNT, CBL, CRB, SCR, CAL, CAR, SCA, ARE, FRN, FAC, ENV, EVL.
// Arguments and result as wzltot.
int32_t wzluni(const int32_t* label);
// Roots of image hierarchies.
// Arguments and result as wzltot.
int32_t wzlrac(const int32_t* label);
// Records of dimension 1.
// Arguments and result as wzltot.
int32_t wzldm1(const int32_t* label);
// Point, curve, patch equations.
// Arguments and result as wzltot.
int32_t wzlept(const int32_t* label);
int32_t wzlecb(const int32_t* label);
int32_t wzleca(const int32_t* label);
// An image equation: EPT a point (of at most three coordinates), ECB a limited curve over the
// limits of the curve owning the image, ECA an oriented patch over the unit square.
// Arguments: label in; limits in [2].
// Returns: the database label, or an error label.
int32_t wzlequ(const int32_t* label, const double* limits);
// CBL or ARE -> limited curve.
// Arguments and result as wzltot.
int32_t wzlcbl(const int32_t* label);
// CRB or CBL -> oriented curve.
// Arguments: label in; mode in (odd complete, even without images).
// Returns: the database label, or an error label.
int32_t wzlcrb(const int32_t* label, const int32_t* mode);
// CAL -> limited patch.
// Arguments and result as wzltot.
int32_t wzlcal(const int32_t* label);
// CAR or CAL -> oriented patch.
// Arguments and result as wzltot.
int32_t wzlcar(const int32_t* label);
// SCR -> aggregate curve.
// Arguments and result as wzlcrb.
int32_t wzlscr(const int32_t* label, const int32_t* mode);
// SCA -> aggregate patch.
// Arguments and result as wzltot.
int32_t wzlsca(const int32_t* label);
// LPR -> float list.
// Arguments and result as wzltot.
int32_t wzllpr(const int32_t* label);
// LPT, LCB, LCA -> list 130001.
// Arguments and result as wzltot.
int32_t wzllsh(const int32_t* label);
// LST, LPT, LCB, LCA -> list 130003.
// Arguments and result as wzltot.
int32_t wzllst(const int32_t* label);
// PNT -> point with its images and connections.
// Arguments and result as wzlcrb.
int32_t wzlpnt(const int32_t* label, const int32_t* mode);
// An IMG's geometry and support.
//   image           in    the IMG record
//   orientation     in    database orientation of the oriented curve made for a curve image
//   limits          in    [2] of the curve owning the image
//   image_object    out   the image's geometry (an error label on failure)
//   support         out   its support (an error label on failure)
//   second_support  out   the second hierarchy of case 4
//   case_code       out   as wzlhnl
// Returns: the image's geometry; every failure, an exception too, puts the error label in both
// the image object and the support.
int32_t wzlimg(const int32_t* image, const int32_t* orientation, const double* limits,
               int32_t* image_object, int32_t* support, int32_t* second_support,
               int32_t* case_code);
// An HNL's support: case 1 a hierarchy (on a shell root without the pile's envelope level),
// case 4 two hierarchies of three levels for six levels, case 2 the elementary root itself,
// case 3 an aggregate root itself.
// Arguments: hierarchy in; support out (an error label on failure, an exception too); second
// support out; case out.
// Returns: the support.
int32_t wzlhnl(const int32_t* hierarchy, int32_t* support, int32_t* second_support,
               int32_t* case_code);
// ARE -> edge.
// Arguments and result as wzltot.
int32_t wzlare(const int32_t* label);
// A side from its three integers (not recorded).
// Arguments: sense in (+1 or -1); edge in (ARE); equation in (ECB).
// Returns: the side, or an error label.
int32_t wzlarc(const int32_t* sense, const int32_t* edge, const int32_t* equation);
// FRN -> boundary.
// Arguments and result as wzltot.
int32_t wzlfrn(const int32_t* label);
// FAC, ENV -> face, envelope (full or local records).
// Arguments and result as wzltot.
int32_t wzlfac(const int32_t* label);
int32_t wzlenv(const int32_t* label);
// EVL -> shell (dimension 2, one envelope) or solid (dimension 3).
// Arguments and result as wzltot.
int32_t wzlevl(const int32_t* label);
}

namespace qrk::pile {

// What the caller of a point record's conversion has read of its images, since anything could
// write them: the labels its image list holds (count -1 when not read), and an image whose
// hierarchy it has read whole (read_hierarchy ok; image 0 for none).
struct KnownImage {
    static constexpr std::size_t max_listed = 4;
    int32_t count = -1;
    std::array<int32_t, max_listed> listed{};
    int32_t image = 0;
    ImageHierarchy hierarchy;
};

// wzlpnt, what known holds not read again.
// Arguments: label in (PNT); mode in; known in (null for nothing known).
// Returns: the point, or an error label, as wzlpnt.
int32_t convert_point(int32_t label, int32_t mode, const KnownImage* known);

// An integer attribute that a record's header gives alone, as read_int gives it: one its kind
// fixes (DIM_PARAM, UNIT_MULT of most kinds) or a count of the words to the record's end
// (NBR_CONST of a list). False, reporting nothing, when the header cannot be read or does not
// give the attribute: the caller then reads it with read_int.
// Arguments: label in; number in (the attribute's number, layout.h); value out; kind out (the
// record's kind, 0 when its header cannot be read).
bool header_int(int32_t label, int32_t number, int32_t* value, int32_t* kind);

} // namespace qrk::pile
