// The database's object store: typed objects named by integer labels, each with a status word,
// a list of warnings, a reference count and attributes by W_ number.
//
// Labels are 1, 2, 3... in order of creation and are never reused: a label kept after its
// object was deleted names nothing. Label 0 names nothing.
//
// Statuses the layer leaves on objects (the object's status word, read with wdnerr):
//   1   (KEWRIT) the object cannot be written, appended to or closed;
//   2   (KEREAD) it cannot be read: the attribute is absent, an element or index lies outside
//       the object, or the caller's array is too small;
//   101 (KEINV1) the object is of the wrong type for the operation.
// A creator that fails returns an error label (type 140001) carrying 100 + the position of
// its first wrong argument (101, 102, ...), or 1 when the store cannot take the object.
// A label naming no object has no status word of its own: wdnerr answers 2 for it.
// Every exported routine of the layer runs behind the exception barrier: an exception leaves 1
// (a writer, a creator's error label) or 2 (a reader) as above, reported under its name.
// A failing call reports on the status word of the object it was asked about, but never
// overwrites an error (a positive status) the object already carries: the first code stays, and
// the caller's test after the call still sees a failure. Only wdwerr and the error a service
// attaches to its first object replace a status.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/database/codes.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::db {

// Statuses the layer sets (see the head of this file).
inline constexpr int32_t write_failure = 1;
inline constexpr int32_t read_failure = 2;
inline constexpr int32_t wrong_type = 101;

// The base every object belongs to from its registration until taken out of it.
inline constexpr int32_t kernel_base = 1;

// Highest attribute number the store accepts.
inline constexpr int32_t max_attribute = 200;

// Copies n values; the usual one to three (a code, a box, a point) as plain moves, not a call to
// copy.
template <typename T> void copy_few(const T* from, std::size_t n, T* to) {
    switch (n) {
    case 3:
        to[2] = from[2];
        [[fallthrough]];
    case 2:
        to[1] = from[1];
        [[fallthrough]];
    case 1:
        to[0] = from[0];
        [[fallthrough]];
    case 0:
        break;
    default:
        std::copy_n(from, n, to);
    }
}

// A contiguous array of trivially copyable values that keeps up to N of them inside itself, so
// that a short working list (a conversion's records, an object's images) takes no heap block.
// The heap pointer shares the inline room, which a spilled array no longer uses.
template <typename T, std::size_t N> class SmallVector {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    SmallVector() = default;
    SmallVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    SmallVector(const SmallVector& other) { assign(other.begin(), other.end()); }
    SmallVector(SmallVector&& other) noexcept { take(other); }
    ~SmallVector() { release(); }
    SmallVector& operator=(const SmallVector& other) {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    T* data() { return on_heap() ? heap_ : local_; }
    const T* data() const { return on_heap() ? heap_ : local_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return data(); }
    T* end() { return data() + size_; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    const T& front() const { return data()[0]; }

    void clear() { size_ = 0; }
    void assign(std::size_t n, const T& value) {
        size_ = 0;
        reserve(n);
        std::fill_n(data(), n, value);
        size_ = static_cast<uint32_t>(n);
    }
    template <std::forward_iterator It> void assign(It first, It last) {
        size_ = 0;
        append(first, last);
    }
    template <std::forward_iterator It> void append(It first, It last) {
        const auto n = static_cast<std::size_t>(std::distance(first, last));
        reserve(size_ + n);
        // Most attributes are one value: a plain store, not a call to copy.
        if (n == 1)
            data()[size_] = *first;
        else
            std::copy(first, last, data() + size_);
        size_ += static_cast<uint32_t>(n);
    }
    void erase(const T* at) {
        T* d = data();
        const auto i = static_cast<std::size_t>(at - d);
        std::copy(d + i + 1, d + size_, d + i);
        --size_;
    }

  private:
    bool on_heap() const { return heap_capacity_ != 0; }
    std::size_t capacity() const { return on_heap() ? heap_capacity_ : N; }
    void release() {
        if (on_heap())
            delete[] heap_;
        heap_capacity_ = 0;
    }
    void reserve(std::size_t n) {
        if (n > capacity())
            grow(n);
    }
    // Out of line, so that a write that fits saves no registers for the heap's call.
    [[gnu::noinline]] void grow(std::size_t n) {
        const std::size_t grown = std::max(n, 2 * capacity());
        // The size and capacity are 32-bit: a larger array is refused, never cut.
        if (grown > std::numeric_limits<uint32_t>::max())
            throw std::bad_alloc();
        T* fresh = new T[grown];
        std::copy_n(data(), size_, fresh);
        release();
        heap_ = fresh;
        heap_capacity_ = static_cast<uint32_t>(grown);
    }
    // The whole inline room is copied, whatever it holds: a fixed copy of a few words costs
    // less than a branch on where the values are and a call to copy them.
    void take(SmallVector& other) {
        size_ = other.size_;
        heap_capacity_ = other.heap_capacity_;
        std::memcpy(static_cast<void*>(&local_), static_cast<const void*>(&other.local_),
                    std::max(sizeof(local_), sizeof(heap_)));
        other.heap_capacity_ = 0;
        other.size_ = 0;
    }

    uint32_t size_ = 0;
    uint32_t heap_capacity_ = 0; // 0 while the values are inline
    // Left unset: only the first size_ values are ever read, so a new object writes no zeros.
    union {
        T local_[N];
        T* heap_;
    };
};

// The count attribute that goes with each array attribute, 0 when none: a table, since every
// write asks.
inline constexpr auto count_attributes = [] {
    std::array<uint8_t, max_attribute + 1> table{};
    for (const int32_t array : {W_ARR_INTGER, W_ARR_FLOAT, W_ARR_LABELS})
        table[array] = W_NBR_ELEMEN;
    table[W_ARR_BRANCH] = W_NBR_BRANCH;
    table[W_ARR_PNTCTL] = W_NBR_PNTCTL;
    table[W_ARR_IMAGES] = W_NBR_IMAGES;
    table[W_ARR_CONNEC] = W_NBR_CONNEC;
    table[W_ARR_SUPIMA] = W_NBR_SUPIMA;
    table[W_ARR_SUPCON] = W_NBR_SUPCON;
    table[W_ARR_ASSCNX] = W_NBR_ASSCNX;
    table[W_ARR_SUPCNX] = W_NBR_SUPCNX;
    return table;
}();

// The count attribute that goes with an array attribute, 0 when none.
inline int32_t count_attribute_of(int32_t array) {
    return static_cast<uint32_t>(array) <= max_attribute
               ? count_attributes[static_cast<std::size_t>(array)]
               : 0;
}

// One attribute: integers (also codes and labels) or reals, as real says. Its values share one
// store: up to four integers or three reals (a code, a label, a point's coordinates) inside the
// attribute, more in a heap block, so that the usual attribute is 32 bytes and no allocation.
// Change the kind through clear_as or assign, which empty what the other kind held.
class Attribute {
  public:
    int16_t number = 0; // attribute numbers run to max_attribute
    bool real = false;

    Attribute() = default;
    static Attribute of_kind(int32_t number, bool real) {
        Attribute a;
        a.reset(number, real);
        return a;
    }
    static Attribute of_ints(int32_t number, std::initializer_list<int32_t> values) {
        Attribute a = of_kind(number, false);
        a.assign(values.begin(), values.size());
        return a;
    }
    static Attribute of_real(int32_t number, double value) {
        Attribute a = of_kind(number, true);
        a.assign(&value, 1);
        return a;
    }
    Attribute(const Attribute& other) : number(other.number), real(other.real) {
        copy_values(other);
    }
    Attribute(Attribute&& other) noexcept { take(other); }
    ~Attribute() { release(); }
    Attribute& operator=(const Attribute& other) {
        if (this != &other) {
            number = other.number;
            real = other.real;
            size_ = 0;
            copy_values(other);
        }
        return *this;
    }
    Attribute& operator=(Attribute&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }

    // The values as integers, empty when the attribute holds reals; and the other way round.
    std::span<const int32_t> ints() const {
        return real ? std::span<const int32_t>() : std::span<const int32_t>(data<int32_t>(), size_);
    }
    std::span<const double> reals() const {
        return real ? std::span<const double>(data<double>(), size_) : std::span<const double>();
    }
    template <typename T> std::span<const T> values() const {
        if constexpr (std::is_same_v<T, double>)
            return reals();
        else
            return ints();
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // Makes an attribute just built, which holds nothing, the one integer value under that
    // number: a few stores.
    void start_int(int32_t new_number, int32_t value) {
        number = static_cast<int16_t>(new_number);
        real = false;
        size_ = 1;
        store_.ints[0] = value;
    }
    // Makes the attribute the one integer value: a few stores while its values are inline.
    void set_one_int(int32_t value) {
        if (on_heap_) {
            assign(&value, 1);
            return;
        }
        real = false;
        size_ = 1;
        store_.ints[0] = value;
    }
    // Empties the attribute and gives it that number and kind.
    void reset(int32_t new_number, bool as_real) {
        number = static_cast<int16_t>(new_number);
        real = as_real;
        size_ = 0;
    }
    // Empties the attribute when it holds the other kind, and gives it the kind.
    void clear_as(bool as_real) {
        if (real != as_real) {
            real = as_real;
            size_ = 0;
        }
    }
    // Replaces the values, and the kind with theirs.
    template <typename T> void assign(const T* values, std::size_t n) {
        real = std::is_same_v<T, double>;
        size_ = 0;
        append(values, n);
    }
    // Adds values of the attribute's own kind at its end.
    template <typename T> void append(const T* values, std::size_t n) {
        static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, double>);
        reserve_bytes((size_ + n) * sizeof(T));
        copy_few(values, n, data<T>() + size_);
        size_ += static_cast<uint32_t>(n);
    }
    // Removes integer index (0-based), which the caller knows is there.
    void erase_int(std::size_t index) {
        int32_t* d = data<int32_t>();
        std::copy(d + index + 1, d + size_, d + index);
        --size_;
    }

  private:
    static constexpr std::size_t inline_ints = 4;
    static constexpr std::size_t inline_reals = 3;
    template <typename T> T* data() {
        return reinterpret_cast<T*>(on_heap_ ? store_.heap.block
                                             : reinterpret_cast<std::byte*>(&store_));
    }
    template <typename T> const T* data() const { return const_cast<Attribute*>(this)->data<T>(); }
    std::size_t capacity_bytes() const {
        if (on_heap_)
            return store_.heap.bytes;
        return real ? sizeof(store_.reals) : sizeof(store_.ints);
    }
    std::size_t value_bytes() const { return size_ * (real ? sizeof(double) : sizeof(int32_t)); }
    void reserve_bytes(std::size_t bytes) {
        if (bytes > capacity_bytes())
            grow(bytes);
    }
    // Out of line, so that a write that fits saves no registers for the heap's call.
    [[gnu::noinline]] void grow(std::size_t bytes) {
        const std::size_t grown = std::max(bytes, 2 * capacity_bytes());
        // The capacity is 32-bit: a larger store is refused, never cut.
        if (grown > std::numeric_limits<uint32_t>::max())
            throw std::bad_alloc();
        auto* fresh = static_cast<std::byte*>(::operator new(grown));
        std::memcpy(fresh, data<std::byte>(), value_bytes());
        release();
        store_.heap.block = fresh;
        store_.heap.bytes = static_cast<uint32_t>(grown);
        on_heap_ = true;
    }
    // Called on an attribute that holds no values of its own (size_ 0).
    void copy_values(const Attribute& other) {
        const std::size_t bytes = other.value_bytes();
        reserve_bytes(bytes);
        std::memcpy(data<std::byte>(), other.data<std::byte>(), bytes);
        size_ = other.size_;
    }
    void release() {
        if (on_heap_)
            ::operator delete(store_.heap.block);
        on_heap_ = false;
    }
    // The whole store is copied, whatever it holds: a fixed copy of a few words costs less than
    // a branch on where the values are.
    void take(Attribute& other) {
        number = other.number;
        real = other.real;
        on_heap_ = other.on_heap_;
        size_ = other.size_;
        std::memcpy(static_cast<void*>(&store_), static_cast<const void*>(&other.store_),
                    sizeof(store_));
        other.on_heap_ = false;
        other.size_ = 0;
    }

    bool on_heap_ = false;
    uint32_t size_ = 0;
    // Left unset: only the first size_ values are ever read, so a new object writes no zeros.
    union Store {
        int32_t ints[inline_ints];
        double reals[inline_reals];
        struct {
            std::byte* block;
            uint32_t bytes;
        } heap;
    } store_;
};

// Storage from the store's object pool (see QrkObject::operator new), for the attribute tables
// that outgrow their object: a few more attributes then cost no call to the system heap.
void* pool_allocate(std::size_t bytes);
void pool_release(void* block, std::size_t bytes) noexcept;

// An object's attributes in increasing number. The first few live inside the object, so that a
// small object (a point, an equation, a limited curve) is one block of the pool; once there are
// more, all move to a block of their own, which grows by doubling.
class AttributeTable {
  public:
    // The inline room is left unbuilt: only the attributes held there are ever made.
    AttributeTable() {}
    AttributeTable(const AttributeTable&) = delete;
    AttributeTable& operator=(const AttributeTable&) = delete;
    // Inline: most objects keep their attributes inside and give back no block.
    ~AttributeTable() {
        if (spilled())
            release_spill();
        else
            std::destroy_n(local_, size_);
    }

    Attribute* begin() { return spilled() ? spill_ : local_; }
    Attribute* end() { return begin() + size_; }
    const Attribute* begin() const { return spilled() ? spill_ : local_; }
    const Attribute* end() const { return begin() + size_; }
    std::size_t size() const { return size_; }
    // Inserts a copy of initial, or an empty attribute of that number and kind when initial is
    // null, before at (an element or end()) and returns where it now stands.
    Attribute* insert(Attribute* at, int32_t number, bool real, const Attribute* initial) {
        if (initial == nullptr && at == end())
            return append_empty(number, real);
        return insert_shifting(at, number, real, initial);
    }
    // A new empty last attribute. The usual case, room left inline or in the table's own block,
    // is a few stores.
    Attribute* append_empty(int32_t number, bool real) {
        if (!spilled() && size_ < inline_count) {
            auto* a = ::new (static_cast<void*>(local_ + size_)) Attribute;
            a->reset(number, real);
            ++size_;
            return a;
        }
        if (spilled() && size_ < capacity_) {
            // The block's slots past the last hold no attribute yet.
            auto* a = ::new (static_cast<void*>(spill_ + size_)) Attribute;
            a->reset(number, real);
            ++size_;
            return a;
        }
        return insert_shifting(end(), number, real, nullptr);
    }

    // A new last attribute of one integer.
    Attribute* append_int(int32_t number, int32_t value) {
        if (size_ < (spilled() ? std::size_t{capacity_} : inline_count)) {
            auto* a = ::new (static_cast<void*>(begin() + size_)) Attribute;
            a->start_int(number, value);
            ++size_;
            return a;
        }
        Attribute* a = insert_shifting(end(), number, false, nullptr);
        a->assign(&value, 1);
        return a;
    }

    // New last attributes of one integer each, from pairs of number and value in increasing
    // number: a creator's usual writes, made in one pass when they fit.
    template <typename Pair> void append_int_run(std::initializer_list<Pair> values) {
        if (!has_room(values.size())) {
            for (const Pair& v : values)
                append_int(v.number, v.value);
            return;
        }
        // The place and the size are kept aside: the stores into the new attributes would
        // otherwise make each step read them again.
        Attribute* at = begin() + size_;
        for (const Pair& v : values)
            (::new (static_cast<void*>(at++)) Attribute)->start_int(v.number, v.value);
        size_ += static_cast<uint32_t>(values.size());
    }

    // The attribute of that number the object holds, or null. The usual object's few attributes
    // are scanned inline; a long table is bisected.
    const Attribute* find(int32_t number) const {
        const std::size_t n = size_;
        if (n > scanned)
            return find_sorted(number);
        if (n == 0)
            return nullptr;
        const Attribute* const first = begin();
        // The last first: the array an application appends to and the defaults numbered past
        // what an object holds are found without the walk.
        const Attribute* const last = first + (n - 1);
        if (last->number <= number)
            return last->number == number ? last : nullptr;
        for (const Attribute* a = first;; ++a)
            if (a->number >= number)
                return a->number == number ? a : nullptr;
    }
    Attribute* find(int32_t number) {
        return const_cast<Attribute*>(std::as_const(*this).find(number));
    }
    // The same for an attribute that may stand just before one held (an array's count, which
    // is numbered one below it): that place is tried first.
    Attribute* find_before(Attribute* held, int32_t number) {
        if (held != begin() && (held - 1)->number == number)
            return held - 1;
        return find(number);
    }
    // True when n more attributes fit without moving the table.
    bool has_room(std::size_t n) const {
        return size_ + n <= (spilled() ? std::size_t{capacity_} : inline_count);
    }
    // Room for n attributes in all.
    void reserve(std::size_t n) {
        if (n > (spilled() ? std::size_t{capacity_} : inline_count))
            grow_to(n);
    }
    // True when an attribute of that number would be the object's new last one.
    bool takes_last(int32_t number) const {
        return size_ == 0 || begin()[size_ - 1].number < number;
    }

  private:
    // On a table of at least one attribute.
    const Attribute* find_sorted(int32_t number) const;
    void release_spill() noexcept;
    // Most objects hold a few attributes: a scan beats the bisection's unpredictable branches.
    static constexpr std::size_t scanned = 8;
    Attribute* insert_shifting(Attribute* at, int32_t number, bool real, const Attribute* initial);
    void grow_to(std::size_t n);
    void insert_in_room(Attribute* slots, std::size_t i, Attribute&& fresh);
    void give_up(Attribute* old) noexcept;
    static constexpr std::size_t inline_count = 7;
    static constexpr std::size_t first_spill = 8;
    bool spilled() const { return spill_ != nullptr; }

    // The first size_ attributes while not spilled; none once they have moved out.
    union {
        Attribute local_[inline_count];
    };
    // Every attribute, once there are more than fit inline: capacity_ of them, from the pool.
    Attribute* spill_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};

// What an object of a type answers for the attributes nobody wrote on it, sorted by number,
// with each number's place in the list so that a read finds a default without a search.
struct TypeDefaults {
    std::vector<Attribute> list;
    std::array<uint8_t, max_attribute + 1> place{}; // 1 + index in list, 0 for none
};

class OptionSet;

// What Store::watch and Store::generation stand on (see there).
namespace watch_state {
inline bool watching = false;
inline uint64_t generation = 0;
// The labels found while watching, each once (its object's seen mark the watch's number); not
// all listed when the list could not grow.
inline std::vector<int32_t> found;
inline bool found_overflow = false;
inline uint64_t watch_number = 0;
inline uint64_t clears = 0;
} // namespace watch_state

// A stored object. The registry classes (registry.h) derive from it and add the members their
// callers use; all their data lives in the attributes.
class QrkObject {
  public:
    explicit QrkObject(int32_t type) : type_(type) {}
    // The registry class that made the object (registry.h numbers them), 0 for a plain object:
    // what a cast to that class asks, without the run-time type search.
    QrkObject(int32_t type, uint8_t registry_class) : type_(type), class_(registry_class) {}
    QrkObject(const QrkObject&) = delete;
    QrkObject& operator=(const QrkObject&) = delete;
    virtual ~QrkObject() = default;
    // Objects come from the store's own pool, which keeps the storage of deleted objects for
    // the next ones instead of handing it back to the system and faulting it in again.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;

    int32_t type() const { return type_; }
    uint8_t registry_class() const { return class_; }
    // The option set this object is, or null: what a cast answers, for one virtual call.
    virtual OptionSet* as_option_set() { return nullptr; }
    virtual const OptionSet* as_option_set() const { return nullptr; }
    // 0 until the object is registered in the store.
    int32_t label() const { return label_; }

    int32_t status() const { return status_; }
    void set_status(int32_t code) {
        changed();
        status_ = code;
    }
    // A failure of the layer, reported by the rule at the head of this file.
    void report_failure(int32_t code) {
        if (status_ <= 0) {
            changed();
            status_ = code;
        }
    }
    std::span<const int32_t> warnings() const {
        return warnings_ != nullptr ? std::span<const int32_t>(*warnings_)
                                    : std::span<const int32_t>();
    }
    void add_warning(int32_t code) {
        changed();
        if (warnings_ == nullptr)
            warnings_ = std::make_unique<std::vector<int32_t>>();
        warnings_->push_back(code);
    }

    // An opened object (list, aggregate, topology, option set) takes appends until closed.
    bool is_open() const { return open_; }
    void set_open(bool open) {
        changed();
        open_ = open;
    }

    int32_t ref_count() const { return refs_; }
    void change_ref_count(int32_t delta) {
        // What the object holds stays: its count of changes, which a kept conversion reads
        // (never the references), does not move.
        watched_change();
        refs_ += delta;
    }
    // Label of the base the object belongs to, 0 for none.
    int32_t base() const { return base_; }
    void set_base(int32_t base) {
        changed();
        base_ = base;
    }

    // The attribute as stored or, when the object does not hold it, its type's default; null
    // when the object's type has no such attribute.
    const Attribute* attribute(int32_t number) const {
        if (const Attribute* a = attributes_.find(number))
            return a;
        return default_of(number);
    }
    // First integer of an integer attribute; fallback when absent, real or empty. The readers
    // are inline: an application reads a result's attributes one by one.
    int32_t int_value(int32_t number, int32_t fallback = 0) const {
        const Attribute* a = attribute(number);
        return a != nullptr && !a->real && !a->empty() ? a->ints().front() : fallback;
    }
    double real_value(int32_t number, double fallback = 0.0) const {
        const Attribute* a = attribute(number);
        return a != nullptr && a->real && !a->empty() ? a->reals().front() : fallback;
    }
    std::span<const int32_t> ints(int32_t number) const {
        const Attribute* a = attribute(number);
        return a != nullptr ? a->ints() : std::span<const int32_t>();
    }
    std::span<const double> reals(int32_t number) const {
        const Attribute* a = attribute(number);
        return a != nullptr ? a->reals() : std::span<const double>();
    }
    // The first integer of each attribute of numbers into values, in one walk of the object's
    // attributes when the numbers increase; false when one is absent, real or empty (the values
    // before it are then written, the others untouched).
    bool first_ints(std::initializer_list<int32_t> numbers, int32_t* values) const;

    // Writers; an array with a count attribute (W_ARR_LABELS and W_NBR_ELEMEN, W_ARR_IMAGES and
    // W_NBR_IMAGES...) keeps its count attribute equal to its size.
    void set_ints(int32_t number, std::span<const int32_t> values);
    void set_int(int32_t number, int32_t value) {
        if (count_attribute_of(number) == 0) {
            if (attributes_.takes_last(number)) {
                changed();
                (void)defaults();
                attributes_.append_int(number, value);
                return;
            }
            // One held already (an image's connection, a list's component type) is rewritten
            // where it stands, as the general writer would.
            if (Attribute* a = attributes_.find(number)) {
                changed_attribute(number);
                a->set_one_int(value);
                return;
            }
        }
        set_ints(number, {&value, 1});
    }
    void set_reals(int32_t number, std::span<const double> values);
    void set_real(int32_t number, double value) {
        if (Attribute* a = new_last(number, true))
            a->assign(&value, 1);
        else
            set_reals(number, {&value, 1});
    }
    // A creator's writes on the object it has just made, in increasing number and none an array
    // with a count attribute: each value lands last, where set_int and set_reals put it, without
    // their test of where it goes.
    void set_new_int(int32_t number, int32_t value) {
        changed();
        (void)defaults();
        attributes_.append_int(number, value);
    }
    void set_new_reals(int32_t number, std::span<const double> values) {
        new_slot(number, true)->assign(values.data(), values.size());
    }
    // The same for an array whose count attribute the creator writes beside it, equal to its size.
    void set_new_ints(int32_t number, std::span<const int32_t> values) {
        new_slot(number, false)->assign(values.data(), values.size());
    }
    // Several single integers at once, in increasing number, as one change of the object.
    struct NewInt {
        int32_t number;
        int32_t value;
    };
    void set_new_ints(std::initializer_list<NewInt> values) {
        changed();
        (void)defaults();
        attributes_.append_int_run(values);
    }
    // Puts one label in each of several counted arrays the object does not hold yet, in
    // increasing number, each count numbered below its array: counts and arrays land last in
    // turn, as append_ints would place them (a point's first image and connection). False,
    // having written nothing, when one is held, would not land last, has a default that holds
    // values or the table has no room left: the caller then appends one by one.
    bool start_counted_labels(std::initializer_list<NewInt> arrays);
    // Room for n attributes, so that a creator that knows how many it writes moves none.
    void reserve_attributes(std::size_t n) { attributes_.reserve(n); }
    void append_ints(int32_t number, std::span<const int32_t> values);
    void append_reals(int32_t number, std::span<const double> values);
    // Removes element index (0-based) of an integer array; false when there is none.
    bool remove_int_at(int32_t number, std::size_t index);

  protected:
    // Every change to the object goes through here first.
    void changed() {
        ++version_;
        watched_change();
    }
    // A change of one attribute. The images and connections a support lists as lying on it are
    // back references that no conversion to the pile reads: a kept conversion of the support
    // stays good when an image is put on it or taken off.
    void changed_attribute(int32_t number) {
        if (number == W_ARR_SUPIMA || number == W_NBR_SUPIMA || number == W_ARR_SUPCON ||
            number == W_NBR_SUPCON)
            watched_change();
        else
            changed();
    }
    void watched_change() {
        if (watched_ || watch_state::watching) [[unlikely]]
            ++watch_state::generation;
    }

  private:
    friend class Store;
    // A creator's write of a new last attribute without a count, made in place; null when the
    // write takes the general path. The type's defaults are found as the general path does.
    Attribute* new_last(int32_t number, bool real) {
        if (count_attribute_of(number) != 0 || !attributes_.takes_last(number))
            return nullptr;
        return new_slot(number, real);
    }
    Attribute* new_slot(int32_t number, bool real) {
        changed();
        (void)defaults();
        return attributes_.append_empty(number, real);
    }
    // The same for an array whose count attribute comes after it, so that both land last; the
    // caller writes the values, then the count (add_last_count).
    Attribute* new_last_counted(int32_t number, bool real) {
        if (count_attribute_of(number) <= number || !attributes_.takes_last(number))
            return nullptr;
        return new_slot(number, real);
    }
    void add_last_count(int32_t array, std::size_t size) {
        const int32_t n = static_cast<int32_t>(size);
        attributes_.append_int(count_attribute_of(array), n);
    }
    // The attribute to write, made when absent: from the type's default when from_default (an
    // append or removal keeps what the default holds), empty otherwise.
    Attribute& slot(int32_t number, bool real, bool from_default);
    // The general writers behind set_ints / set_reals and append_ints / append_reals.
    template <typename T> void write_values(int32_t number, std::span<const T> values);
    template <typename T> void append_values(int32_t number, std::span<const T> values);
    void sync_count(int32_t array);

    int32_t type_;
    int32_t label_ = 0;
    int32_t status_ = 0;
    int32_t refs_ = 0;
    int32_t base_ = 0;
    uint8_t class_ = 0;
    bool open_ = false;
    bool watched_ = false; // found while the store watched: its changes move the generation
    uint64_t version_ = 0; // its changes, counted (but for its back references)
    uint64_t seen_ = 0;    // the number of the last watch that found it
    std::unique_ptr<std::vector<int32_t>> warnings_; // most objects carry none
    AttributeTable attributes_;
    // The type's defaults; found at the first read, so that making an object allocates nothing
    // (a constructor may run where no barrier can catch).
    mutable const TypeDefaults* defaults_ = nullptr;
    const TypeDefaults& defaults() const {
        return defaults_ != nullptr ? *defaults_ : first_defaults();
    }
    const TypeDefaults& first_defaults() const;
    const Attribute* default_of(int32_t number) const {
        if (number < 0 || number > max_attribute)
            return nullptr;
        const TypeDefaults& d = defaults();
        const uint8_t place = d.place[static_cast<std::size_t>(number)];
        return place != 0 ? &d.list[place - 1u] : nullptr;
    }
};

// The store itself: labels index its table.
class Store {
  public:
    // Registers an object and returns its new label; 0 when the store is full.
    static int32_t add(std::unique_ptr<QrkObject> object);
    // A new object of the type, of the registry class that type has; 0 when the store is full.
    static int32_t create(int32_t type);
    // The same, the new object itself; null when the store is full.
    static QrkObject* create_object(int32_t type);
    // The object a label names, or null. Inline: a call makes dozens of these lookups.
    static QrkObject* find(int32_t label) {
        // A negative label reads as one beyond any table, and while the store watches no label
        // is quick: one test sends all of them to the full lookup.
        const auto k = static_cast<uint32_t>(label);
        if (k < objects_.quick) [[likely]]
            return objects_.slots[k];
        return find_beyond_quick(label);
    }
    // The object when it has one of the types; otherwise null, and status 101 on an object
    // that exists. Inline, so that the caller's few types are compared in place.
    static QrkObject* find_typed(int32_t label, std::initializer_list<int32_t> types) {
        QrkObject* o = find(label);
        if (o == nullptr)
            return nullptr;
        for (const int32_t t : types)
            if (o->type() == t)
                return o;
        o->report_failure(wrong_type);
        return nullptr;
    }
    // Removes the object; its label then names nothing.
    static void erase(int32_t label);
    // Removes the object when nothing holds it (reference count 0 or below); true when removed.
    static bool erase_unheld(int32_t label);
    // Deletes every object.
    static void clear();
    // Number of live objects.
    static std::size_t size();
    // The label the next object will get (labels are handed out in order).
    static int32_t next_label() { return static_cast<int32_t>(objects_.count); }

    // While watching, every object found is marked, and any change to an object moves the
    // generation; afterwards a marked object's changes and its removal still move it. What was
    // read while watching is then known unchanged as long as the generation stays. Clearing the
    // store moves it too.
    static void watch(bool on);
    static uint64_t generation() { return watch_state::generation; }

    // The labels found since the watch began, each once, and whether they are all listed.
    static std::span<const int32_t> found_while_watching() { return watch_state::found; }
    static bool found_all_listed() { return !watch_state::found_overflow; }
    // How many changes the object a label names has taken (false when it names none), read
    // without marking it; and how many times the store was cleared, which gives labels again.
    static bool version_of(int32_t label, uint64_t* version) {
        const auto k = static_cast<uint32_t>(label);
        if (k >= objects_.count)
            return false;
        const QrkObject* o = objects_.slots[k];
        if (o == nullptr)
            return false;
        *version = o->version_;
        return true;
    }
    static uint64_t clears() { return watch_state::clears; }

  private:
    static void note_found(QrkObject& o, int32_t label) noexcept {
        o.watched_ = true;
        if (o.seen_ != watch_state::watch_number) [[unlikely]]
            list_found(o, label);
    }
    static void list_found(QrkObject& o, int32_t label) noexcept;
    static QrkObject* find_beyond_quick(int32_t label) noexcept;
    static void set_count(std::size_t count) noexcept {
        objects_.count = count;
        objects_.quick = watch_state::watching ? 0 : count;
    }
    static void enter(QrkObject* o) noexcept;
    // The objects by label, owned: slot k holds label k's (slot 0, for label 0, none). Plain
    // pointers, so that the table grows by one copy of its words.
    struct Slots {
        // Before the first object, the table is the lone slot 0 of none_yet.
        static inline QrkObject* none_yet[1] = {nullptr};
        QrkObject** slots = none_yet;
        std::size_t count = 1; // slots in use, slot 0 with them
        std::size_t capacity = 1;
        std::size_t quick = 1; // count, or 0 while the store watches (see find)
        constexpr Slots() = default;
        Slots(const Slots&) = delete;
        Slots& operator=(const Slots&) = delete;
        ~Slots();
        void clear() noexcept;
        // False when the labels are all given out.
        bool grow();
    };
    static Slots objects_;
};

// True when the label names an object of the type.
bool has_type(int32_t label, int32_t type);
// True when every label names an object of the type.
bool all_have_type(std::span<const int32_t> labels, int32_t type);

// Stores a held object's label in an attribute of its holder and gives it one more reference.
void hold(QrkObject& holder, int32_t attr, int32_t label);

// A new error object carrying the code; its label (0 only when the store is full).
int32_t error_label(int32_t code);

// A new object of the registry class for the type (defined with the classes, registry.cpp).
std::unique_ptr<QrkObject> make_object(int32_t type);

// The barrier of a routine that answers through an object's status word: an exception leaves
// failure on the object the label names (when there is one) and is reported under routine.
template <typename Body>
void guard_object(std::string_view routine, int32_t label, int32_t failure, Body&& body) noexcept {
    const bool done = rt::guard(
        routine, false,
        [&] {
            std::forward<Body>(body)();
            return true;
        },
        failure);
    if (!done)
        if (QrkObject* o = Store::find(label))
            o->report_failure(failure);
}

// The barrier of a creator: an exception gives the store-full error label (code 1).
template <typename Body> int32_t guard_creator(std::string_view routine, Body&& body) noexcept {
    return rt::guard_label(
        routine, write_failure, [] { return error_label(write_failure); },
        std::forward<Body>(body));
}

} // namespace qrk::db
