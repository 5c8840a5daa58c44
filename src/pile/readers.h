// Typed attribute readers: any attribute of any record by its key, following labels through
// other records where the layout says so.
//
// Statuses of vrdint and vrddbl: 1 label < 1; 2 a record on the way is not readable (or the
// way loops); 3 the kind has no such attribute (vrddbl also for counts and derived
// dimensions); 4 invalid key, or a kind outside 1 to 33 on the way. vrdcns and vrdpar: 1 bad
// label, first or count, range beyond the count, or no such array in the kind; 2 the count
// unreadable or a read failed; 3 layout lookup failed. vrdecb, vrdeca, vrdept: 1 any read
// failed. Outputs are left unchanged on failure; non-zero statuses are reported under the
// routine's upper-case name.
//
// Array attributes copy the record's bytes from the array's start to the record's end: the
// caller provides room for them (for count elements with vrdcns and vrdpar).
#pragma once

#include <cstdint>
#include <string_view>

extern "C" {
void vrdint(const int32_t* label, const char* key, int32_t* value, int32_t* status, int key_len);
void vrddbl(const int32_t* label, const char* key, double* value, int32_t* status, int key_len);
void vrdcns(const int32_t* label, const int32_t* first, const int32_t* count, int32_t* labels,
            int32_t* status);
void vrdpar(const int32_t* label, const int32_t* first, const int32_t* count, double* values,
            int32_t* status);
void vrdecb(const int32_t* label, int32_t* dimension, int32_t* count, double* coefficients,
            int32_t* status);
void vrdeca(const int32_t* label, int32_t* dimension, int32_t* count_u, int32_t* count_v,
            double* coefficients, int32_t* status);
void vrdept(const int32_t* label, int32_t* dimension, double* coordinates, int32_t* status);
}

namespace qrk::pile {

// C++ forms of the readers: same statuses and reports, keys as plain text.
int32_t read_int(int32_t label, std::string_view key, int32_t* value);
int32_t read_real(int32_t label, std::string_view key, double* value);
int32_t read_constituents(int32_t label, int32_t first, int32_t count, int32_t* labels);
int32_t read_parameters(int32_t label, int32_t first, int32_t count, double* values);
// The U limits (DEB_PARAU, FIN_PARAU) of a record: the status of the first read that fails, else 0.
int32_t read_limits(int32_t label, double* lower, double* upper);

} // namespace qrk::pile
