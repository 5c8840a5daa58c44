// Reads that leave every status word as it was: an attribute's first value, a list element, a
// run of values, an object's type and whether it carries an error. The conversions between the
// database and the pile and the image services read through these, so that a failed read is told
// apart from an object that already carried an error, and a source is never marked by a read.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "platform/database/objects.h"

namespace qrk::db {

// The object's type code; 0 for a label naming no object.
inline int32_t type_of(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr ? o->type() : 0;
}

// The object's status word, as wdnerr gives it (read_failure for a label naming no object).
inline int32_t status_of(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o != nullptr ? o->status() : read_failure;
}

// True when the object's status word is an error (above 0), or the label names no object.
inline bool has_error(int32_t label) {
    const QrkObject* o = Store::find(label);
    return o == nullptr || o->status() > 0;
}

// True when value is one of values.
bool is_one_of(int32_t value, std::initializer_list<int32_t> values);

// count values from element first (1-based) of an attribute of the matching kind (integers or
// reals) into values[count]. False, values untouched, when the attribute is absent or of the
// other kind, first < 1, count < 0 or the run passes the attribute's end; an attribute nobody
// wrote reads as its type's default, as the public readers do.
bool read_elements(const QrkObject& object, int32_t attr, int32_t first, int32_t count,
                   int32_t* values);
bool read_elements(const QrkObject& object, int32_t attr, int32_t first, int32_t count,
                   double* values);
// The same by label; false for a label naming no object.
bool read_elements(int32_t label, int32_t attr, int32_t first, int32_t count, int32_t* values);
bool read_elements(int32_t label, int32_t attr, int32_t first, int32_t count, double* values);

// The attribute's first value.
bool read_attribute(int32_t label, int32_t attr, int32_t* value);
bool read_attribute(int32_t label, int32_t attr, double* value);

// Element rank (1-based) of an integer array.
bool read_element(int32_t label, int32_t attr, int32_t rank, int32_t* value);

} // namespace qrk::db
