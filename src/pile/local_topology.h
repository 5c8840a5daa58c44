// Local topology records: the compact edges (ARE), frontiers (FRN), faces (FAC 20), envelopes
// (ENV 21) and volumes (EVL 22) that the grid topology and the database conversion write, and
// the positional readers of their fields.
//
// Writers (all arguments by address; no status): the new label, 0 on failure (a negative
// count, a record too long, a failed append or kind setting).
//   vlware(code word, equation ECB, lower, upper, label): ARE, the code word stored as given
//       (10 x COD_GAUCH + a, a = 1, 2, 3 for an adjacency 0, +1, -1).
//   vlwdom(count n, elements [3n] (orientation, constituent, third integer), label): FRN.
//   vlwfac(COD_GAUCH, COD_ORIEN, equation ECA, count n, frontiers [n], label): FAC 20.
//   vlwenv(count n, faces [n], label): ENV 21.
//   vlwvol(code word, count n, envelopes [n], label): EVL 22, the code word stored as given.
// An empty FRN or ENV has one data byte.
//
// Readers (no status except vlrdom; on failure the outputs are left unchanged, the failure
// being reported through the error formatter and the message service under the reader's
// upper-case name: code 1 the label is not a readable record of the reader's kind, 2 the
// index is outside 1 to the element count):
//   vlrar1(edge, code word, equation, lower, upper): the fields of an ARE, the code still packed.
//   vlrcar(equation, count in U, count in V, coefficients [3 nu nv]): a 3-dimensional ECA.
//   vlrcnd(equation, count in U, count in V, coefficients [nu nv]): a one-dimensional ECA.
//   vlrdo1(frontier, n): element count of an FRN.
//   vlrdo2(frontier, i, first, second, third): the three integers of element i.
//   vlrdom(frontier, n, elements [3n], status): the first n elements; status 10 when the read
//       fails.
//   vlren1(envelope, n), vlren2(envelope, i, face): face count, face i of an ENV 21.
//   vlrfa1(face, COD_GAUCH, COD_ORIEN, equation): the fixed words of a FAC 20.
//   vlrfa2(face, n), vlrfa3(face, i, frontier): frontier count, frontier i of a FAC 20.
// vlrcar, vlrcnd and the count readers read inside the record whatever its kind.
#pragma once

#include <cstdint>

extern "C" {
void vlware(const int32_t* code, const int32_t* equation, const double* lower, const double* upper,
            int32_t* label);
void vlwdom(const int32_t* count, const int32_t* elements, int32_t* label);
void vlwfac(const int32_t* skew, const int32_t* orientation, const int32_t* equation,
            const int32_t* count, const int32_t* frontiers, int32_t* label);
void vlwenv(const int32_t* count, const int32_t* faces, int32_t* label);
void vlwvol(const int32_t* code, const int32_t* count, const int32_t* envelopes, int32_t* label);

void vlrar1(const int32_t* edge, int32_t* code, int32_t* equation, double* lower, double* upper);
void vlrcar(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients);
void vlrcnd(const int32_t* equation, int32_t* count_u, int32_t* count_v, double* coefficients);
void vlrdo1(const int32_t* frontier, int32_t* count);
void vlrdo2(const int32_t* frontier, const int32_t* index, int32_t* first, int32_t* second,
            int32_t* third);
void vlrdom(const int32_t* frontier, const int32_t* count, int32_t* elements, int32_t* status);
void vlren1(const int32_t* envelope, int32_t* count);
void vlren2(const int32_t* envelope, const int32_t* index, int32_t* face);
void vlrfa1(const int32_t* face, int32_t* skew, int32_t* orientation, int32_t* equation);
void vlrfa2(const int32_t* face, int32_t* count);
void vlrfa3(const int32_t* face, const int32_t* index, int32_t* frontier);
}
