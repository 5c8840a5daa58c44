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
// Statuses on the object (objects.h; the list statuses): 1 appending to an object that is not
// open or takes no such element, a label naming no object among those appended, count < 0,
// more elements than a 2-D list's rows x columns, closing an object that is not open or a 2-D
// list not full, or memory exhausted in a writer; 2 an element or range outside the object, an
// object holding no labels, or memory exhausted in a reader; 101 a list routine on an object
// of another type. Nothing is appended when a status is set.
// Creators answer an error label on failure carrying 100 + the position of the first bad
// argument (a type code, count, rows or columns out of range; a label naming no object or of a
// type the object does not take), or 1 when the store is full or memory is exhausted (the
// creator errors).
// The forms ending in c take the same arguments by value; those that create return the new
// label instead of writing it into an argument.
#pragma once

#include <cstdint>
#include <span>

extern "C" {
// Opens a list of type 130001, 130002 or 130003.
// Arguments: type in; list out (its label, or an error label).
// Status: the creator errors.
void wdolis(const int32_t* type, int32_t* list);
// As wdolis, the type by value. Returns: the list's label, or an error label.
int32_t wdolisc(int32_t type);

// Appends count labels to an open list, aggregate curve or patch, boundary, face, envelope, shell
// or solid (see wdoacv, wdoapa and topology.h for what each takes).
// Arguments: list in; count in; labels in [count].
// Status (on the list): the list statuses.
void wdwlis(const int32_t* list, const int32_t* count, const int32_t* labels);
// Arguments and statuses as wdwlis, by value.
void wdwlisc(int32_t list, int32_t count, const int32_t* labels);

// Closes an open list.
// Arguments: list in.
// Status (on the list): the list statuses.
void wdxlis(const int32_t* list);
// As wdxlis, by value.
void wdxlisc(int32_t list);

// A closed list of type 130001 (wdllis) or 130003 (wdlrmu) of count labels.
// Arguments: count in; labels in [count].
// Returns: the list's label, or an error label (the creator errors).
int32_t wdllis(const int32_t* count, const int32_t* labels);
// As wdllis, by value.
int32_t wdllisc(int32_t count, const int32_t* labels);
// As wdllis, a list of type 130003.
int32_t wdlrmu(const int32_t* count, const int32_t* labels);

// count labels from element start (1-based) of any object holding labels.
// Arguments: list in; start in; count in; labels out [count].
// Status (on the object): the list statuses.
void wdrlis(const int32_t* list, const int32_t* start, const int32_t* count, int32_t* labels);
// Arguments and statuses as wdrlis, by value.
void wdrlisc(int32_t list, int32_t start, int32_t count, int32_t* labels);

// Element k (1-based) of any object holding labels.
// Arguments: list in; k in.
// Returns: the label; 0 past the end (or below 1), with status 2 left on the object; 0 for a
// label naming no object or when memory is exhausted.
int32_t wdnlis(const int32_t* list, const int32_t* k);
// As wdnlis, by value.
int32_t wdnlisc(int32_t list, int32_t k);

// The common type of a list's elements (W_TYP_COMPON).
// Arguments: list in (130001 to 130004).
// Returns: the type; 0 for mixed or no elements, a label naming no object, an object of
// another type (status 101 left on it) or memory exhausted.
int32_t wdnlty(const int32_t* list);

// Opens a 2-D list of rows x columns places, to be filled in storage order (rows fastest) and
// closed when full.
// Arguments: rows in; columns in; grid out (its label, or an error label).
// Status: the creator errors.
void wdomxl(const int32_t* rows, const int32_t* columns, int32_t* grid);
// As wdomxl, by value. Returns: the grid's label, or an error label.
int32_t wdomxlc(int32_t rows, int32_t columns);

// Appends count labels to an open 2-D list in storage order; or oriented or limited patches to
// an aggregate patch opened by wdoapa, U fastest, up to its nu x nv.
// Arguments: grid in (2-D list or aggregate patch); count in; labels in [count].
// Status (on the grid): the list statuses.
void wdwmxl(const int32_t* grid, const int32_t* count, const int32_t* labels);
// Arguments and statuses as wdwmxl, by value.
void wdwmxlc(int32_t grid, int32_t count, const int32_t* labels);

// Closes a full 2-D list.
// Arguments: grid in.
// Status (on the grid): the list statuses.
void wdxmxl(const int32_t* grid);
// As wdxmxl, by value.
void wdxmxlc(int32_t grid);

// A closed 2-D list made in one call.
// Arguments: rows in; columns in; labels in [rows x columns, rows fastest].
// Returns: the grid's label, or an error label (the creator errors).
int32_t wdlmxl(const int32_t* rows, const int32_t* columns, const int32_t* labels);
// As wdlmxl, by value.
int32_t wdlmxlc(int32_t rows, int32_t columns, const int32_t* labels);

// count labels of a 2-D list from (row, column) on, in storage order.
// Arguments: grid in; row in; column in; count in; labels out [count].
// Status (on the grid): the list statuses.
void wdrmxl(const int32_t* grid, const int32_t* row, const int32_t* column, const int32_t* count,
            int32_t* labels);
// Arguments and statuses as wdrmxl, by value.
void wdrmxlc(int32_t grid, int32_t row, int32_t column, int32_t count, int32_t* labels);

// A float list made from count reals.
// Arguments: count in; values in [count].
// Returns: the list's label, or an error label (the creator errors).
int32_t wdlflt(const int32_t* count, const double* values);

// count reals of a float list from element start (1-based).
// Arguments: list in; start in; count in; values out [count].
// Status (on the list): the list statuses.
void wdrflt(const int32_t* list, const int32_t* start, const int32_t* count, double* values);
// Arguments and statuses as wdrflt, by value.
void wdrfltc(int32_t list, int32_t start, int32_t count, double* values);

// Opens an empty float list.
// Arguments: list out (its label, or an error label).
// Status: the creator errors.
void wdoflt(int32_t* list);

// Appends count reals to an open float list.
// Arguments: list in; count in; values in [count].
// Status (on the list): the list statuses.
void wdwflt(const int32_t* list, const int32_t* count, const double* values);

// Closes an open float list.
// Arguments: list in.
// Status (on the list): the list statuses.
void wdxflt(const int32_t* list);

// Integer lists: arguments and statuses as the float lists' wdlflt, wdrflt, wdoflt, wdwflt and
// wdxflt, with integer values.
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

// wdrlisc on an object already found: count labels from element start (1-based); false when it
// left status 2 on the object.
bool read_list_labels(QrkObject& list, int32_t start, int32_t count, int32_t* labels);

} // namespace qrk::db
