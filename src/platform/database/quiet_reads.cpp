// Attribute reads that leave no status on the objects.
#include "platform/database/quiet_reads.h"

#include <algorithm>
#include <type_traits>

#include "platform/database/objects.h"

namespace qrk::db {
namespace {

// The type of values decides which kind of attribute is accepted, with no conversion between
// integers and reals. Every test comes before the copy, which is why values stays untouched on
// false.
template <typename T>
bool read_run(const QrkObject& o, int32_t attr, int32_t first, int32_t count, T* values) {
    constexpr bool real = std::is_same_v<T, double>;
    // The number is checked against its range before the object is asked for the attribute.
    const Attribute* a = attr >= 1 && attr <= max_attribute ? o.attribute(attr) : nullptr;
    // first must be known to be at least 1 before 1 is subtracted below, or the unsigned result
    // would wrap.
    if (a == nullptr || a->real != real || first < 1 || count < 0)
        return false;
    const std::span<const T> stored = a->values<T>();
    const auto start = static_cast<std::size_t>(first) - 1;
    // With 10 values stored, first 8 and count 3 give 7 + 3 = 10 and pass; count 4 is refused.
    if (start + static_cast<std::size_t>(count) > stored.size())
        return false;
    copy_few(stored.data() + start, static_cast<std::size_t>(count), values);
    return true;
}

// Finds the object, then hands over to the overload above; a missing object is a plain false.
template <typename T>
bool read_run(int32_t label, int32_t attr, int32_t first, int32_t count, T* values) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && read_run(*o, attr, first, count, values);
}

} // namespace

bool is_one_of(int32_t value, std::initializer_list<int32_t> values) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

bool read_elements(const QrkObject& object, int32_t attr, int32_t first, int32_t count,
                   int32_t* values) {
    return read_run(object, attr, first, count, values);
}

bool read_elements(const QrkObject& object, int32_t attr, int32_t first, int32_t count,
                   double* values) {
    return read_run(object, attr, first, count, values);
}

bool read_elements(int32_t label, int32_t attr, int32_t first, int32_t count, int32_t* values) {
    return read_run(label, attr, first, count, values);
}

bool read_elements(int32_t label, int32_t attr, int32_t first, int32_t count, double* values) {
    return read_run(label, attr, first, count, values);
}

// A run of one from element 1, so an attribute that exists but holds no value gives false.
bool read_attribute(int32_t label, int32_t attr, int32_t* value) {
    return read_run(label, attr, 1, 1, value);
}

bool read_attribute(int32_t label, int32_t attr, double* value) {
    return read_run(label, attr, 1, 1, value);
}

// A rank of 0 or past the end gives false through the same tests.
bool read_element(int32_t label, int32_t attr, int32_t rank, int32_t* value) {
    return read_run(label, attr, rank, 1, value);
}

} // namespace qrk::db
