// Lists of labels (130001, 130002, 130003), 2-D lists (130004), float lists (110002) and integer
// lists (110001): made in one call, or opened, filled and closed; and the element reads that
// work on every object holding labels (lists, aggregates, boundaries, faces, shells...).
//
// A list holds its labels in W_ARR_LABELS (count W_NBR_ELEMEN) and the common type of its
// elements in W_TYP_COMPON (0 when they differ or there are none); a 2-D list also holds its
// rows in W_NBR_ROWS and columns in W_NBR_COLUMN, its element (r, c) being stored at position
// (c - 1) x rows + r. A float list holds its values in W_ARR_FLOAT, an integer list in
// W_ARR_INTGER (count W_NBR_ELEMEN). Each element appended to a list gains a reference.
//
// Statuses on the object (objects.h): 1 appending to an object that is not open or takes no
// such element, a label naming no object among those appended, count < 0, more elements than
// a 2-D list's rows x columns, closing an object that is not open or a 2-D list not full;
// 2 an element or range outside the object, or an object holding no labels; 101 a list
// routine on an object of another type. Nothing is appended when a status is set.
// Creators answer an error label on failure carrying 100 + the position of the first bad
// argument (a type code, count, rows or columns out of range; a label naming no object or of a
// type the object does not take), or 1 when the store is full.
// The forms ending in c take the same arguments by value; those that create return the new
// label instead of writing it into an argument.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// Opens a list of type 130001, 130002 or 130003 into list.
void wdolis(const int32_t* type, int32_t* list);
int32_t wdolisc(int32_t type);
// Appends count labels to an open list, aggregate curve, boundary, face, envelope, shell or
// solid (see wdoacv and topology.h for what each takes).
void wdwlis(const int32_t* list, const int32_t* count, const int32_t* labels);
void wdwlisc(int32_t list, int32_t count, const int32_t* labels);
// Closes an open list.
void wdxlis(const int32_t* list);
void wdxlisc(int32_t list);
// A closed list of type 130001 (wdllis) or 130003 (wdlrmu) of count labels.
int32_t wdllis(const int32_t* count, const int32_t* labels);
int32_t wdllisc(int32_t count, const int32_t* labels);
int32_t wdlrmu(const int32_t* count, const int32_t* labels);
// count labels from element start (1-based) of any object holding labels, into labels[count].
void wdrlis(const int32_t* list, const int32_t* start, const int32_t* count, int32_t* labels);
void wdrlisc(int32_t list, int32_t start, int32_t count, int32_t* labels);
// Element k (1-based); past the end (or below 1) 0, with status 2 left on the object.
int32_t wdnlis(const int32_t* list, const int32_t* k);
int32_t wdnlisc(int32_t list, int32_t k);
// The common type of a list's elements (W_TYP_COMPON).
int32_t wdnlty(const int32_t* list);

// 2-D lists: opened with rows x columns places, filled in storage order (rows fastest), closed
// when full; made in one call; read from (row, column) on in storage order.
void wdomxl(const int32_t* rows, const int32_t* columns, int32_t* grid);
int32_t wdomxlc(int32_t rows, int32_t columns);
void wdwmxl(const int32_t* grid, const int32_t* count, const int32_t* labels);
void wdwmxlc(int32_t grid, int32_t count, const int32_t* labels);
void wdxmxl(const int32_t* grid);
void wdxmxlc(int32_t grid);
int32_t wdlmxl(const int32_t* rows, const int32_t* columns, const int32_t* labels);
int32_t wdlmxlc(int32_t rows, int32_t columns, const int32_t* labels);
void wdrmxl(const int32_t* grid, const int32_t* row, const int32_t* column, const int32_t* count,
            int32_t* labels);
void wdrmxlc(int32_t grid, int32_t row, int32_t column, int32_t count, int32_t* labels);

// Float lists: made from count reals; read count reals from element start; opened, appended to
// (count reals at a time) and closed.
int32_t wdlflt(const int32_t* count, const double* values);
void wdrflt(const int32_t* list, const int32_t* start, const int32_t* count, double* values);
void wdrfltc(int32_t list, int32_t start, int32_t count, double* values);
void wdoflt(int32_t* list);
void wdwflt(const int32_t* list, const int32_t* count, const double* values);
void wdxflt(const int32_t* list);

// Integer lists, as the float lists.
int32_t wdlint(const int32_t* count, const int32_t* values);
void wdrint(const int32_t* list, const int32_t* start, const int32_t* count, int32_t* values);
void wdoint(int32_t* list);
void wdwint(const int32_t* list, const int32_t* count, const int32_t* values);
void wdxint(const int32_t* list);
}

// Element k (from 1) of an object holding labels, as wdnlisc (the registry services' form).
// Arguments: list in; k in.
// Returns: the element; 0 for a label naming no object, and 0 with status 2 on the list for k
// outside 1 to its size or an object holding no labels. An exception gives the same refusal (0,
// status 2 on the list), reported under "LocalWdnlis".
int32_t LocalWdnlis(int32_t list, int32_t k) noexcept;

namespace qrk::db {

class QrkObject;

// Appends labels to an open collecting object, checking each against what the object takes;
// false (and status 1) when refused. Shared by the list, aggregate and topology builders.
bool append_elements(QrkObject& container, std::span<const int32_t> labels);

// A new closed object of the type holding the labels (each must name an object); its label, or
// an error label (102 a label naming no object, 1 a full store).
int32_t make_label_list(int32_t type, std::span<const int32_t> labels);

} // namespace qrk::db
