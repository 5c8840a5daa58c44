// Typed attribute readers: any attribute of any record by its key, following labels through
// other records where the layout says so.
//
// All arguments by address, status last; a key carries its length last. Outputs are left
// unchanged on failure; non-zero statuses are reported under the routine's upper-case name.
// Array attributes copy the record's bytes from the array's start to the record's end: the
// caller provides room for them (for count elements with vrdcns and vrdpar).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "pile/layout.h"

extern "C" {
// An integer (vrdint) or real (vrddbl) attribute by its key.
// Arguments: label in; key in; value out; status out; key length in.
// Status: 0; 1 label < 1; 2 a record on the way is not readable (or the way loops), or memory
// exhausted; 3 the kind has no such attribute (vrddbl also for counts and derived dimensions);
// 4 invalid key, or a kind outside 1 to 33 on the way.
void vrdint(const int32_t* label, const char* key, int32_t* value, int32_t* status, int key_len);
void vrddbl(const int32_t* label, const char* key, double* value, int32_t* status, int key_len);
// count constituent labels (vrdcns) or parameters (vrdpar) from the first-th, 1-based.
// Arguments: label in; first in; count in; labels or values out [count]; status out.
// Status: 0; 1 bad label, first or count, range beyond the count, or no such array in the
// kind; 2 the count unreadable or a read failed, or memory exhausted; 3 layout lookup failed.
void vrdcns(const int32_t* label, const int32_t* first, const int32_t* count, int32_t* labels,
            int32_t* status);
void vrdpar(const int32_t* label, const int32_t* first, const int32_t* count, double* values,
            int32_t* status);
// A curve equation (ECB): its dimension, coefficient count and coefficients.
// Arguments: label in; dimension out; count out; coefficients out [dimension x count]; status
// out.
// Status: 0; 1 any read failed, or memory exhausted.
void vrdecb(const int32_t* label, int32_t* dimension, int32_t* count, double* coefficients,
            int32_t* status);
// A patch equation (ECA): its dimension, coefficient counts in U and V and coefficients.
// Arguments: label in; dimension out; count in U out; count in V out; coefficients out
// [dimension x nu x nv]; status out.
// Status: 0; 1 any read failed, or memory exhausted.
void vrdeca(const int32_t* label, int32_t* dimension, int32_t* count_u, int32_t* count_v,
            double* coefficients, int32_t* status);
// A point equation (EPT): its dimension and coordinates. Only DIM_ESPAC reals are copied, so
// that a record holding more (a curve's coefficients) stays within [dimension].
// Arguments: label in; dimension out; coordinates out [dimension]; status out.
// Status: 0; 1 any read failed, the coefficients fewer than the dimension, or memory exhausted.
void vrdept(const int32_t* label, int32_t* dimension, double* coordinates, int32_t* status);
}

namespace qrk::pile {

// C++ forms of the readers: same statuses and reports, keys as plain text.
int32_t read_int(int32_t label, std::string_view key, int32_t* value);
int32_t read_real(int32_t label, std::string_view key, double* value);
// The same by attribute number (attribute_number of the key: 0, an invalid key, gives 4).
int32_t read_int_number(int32_t label, int32_t number, int32_t* value);
int32_t read_real_number(int32_t label, int32_t number, double* value);
// A key written as a literal: its number is found where it is written, not at every read.
template <std::size_t N> int32_t read_int(int32_t label, const char (&key)[N], int32_t* value) {
    return read_int_number(label, attribute_number(std::string_view(key)), value);
}
template <std::size_t N> int32_t read_real(int32_t label, const char (&key)[N], double* value) {
    return read_real_number(label, attribute_number(std::string_view(key)), value);
}
int32_t read_constituents(int32_t label, int32_t first, int32_t count, int32_t* labels);
int32_t read_parameters(int32_t label, int32_t first, int32_t count, double* values);
// vrdept's read into room coordinates: its status, and 1 (reported as vrdept's) when the point's
// dimension passes room, found before any coordinate is copied.
int32_t read_coordinates(int32_t label, int32_t room, int32_t* dimension, double* coordinates);
// The point (DIM_ESPAC and its coordinates) that the record at label holds, or reaches through
// labels, when it reads quickly: 0 read as vrdept gives it; 2 its dimension (set) passes room, no
// coordinate copied; 1 not read that way, nothing written. Reports nothing.
int32_t read_own_point(int32_t label, int32_t room, int32_t* dimension, double* coordinates);
// The U limits (DEB_PARAU, FIN_PARAU) of a record: the status of the first read that fails, else 0.
int32_t read_limits(int32_t label, double* lower, double* upper);
// The limits DEB_PARAU, FIN_PARAU, DEB_PARAV, FIN_PARAV of a record into limits [4], as the four
// read_real calls in turn give them, stopping at the first that fails: its status, else 0.
int32_t read_patch_limits(int32_t label, double* limits);

class BlockReader;

// The same reads through a reader already holding the block, for several reads in a row that
// nothing writes or allocates between; read_curve_equation is vrdecb's read and report.
int32_t read_int_with(const BlockReader& pile, int32_t label, std::string_view key, int32_t* value);
int32_t read_int_number_with(const BlockReader& pile, int32_t label, int32_t number,
                             int32_t* value);
template <std::size_t N>
int32_t read_int_with(const BlockReader& pile, int32_t label, const char (&key)[N],
                      int32_t* value) {
    return read_int_number_with(pile, label, attribute_number(std::string_view(key)), value);
}
int32_t read_constituents_with(const BlockReader& pile, int32_t label, int32_t first, int32_t count,
                               int32_t* labels);
int32_t read_limits_with(const BlockReader& pile, int32_t label, double* lower, double* upper);
int32_t read_curve_equation(const BlockReader& pile, int32_t label, int32_t* dimension,
                            int32_t* count, double* coefficients);
// The curve equation (dimension, count, coefficients) that the record at label holds itself,
// read in one pass when its coefficient array takes at most room bytes: true when it reads as
// read_curve_equation gives it; false, reporting nothing and writing no coefficient, otherwise.
bool read_own_curve_equation_with(const BlockReader& pile, int32_t label, std::size_t room,
                                  int32_t* dimension, int32_t* count, double* coefficients);
// Integer attributes (by number) that the record at label holds itself, read in one pass into
// values in their order: true when each reads as read_int gives it; false, reporting nothing,
// when the record is not readable or one of them is reached through a label, is an array or
// does not read, so that the caller reads them one by one with their reports.
bool read_own_ints_with(const BlockReader& pile, int32_t label,
                        std::initializer_list<int32_t> numbers, int32_t* values);
// The limits (DEB_PARAU, FIN_PARAU) of a record that reaches both through one label to a record
// holding them, and an integer attribute (by number) the record holds itself, in one pass: true
// when each reads as read_limits and read_int give it; false, reporting nothing, otherwise, so
// that the caller reads them one by one with their reports. With held_value given, also the
// integer attribute held_number when the same label leads to it and the record there holds it as
// read_held_int_with reads it; 0 there otherwise (the limits and value still read).
bool read_held_limits_and_own_int_with(const BlockReader& pile, int32_t label, int32_t number,
                                       double* lower, double* upper, int32_t* value,
                                       int32_t held_number = 0, int32_t* held_value = nullptr);
// An integer attribute (by number) that the record at label reaches through one label to a
// record holding it: true when it reads as read_int gives it; false, reporting nothing, otherwise.
bool read_held_int_with(const BlockReader& pile, int32_t label, int32_t number, int32_t* value);
// Constituent label k (from 1) of a record other than a frontier that holds its count
// (NBR_CONST) and labels itself: true when it reads as read_constituents gives it; false,
// reporting nothing, otherwise.
bool read_own_constituent_with(const BlockReader& pile, int32_t label, int32_t k,
                               int32_t* constituent);
// The count (NBR_CONST) and constituent labels of a record of the kind given (no frontier) that
// holds both itself, in one pass, when the count is 1 to room: true when they read as read_int
// and read_constituents give them; false, reporting nothing and writing nothing, otherwise.
bool read_own_list_with(const BlockReader& pile, int32_t label, int32_t kind, int32_t room,
                        int32_t* members, int32_t* labels);
// The parameter count (NBR_PARAM) of a list record that holds its count and values itself and,
// when the count is 2 to room, its values from the first, in one pass: true when each reads as
// read_int and read_parameters give it; false, reporting nothing, otherwise, so that the caller
// reads them one by one with their reports.
bool read_own_parameters_with(const BlockReader& pile, int32_t label, int32_t room, int32_t* count,
                              double* values);

} // namespace qrk::pile
