// Local topology records: the compact edges (ARE), frontiers (FRN), faces (FAC 20), envelopes
// (ENV 21) and volumes (EVL 22) that the grid topology and the database conversion write, and
// the positional readers of their fields.
//
// All arguments by address. Writers have no status: they give the new label, 0 on failure (a
// negative count, a record too long, a failed append or kind setting, or memory exhausted). An
// empty FRN or ENV has one data byte. Readers have no status except vlrdom; on failure the
// outputs are left unchanged, the failure being reported through the error formatter and the
// message service under the reader's upper-case name: code 1 the label is not a readable record
// of the reader's kind, 2 the index is outside 1 to the element count. vlrcar, vlrcnd and the
// count readers read inside the record whatever its kind. Every routine runs behind the
// exception barrier: an exception is reported under its upper-case name with status 1 (10 for
// vlrdom).
#pragma once

#include <cstdint>

extern "C" {
// ARE, the code word stored as given (10 x COD_GAUCH + a, a = 1, 2, 3 for an adjacency 0, +1,
// -1).
// Arguments: code word in; equation in (ECB); lower in; upper in; label out.
void vlware(const int32_t* code, const int32_t* equation, const double* lower, const double* upper,
            int32_t* label);
// FRN.
// Arguments: count n in; elements in [3n] (orientation, constituent, third integer); label out.
void vlwdom(const int32_t* count, const int32_t* elements, int32_t* label);
// FAC 20.
// Arguments: COD_GAUCH in; COD_ORIEN in; equation in (ECA); count n in; frontiers in [n];
// label out.
void vlwfac(const int32_t* skew, const int32_t* orientation, const int32_t* equation,
            const int32_t* count, const int32_t* frontiers, int32_t* label);
// ENV 21.
// Arguments: count n in; faces in [n]; label out.
void vlwenv(const int32_t* count, const int32_t* faces, int32_t* label);
// EVL 22, the code word stored as given: 10 (COD__BORD + 1) + COD_GAUCH, DIM_PARAM being 3 -
// (COD__BORD + 1). A volume reads UNIT_MULT 2 whatever its word: its envelopes are constituents.
// Arguments: code word in; count n in; envelopes in [n]; label out.
void vlwvol(const int32_t* code, const int32_t* count, const int32_t* envelopes, int32_t* label);

// The fields of an ARE, the code still packed.
// Arguments: edge in; code word out; equation out; lower out; upper out.
// Codes: 1.
void vlrar1(const int32_t* edge, int32_t* code, int32_t* equation, double* lower, double* upper);
// A 3-dimensional ECA (vlrcar) or a one-dimensional one (vlrcnd).
// Arguments: equation in; count in U out; count in V out; coefficients out [3 nu nv] (vlrcar)
// or [nu nv] (vlrcnd).
// Codes: 1.
void vlrcar(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients);
void vlrcnd(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients);
// Element count of an FRN.
// Arguments: frontier in; n out.
// Codes: 1.
void vlrdo1(const int32_t* frontier, int32_t* count);
// The three integers of element i of an FRN.
// Arguments: frontier in; i in; first out; second out; third out.
// Codes: 1; 2.
void vlrdo2(const int32_t* frontier, const int32_t* index, int32_t* first, int32_t* second,
            int32_t* third);
// The first n elements of an FRN.
// Arguments: frontier in; n in; elements out [3n]; status out.
// Status: 0; 10 the read fails, or memory exhausted.
void vlrdom(const int32_t* frontier, const int32_t* count, int32_t* elements, int32_t* status);
// Face count of an ENV 21.
// Arguments: envelope in; n out.
// Codes: 1.
void vlren1(const int32_t* envelope, int32_t* count);
// Face i of an ENV 21.
// Arguments: envelope in; i in; face out.
// Codes: 1; 2.
void vlren2(const int32_t* envelope, const int32_t* index, int32_t* face);
// The fixed words of a FAC 20.
// Arguments: face in; COD_GAUCH out; COD_ORIEN out; equation out.
// Codes: 1.
void vlrfa1(const int32_t* face, int32_t* skew, int32_t* orientation, int32_t* equation);
// Frontier count of a FAC 20.
// Arguments: face in; n out.
// Codes: 1.
void vlrfa2(const int32_t* face, int32_t* count);
// Frontier i of a FAC 20.
// Arguments: face in; i in; frontier out.
// Codes: 1; 2.
void vlrfa3(const int32_t* face, const int32_t* index, int32_t* frontier);
}
