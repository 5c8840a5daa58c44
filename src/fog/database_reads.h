// The reads the FOG conversions make on database objects, each leaving no failure on the object
// it read, and the step runner that puts a conversion's internal status into the connector's
// status word (an exhausted memory being the allocation status 1, any other exception 5).
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "fog/connector.h"
#include "platform/database/errors.h"

namespace qrk::fog {

// Runs a read on label; false when it left a failure there, which is taken off again.
template <class Read> bool read_on(int32_t label, Read read) {
    const int32_t before = wdnerrc(label);
    read();
    const int32_t after = wdnerrc(label);
    if (after == before)
        return true;
    wdwerrc(label, before);
    return after <= 0;
}

// The first integer of an attribute.
bool int_attr(int32_t label, int32_t attr, int32_t* value);
// The first real of an attribute.
bool real_attr(int32_t label, int32_t attr, double* value);

// Whether a creator's answer is an object carrying no error.
bool created(int32_t label);

// The labels of a list or of an object's W_ARR_LABELS.
bool labels_of(int32_t holder, std::vector<int32_t>* out);

// The labels of the attribute array `array` of an object, its count in attribute `count`.
bool array_of(int32_t label, int32_t count, int32_t array, std::vector<int32_t>* out);

// The labels of a connection listing (wdncnxel, wdncnxsu, wdncnxeq), none for its empty
// answer (status 2); false when the listing failed.
bool listed(int32_t list, std::vector<int32_t>* labels);

// The values of a float list.
bool reals_of(int32_t list, std::vector<double>* out);

// A point's coordinates (at most 3) and dimension.
bool coordinates_of(int32_t point, int32_t* dim, double* coordinates);

// Runs a step and makes its internal status the status word.
template <class Step> int32_t run_step(Step step) {
    int32_t status = 0;
    try {
        status = step();
    } catch (const std::bad_alloc&) {
        status = 1;
    } catch (...) {
        status = 5;
    }
    set_status_word(status);
    return status;
}

} // namespace qrk::fog
