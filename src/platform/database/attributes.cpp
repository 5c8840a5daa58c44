// Attribute readers and writers by number.
#include "platform/database/attributes.h"

#include <span>

#include "platform/database/objects.h"
#include "platform/database/quiet_reads.h"
#include "platform/runtime/entry_barrier.h"

using namespace qrk::db;

namespace {

bool valid_number(int32_t attr) {
    return attr >= 1 && attr <= max_attribute;
}

// T is deduced from the caller's output pointer, so the same body serves integer and real readers.
// A single value is read as start 1, count 1.
template <typename T>
void read(int32_t label, int32_t attr, int32_t start, int32_t count, T* values) {
    // A label that finds no object ends the call silently, since there is nothing to hold a
    // status. The null test must come first because the next operand dereferences o.
    QrkObject* o = Store::find(label);
    if (o != nullptr && !read_elements(*o, attr, start, count, values))
        o->report_failure(read_failure);
}

// Checks everything before changing anything: a refused write sets write_failure on the object and
// leaves the stored attribute as it was.
template <typename T> void write(int32_t label, int32_t attr, int32_t count, const T* values) {
    QrkObject* o = Store::find(label);
    if (o == nullptr)
        return;
    constexpr bool real = std::is_same_v<T, double>;
    // Null here means either a number out of range or an attribute the object does not have. The
    // next test therefore calls valid_number again to tell them apart: the first is refused, the
    // second goes on to be set.
    const Attribute* existing = valid_number(attr) ? o->attribute(attr) : nullptr;
    // The kind must match what is stored: an int32_t write (real false) onto an attribute whose
    // real is true is refused. A negative count has to stop here, because the cast below would
    // turn -1 into a huge size. A count of 0 passes and gives an empty span.
    if (!valid_number(attr) || count < 0 || (existing != nullptr && existing->real != real)) {
        o->report_failure(write_failure);
        return;
    }
    const std::span<const T> span(values, static_cast<std::size_t>(count));
    // Resolved at compile time, so each instantiation compiles only the setter that takes its span
    // type. A plain if would need both calls to compile for both types.
    if constexpr (real)
        o->set_reals(attr, span);
    else
        o->set_ints(attr, span);
}

} // namespace

extern "C" {

// The label is dereferenced before the guard is entered, the other arguments inside the lambda.
// The guard receives the same read_failure code that read reports itself.
void wriatt(const int32_t* label, const int32_t* attr, int32_t* value) {
    qrk::db::guard_object("WRIATT", *label, qrk::db::read_failure,
                          [&] { read(*label, *attr, 1, 1, value); });
}

void wriattc(int32_t label, int32_t attr, int32_t* value) {
    qrk::db::guard_object("WRIATTC", label, qrk::db::read_failure,
                          [&] { read(label, attr, 1, 1, value); });
}

// Start and count go through unchecked; read_elements decides whether the range fits.
void wriaat(const int32_t* label, const int32_t* attr, const int32_t* start, const int32_t* count,
            int32_t* values) {
    qrk::db::guard_object("WRIAAT", *label, qrk::db::read_failure,
                          [&] { read(*label, *attr, *start, *count, values); });
}

void wriaatc(int32_t label, int32_t attr, int32_t start, int32_t count, int32_t* values) {
    qrk::db::guard_object("WRIAATC", label, qrk::db::read_failure,
                          [&] { read(label, attr, start, count, values); });
}

void wrdatt(const int32_t* label, const int32_t* attr, double* value) {
    qrk::db::guard_object("WRDATT", *label, qrk::db::read_failure,
                          [&] { read(*label, *attr, 1, 1, value); });
}

void wrdattc(int32_t label, int32_t attr, double* value) {
    qrk::db::guard_object("WRDATTC", label, qrk::db::read_failure,
                          [&] { read(label, attr, 1, 1, value); });
}

void wrdaat(const int32_t* label, const int32_t* attr, const int32_t* start, const int32_t* count,
            double* values) {
    qrk::db::guard_object("WRDAAT", *label, qrk::db::read_failure,
                          [&] { read(*label, *attr, *start, *count, values); });
}

void wrdaatc(int32_t label, int32_t attr, int32_t start, int32_t count, double* values) {
    qrk::db::guard_object("WRDAATC", label, qrk::db::read_failure,
                          [&] { read(label, attr, start, count, values); });
}

// The pointer to the single value is treated as an array of one element, so write needs no
// separate scalar path.
void wuiatt(const int32_t* label, const int32_t* attr, const int32_t* value) {
    qrk::db::guard_object("WUIATT", *label, qrk::db::write_failure,
                          [&] { write(*label, *attr, 1, value); });
}

void wuiaat(const int32_t* label, const int32_t* attr, const int32_t* count,
            const int32_t* values) {
    qrk::db::guard_object("WUIAAT", *label, qrk::db::write_failure,
                          [&] { write(*label, *attr, *count, values); });
}

void wudatt(const int32_t* label, const int32_t* attr, const double* value) {
    qrk::db::guard_object("WUDATT", *label, qrk::db::write_failure,
                          [&] { write(*label, *attr, 1, value); });
}

void wudaat(const int32_t* label, const int32_t* attr, const int32_t* count, const double* values) {
    qrk::db::guard_object("WUDAAT", *label, qrk::db::write_failure,
                          [&] { write(*label, *attr, *count, values); });
}
}
