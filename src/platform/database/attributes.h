// Attributes by W_ number (1 to 200; codes.h names them): integers (also codes and labels) and
// reals, single values or arrays, read from a 1-based start.
//
// Readers leave their outputs untouched on failure and set on the object (the reader statuses):
// 2 (KEREAD) when the object does not carry the attribute, carries it with the other kind
// (reals for an integer read, integers for a real read), when start < 1, count < 0 or
// start + count - 1 exceeds the attribute's size, or when memory is exhausted. An attribute
// nobody wrote reads as its type's default where the type has one (W_COD_GEOCON -1,
// W_FLT_LENGTH -1.0, W_FLT_AREA -1.0 on a shell, W_FLT_VOLUME -1.0 on a solid, W_COD_PARAME
// 1012 on an aggregate curve, empty image and connection arrays...).
// Writers replace the attribute and set on the object (the writer statuses): 1 (KEWRIT) when
// the number is outside 1 to 200, count < 0, the attribute has the other kind by its type's
// default or its stored value, or memory is exhausted. Writing an array keeps its count
// attribute equal to its size (W_ARR_LABELS and W_NBR_ELEMEN, W_ARR_IMAGES and W_NBR_IMAGES...).
// A label naming no object: nothing is read or written.
// The forms ending in c take the same arguments by value (outputs stay pointers).
#pragma once

#include <cstdint>

extern "C" {
// One integer: the attribute's first value.
// Arguments: label in; attr in (W_ number); value out.
// Status (on the object): the reader statuses.
void wriatt(const int32_t* label, const int32_t* attr, int32_t* value);
// Arguments and statuses as wriatt, by value.
void wriattc(int32_t label, int32_t attr, int32_t* value);

// count integers from element start (1-based) of the attribute.
// Arguments: label in; attr in; start in; count in; values out [count].
// Status (on the object): the reader statuses.
void wriaat(const int32_t* label, const int32_t* attr, const int32_t* start, const int32_t* count,
            int32_t* values);
// Arguments and statuses as wriaat, by value.
void wriaatc(int32_t label, int32_t attr, int32_t start, int32_t count, int32_t* values);

// One real: the attribute's first value.
// Arguments: label in; attr in; value out.
// Status (on the object): the reader statuses.
void wrdatt(const int32_t* label, const int32_t* attr, double* value);
// Arguments and statuses as wrdatt, by value.
void wrdattc(int32_t label, int32_t attr, double* value);

// count reals from element start (1-based) of the attribute.
// Arguments: label in; attr in; start in; count in; values out [count].
// Status (on the object): the reader statuses.
void wrdaat(const int32_t* label, const int32_t* attr, const int32_t* start, const int32_t* count,
            double* values);
// Arguments and statuses as wrdaat, by value.
void wrdaatc(int32_t label, int32_t attr, int32_t start, int32_t count, double* values);

// Writes one integer.
// Arguments: label in; attr in; value in.
// Status (on the object): the writer statuses.
void wuiatt(const int32_t* label, const int32_t* attr, const int32_t* value);

// Writes an integer array of count values.
// Arguments: label in; attr in; count in; values in [count].
// Status (on the object): the writer statuses.
void wuiaat(const int32_t* label, const int32_t* attr, const int32_t* count, const int32_t* values);

// Writes one real.
// Arguments: label in; attr in; value in.
// Status (on the object): the writer statuses.
void wudatt(const int32_t* label, const int32_t* attr, const double* value);

// Writes a real array of count values.
// Arguments: label in; attr in; count in; values in [count].
// Status (on the object): the writer statuses.
void wudaat(const int32_t* label, const int32_t* attr, const int32_t* count, const double* values);
}
