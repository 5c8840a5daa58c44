// The object store: a table of owned objects indexed by label, with each type's attribute
// defaults, so that an object carries only what was written on it.
#include "platform/database/objects.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <new>
#include <span>

#include <sys/mman.h>

#include "platform/database/poisoning.h"

namespace qrk::db {
namespace {

Attribute ints_of(int32_t number, std::initializer_list<int32_t> values) {
    return Attribute::of_ints(number, values);
}

Attribute real_of(int32_t number, double value) {
    return Attribute::of_real(number, value);
}

void sort_by_number(std::vector<Attribute>& list) {
    std::sort(list.begin(), list.end(),
              [](const Attribute& a, const Attribute& b) { return a.number < b.number; });
}

// What an object of the type answers for an attribute nobody wrote. Every entity may take part
// in FOG connections; the other groups follow the types that have them.
std::vector<Attribute> defaults_for(int32_t type) {
    std::vector<Attribute> d;
    const bool entity = type != KTDERR && type != KTPPPP && (type < 130000 || type > 130004);
    if (entity) {
        d.push_back(ints_of(W_NBR_ASSCNX, {0}));
        d.push_back(ints_of(W_ARR_ASSCNX, {}));
        d.push_back(ints_of(W_NBR_SUPCNX, {0}));
        d.push_back(ints_of(W_ARR_SUPCNX, {}));
    }
    const bool numbered =
        type == KTDXYZ || (type >= KTDLCV && type <= KTDAPA) || (type >= KTCSOL && type <= KTCEDG);
    if (numbered)
        d.push_back(ints_of(W_ARR_APLNUM, {0, 0, 0, 0}));
    if (type == KTDXYZ || type == KTDOCV) {
        d.push_back(ints_of(W_NBR_IMAGES, {0}));
        d.push_back(ints_of(W_ARR_IMAGES, {}));
    }
    if (type == KTDXYZ) {
        d.push_back(ints_of(W_NBR_CONNEC, {0}));
        d.push_back(ints_of(W_ARR_CONNEC, {}));
    }
    if (type == KTDOCV || type == KTDOPA || type == KTCFAC || type == KTCEDG) {
        d.push_back(ints_of(W_NBR_SUPIMA, {0}));
        d.push_back(ints_of(W_ARR_SUPIMA, {}));
    }
    if (type == KTDACV || type == KTDAPA || type == KTCSHL) {
        d.push_back(ints_of(W_NBR_SUPCON, {0}));
        d.push_back(ints_of(W_ARR_SUPCON, {}));
    }
    if (type == KTDLCV || type == KTDOCV || type == KTDACV || type == KTDLPA || type == KTDOPA ||
        type == KTDAPA || type == KTCSHL) {
        d.push_back(ints_of(W_COD_SHAPE, {-1}));
        d.push_back(ints_of(W_LBL_SHAPE, {0}));
        d.push_back(ints_of(W_COD_SUPSHP, {-1}));
        d.push_back(ints_of(W_LBL_SUPSHP, {0}));
        d.push_back(ints_of(W_LBL_CONBOX, {0}));
    }
    if (type == KTDOCV)
        d.push_back(ints_of(W_COD_PREIMA, {-1}));
    if (type == KTDLCV || type == KTCEDG) {
        d.push_back(real_of(W_FLT_LENGTH, -1.0));
        d.push_back(ints_of(W_COD_WARPIN, {-1}));
    }
    if (type == KTDLPA || type == KTCFAC) {
        d.push_back(real_of(W_FLT_AREA, -1.0));
        d.push_back(ints_of(W_COD_WARPIN, {-1}));
    }
    if (type == KTDACV || type == KTDAPA) {
        d.push_back(ints_of(W_COD_GEOCON, {-1}));
        d.push_back(ints_of(W_COD_CLOSTR, {-1}));
        d.push_back(ints_of(W_COD_CCON, {-1}));
    }
    if (type == KTDACV) {
        d.push_back(ints_of(W_COD_PARAME, {W_CST_CANONI}));
        d.push_back(ints_of(W_COD_REPART, {-1}));
        d.push_back(real_of(W_FLT_LENGTH, -1.0));
    }
    if (type == KTDAPA)
        d.push_back(real_of(W_FLT_AREA, -1.0));
    if (type == KTCSHL || type == KTCSOL) {
        d.push_back(ints_of(W_COD_WARPIN, {-1}));
        d.push_back(ints_of(W_COD_CLOSTR, {-1}));
    }
    if (type == KTCSHL)
        d.push_back(real_of(W_FLT_AREA, -1.0));
    // A G shell reads as a classical shell for what its conversion carries over.
    if (type == KTCSHG) {
        d.push_back(real_of(W_FLT_AREA, -1.0));
        d.push_back(ints_of(W_COD_SHAPE, {-1}));
        d.push_back(ints_of(W_LBL_SHAPE, {0}));
        d.push_back(ints_of(W_LBL_CONBOX, {0}));
    }
    if (type == KTCSOL)
        d.push_back(real_of(W_FLT_VOLUME, -1.0));
    sort_by_number(d);
    return d;
}

TypeDefaults indexed(std::vector<Attribute> list) {
    TypeDefaults d;
    d.list = std::move(list);
    for (std::size_t k = 0; k < d.list.size(); ++k)
        d.place[static_cast<std::size_t>(d.list[k].number)] = static_cast<uint8_t>(k + 1);
    return d;
}

struct CachedDefaults {
    int32_t type;
    const TypeDefaults* table;
};

// Out of line, so that a type found in the cache saves no registers. Types are few; one table
// per type met, built on first use.
[[gnu::noinline]] const TypeDefaults& cache_defaults(int32_t type, CachedDefaults& slot) {
    static std::vector<std::pair<int32_t, std::unique_ptr<const TypeDefaults>>> tables;
    for (const auto& [t, list] : tables)
        if (t == type) {
            slot = {type, list.get()};
            return *list;
        }
    tables.emplace_back(type, std::make_unique<const TypeDefaults>(indexed(defaults_for(type))));
    slot = {type, tables.back().second.get()};
    return *tables.back().second;
}

// Each object keeps a pointer to its type's table, so the tables never move once built.
const TypeDefaults& defaults_of(int32_t type) {
    // A call makes objects of several types in turn (a point, its equation, vectors, lists): a
    // small table by type finds them without a scan. A slot taken by another type only costs one.
    static std::array<CachedDefaults, 64> cache{};
    const auto key = static_cast<uint32_t>(type);
    CachedDefaults& slot = cache[(key + key / 10000u * 7u) & 63u];
    if (slot.table != nullptr && slot.type == type)
        return *slot.table;
    return cache_defaults(type, slot);
}

// The object pool: blocks of a few sizes (multiples of 16 bytes) carved from large chunks; a
// freed block waits on its size's free list and is taken before fresh storage. Larger objects
// use the ordinary heap. Chunks double from 64 KB up to a huge page, so that a growing database
// faults its objects in a few large pages rather than one small page at a time.
constexpr std::size_t pool_grain = 16;
constexpr std::size_t pool_largest = 512;
constexpr std::size_t pool_first_chunk = 64 * 1024;
constexpr std::size_t pool_last_chunk = 2 * 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct ChunkRelease {
    void operator()(std::byte* chunk) const noexcept { std::free(chunk); }
};

struct ObjectPool {
    std::vector<std::unique_ptr<std::byte, ChunkRelease>> chunks;
    std::array<FreeBlock*, pool_largest / pool_grain + 1> free{};
    std::byte* cursor = nullptr;
    std::size_t left = 0;
    std::size_t next_chunk = pool_first_chunk;
};

// Uninitialised storage for a chunk; the largest, aligned on their size, are offered to the
// system as huge pages.
std::byte* new_chunk(std::size_t size) {
    const std::size_t alignment = size == pool_last_chunk ? size : alignof(std::max_align_t);
    auto* chunk = static_cast<std::byte*>(std::aligned_alloc(alignment, size));
    if (chunk == nullptr)
        throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    if (size == pool_last_chunk)
        madvise(chunk, size, MADV_HUGEPAGE);
#endif
    return chunk;
}

// Never destroyed: objects still held by the store at exit return here after it is gone. Built
// before any code runs, so that taking a block tests no first-use guard.
union PoolStorage {
    ObjectPool pool;
    constexpr PoolStorage() : pool() {}
    ~PoolStorage() {}
};
constinit PoolStorage pool_storage;

ObjectPool& pool() {
    return pool_storage.pool;
}

std::size_t pool_class(std::size_t size) {
    return (size + pool_grain - 1) / pool_grain;
}

// Out of line, so that taking a block where there is room saves no registers.
[[gnu::noinline]] void add_chunk(ObjectPool& p) {
    const std::size_t size = p.next_chunk;
    std::unique_ptr<std::byte, ChunkRelease> chunk(new_chunk(size));
    p.chunks.push_back(std::move(chunk));
    p.cursor = p.chunks.back().get();
    p.left = size;
    p.next_chunk = std::min(2 * size, pool_last_chunk);
    poison(p.cursor, p.left);
}

void* pool_take(std::size_t size) {
    ObjectPool& p = pool();
    const std::size_t c = pool_class(size);
    if (FreeBlock* b = p.free[c]) {
        unpoison(b, c * pool_grain);
        p.free[c] = b->next;
        return b;
    }
    const std::size_t bytes = c * pool_grain;
    if (p.left < bytes)
        add_chunk(p);
    void* block = p.cursor;
    unpoison(block, bytes);
    p.cursor += bytes;
    p.left -= bytes;
    return block;
}

void pool_give(void* block, std::size_t size) {
    ObjectPool& p = pool();
    const std::size_t c = pool_class(size);
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    poison(block, c * pool_grain);
}

std::size_t live_objects = 0;

} // namespace

// Built before any code runs, so a label lookup tests no first-use guard.
constinit Store::Slots Store::objects_;

Store::Slots::~Slots() {
    clear();
    if (slots != none_yet)
        delete[] slots;
}

// Each object is taken out of its slot before it goes, so that its destructor finds no label
// naming it.
void Store::Slots::clear() noexcept {
    for (std::size_t k = 1; k < count; ++k)
        if (QrkObject* o = std::exchange(slots[k], nullptr))
            delete o;
    count = 1;
    quick = watch_state::watching ? 0 : 1;
}

bool Store::Slots::grow() {
    // Labels run to the largest int32_t: slot k for label k.
    constexpr std::size_t most = std::size_t{std::numeric_limits<int32_t>::max()} + 1;
    if (capacity >= most)
        return false;
    const std::size_t grown = std::min(std::max<std::size_t>(64, 2 * capacity), most);
    auto* fresh = new QrkObject*[grown];
    std::memcpy(fresh, slots, count * sizeof(QrkObject*));
    if (slots != none_yet)
        delete[] slots;
    slots = fresh;
    capacity = grown;
    return true;
}

void AttributeTable::release_spill() noexcept {
    std::destroy_n(spill_, size_);
    pool_release(spill_, capacity_ * sizeof(Attribute));
}

Attribute* AttributeTable::insert_shifting(Attribute* at, int32_t number, bool real,
                                           const Attribute* initial) {
    const auto i = static_cast<std::size_t>(at - begin());
    // Made first, so that a copy that cannot get its storage leaves the table as it was.
    Attribute fresh = initial != nullptr ? *initial : Attribute::of_kind(number, real);
    if (!spilled() && size_ < inline_count) {
        insert_in_room(local_, i, std::move(fresh));
        return &local_[i];
    }
    if (!spilled() || size_ == capacity_) {
        // The first move out takes room for a point with its images and connections, or an
        // image or connection object, whole; then it doubles.
        const std::size_t grown = spilled() ? 2 * std::size_t{capacity_} : first_spill;
        auto* block = static_cast<Attribute*>(pool_allocate(grown * sizeof(Attribute)));
        Attribute* const old = begin();
        std::uninitialized_move_n(old, i, block);
        ::new (static_cast<void*>(block + i)) Attribute(std::move(fresh));
        std::uninitialized_move_n(old + i, size_ - i, block + i + 1);
        give_up(old);
        spill_ = block;
        capacity_ = static_cast<uint32_t>(grown);
        ++size_;
        return &spill_[i];
    }
    insert_in_room(spill_, i, std::move(fresh));
    return &spill_[i];
}

// The slots past the last hold no attribute: the last is moved into the first of them.
void AttributeTable::insert_in_room(Attribute* slots, std::size_t i, Attribute&& fresh) {
    if (i == size_) {
        ::new (static_cast<void*>(slots + size_)) Attribute(std::move(fresh));
    } else {
        ::new (static_cast<void*>(slots + size_)) Attribute(std::move(slots[size_ - 1]));
        std::move_backward(slots + i, slots + size_ - 1, slots + size_);
        slots[i] = std::move(fresh);
    }
    ++size_;
}

// The attributes at old, moved out: their storage goes, the pool's block with them.
void AttributeTable::give_up(Attribute* old) noexcept {
    std::destroy_n(old, size_);
    if (spilled())
        pool_release(old, capacity_ * sizeof(Attribute));
}

void AttributeTable::grow_to(std::size_t n) {
    const std::size_t grown = std::max(n, spilled() ? 2 * std::size_t{capacity_} : first_spill);
    auto* block = static_cast<Attribute*>(pool_allocate(grown * sizeof(Attribute)));
    Attribute* const old = begin();
    std::uninitialized_move_n(old, size_, block);
    give_up(old);
    spill_ = block;
    capacity_ = static_cast<uint32_t>(grown);
}

void* pool_allocate(std::size_t bytes) {
    return bytes <= pool_largest ? pool_take(bytes) : ::operator new(bytes);
}

void pool_release(void* block, std::size_t bytes) noexcept {
    if (block == nullptr)
        return;
    if (bytes <= pool_largest)
        pool_give(block, bytes);
    else
        ::operator delete(block);
}

void* QrkObject::operator new(std::size_t size) {
    return pool_allocate(size);
}

void QrkObject::operator delete(void* object, std::size_t size) noexcept {
    pool_release(object, size);
}

const TypeDefaults& QrkObject::first_defaults() const {
    defaults_ = &defaults_of(type_);
    return *defaults_;
}

// Halves towards the last attribute numbered at most number, without a branch on the
// comparison: the lookups a call repeats on a long table (an aggregate's, a curve's).
const Attribute* AttributeTable::find_sorted(int32_t number) const {
    const Attribute* at = begin();
    for (std::size_t n = size_; n > 1;) {
        const std::size_t half = n / 2;
        at = at[half].number <= number ? at + half : at;
        n -= half;
    }
    return at->number == number ? at : nullptr;
}

bool QrkObject::first_ints(std::initializer_list<int32_t> numbers, int32_t* values) const {
    const Attribute* const first = attributes_.begin();
    const Attribute* const end = attributes_.end();
    const Attribute* at = first;
    int32_t previous = std::numeric_limits<int32_t>::min();
    for (const int32_t number : numbers) {
        if (number < 1 || number > max_attribute)
            return false;
        // A number below the one before starts the walk again.
        if (number < previous)
            at = first;
        previous = number;
        while (at != end && at->number < number)
            ++at;
        const Attribute* a = at != end && at->number == number ? at : default_of(number);
        if (a == nullptr || a->real || a->empty())
            return false;
        *values++ = a->ints().front();
    }
    return true;
}

Attribute& QrkObject::slot(int32_t number, bool real, bool from_default) {
    changed_attribute(number);
    Attribute* const end = attributes_.end();
    // Creators write attributes in increasing number: a new last one needs no search.
    Attribute* it =
        attributes_.begin() == end || (end - 1)->number < number
            ? end
            : std::lower_bound(attributes_.begin(), end, number,
                               [](const Attribute& a, int32_t n) { return a.number < n; });
    if (it == end || it->number != number) {
        // The type's defaults are still found at the first write, so that building them (which
        // allocates) happens where it did. An array appended to starts from its default content;
        // one written whole needs none, and so takes the short insertion.
        const Attribute* initial = default_of(number);
        it = attributes_.insert(it, number, real, from_default ? initial : nullptr);
    }
    it->clear_as(real);
    return *it;
}

void QrkObject::sync_count(int32_t number) {
    const int32_t count = count_attribute_of(number);
    if (count == 0)
        return;
    // The array is found again: a count written for the first time may move it.
    const Attribute& array = *std::as_const(attributes_).find(number);
    const auto n = static_cast<int32_t>(array.size());
    Attribute& c = slot(count, false, false);
    c.set_one_int(n);
}

template <typename T> void QrkObject::write_values(int32_t number, std::span<const T> values) {
    constexpr bool real = std::is_same_v<T, double>;
    if (Attribute* a = new_last(number, real)) {
        a->assign(values.data(), values.size());
        return;
    }
    if (Attribute* a = new_last_counted(number, real)) {
        a->assign(values.data(), values.size());
        add_last_count(number, a->size());
        return;
    }
    // An attribute without a count rewritten in place (an image's connection set after it).
    if (count_attribute_of(number) == 0)
        if (Attribute* a = attributes_.find(number)) {
            changed_attribute(number);
            a->assign(values.data(), values.size());
            return;
        }
    Attribute& a = slot(number, real, false);
    a.assign(values.data(), values.size());
    sync_count(number);
}

template <typename T> void QrkObject::append_values(int32_t number, std::span<const T> values) {
    constexpr bool real = std::is_same_v<T, double>;
    // An array already held grows in place, and its count with it: a support's or a point's
    // list of images takes one more label at each image.
    Attribute* held = attributes_.find(number);
    if (held != nullptr && held->real == real) {
        const int32_t count = count_attribute_of(number);
        Attribute* c = count != 0 ? attributes_.find_before(held, count) : nullptr;
        if (count == 0 || (c != nullptr && !c->real)) {
            changed_attribute(number);
            held->append(values.data(), values.size());
            if (c != nullptr) {
                changed_attribute(count);
                const auto n = static_cast<int32_t>(held->size());
                c->set_one_int(n);
            }
            return;
        }
    }
    // The first values of an array whose count comes just before it, both new last attributes:
    // the count and the array land last in turn, as the general path would place them.
    const int32_t count = count_attribute_of(number);
    const Attribute* initial = held == nullptr ? default_of(number) : nullptr;
    if (held == nullptr && count != 0 && count < number && attributes_.takes_last(count) &&
        (initial == nullptr || initial->empty())) {
        changed_attribute(number);
        // The count follows the values in, so that a refused append leaves the two agreeing.
        const int32_t none = 0;
        attributes_.append_int(count, none);
        Attribute* a = attributes_.append_empty(number, real);
        a->append(values.data(), values.size());
        changed_attribute(count);
        // The count went in just before the array: it stands right below it.
        const auto n = static_cast<int32_t>(a->size());
        (a - 1)->set_one_int(n);
        return;
    }
    Attribute& a = slot(number, real, true);
    a.append(values.data(), values.size());
    sync_count(number);
}

bool QrkObject::start_counted_labels(std::initializer_list<NewInt> arrays) {
    if (!attributes_.has_room(2 * arrays.size()))
        return false;
    int32_t last = attributes_.size() == 0 ? 0 : (attributes_.end() - 1)->number;
    for (const NewInt& a : arrays) {
        const int32_t count = count_attribute_of(a.number);
        if (count <= last || count >= a.number)
            return false;
        const Attribute* initial = default_of(a.number);
        if (initial != nullptr && !initial->empty())
            return false;
        last = a.number;
    }
    for (const NewInt& a : arrays) {
        changed_attribute(a.number);
        attributes_.append_int(count_attribute_of(a.number), 1);
        attributes_.append_int(a.number, a.value);
    }
    return true;
}

void QrkObject::set_ints(int32_t number, std::span<const int32_t> values) {
    write_values(number, values);
}

void QrkObject::set_reals(int32_t number, std::span<const double> values) {
    write_values(number, values);
}

void QrkObject::append_ints(int32_t number, std::span<const int32_t> values) {
    append_values(number, values);
}

void QrkObject::append_reals(int32_t number, std::span<const double> values) {
    append_values(number, values);
}

bool QrkObject::remove_int_at(int32_t number, std::size_t index) {
    // The array held is found once, for the bound and the removal.
    Attribute* held = attributes_.find(number);
    const Attribute* read = held != nullptr ? held : attribute(number);
    if (read == nullptr || index >= read->ints().size())
        return false;
    // An array the object holds, with its count, loses the element in place: a support gives
    // back an image or connection at each deletion.
    const int32_t count = count_attribute_of(number);
    Attribute* c = count == 0        ? nullptr
                   : held != nullptr ? attributes_.find_before(held, count)
                                     : attributes_.find(count);
    if (held != nullptr && !held->real && (count == 0 || (c != nullptr && !c->real))) {
        changed_attribute(number);
        held->erase_int(index);
        if (c != nullptr) {
            changed_attribute(count);
            const auto n = static_cast<int32_t>(held->size());
            c->set_one_int(n);
        }
        return true;
    }
    Attribute& a = slot(number, false, true);
    a.erase_int(index);
    sync_count(number);
    return true;
}

// The object takes the next label, given room for it in the table.
inline void Store::enter(QrkObject* o) noexcept {
    Slots& t = objects_;
    const std::size_t k = t.count;
    o->label_ = static_cast<int32_t>(k);
    o->base_ = kernel_base;
    t.slots[k] = o;
    set_count(k + 1);
    ++live_objects;
}

int32_t Store::add(std::unique_ptr<QrkObject> object) {
    if (!object)
        return 0;
    if (objects_.count >= objects_.capacity) [[unlikely]]
        if (!objects_.grow())
            return 0;
    QrkObject* o = object.release();
    enter(o);
    return o->label_;
}

QrkObject* Store::create_object(int32_t type) {
    if (objects_.count >= objects_.capacity) [[unlikely]]
        if (!objects_.grow())
            return nullptr;
    QrkObject* o = make_object(type).release();
    // Its type's defaults are found here, in line, rather than at its first write.
    o->defaults_ = &defaults_of(type);
    enter(o);
    return o;
}

int32_t Store::create(int32_t type) {
    const QrkObject* o = create_object(type);
    return o != nullptr ? o->label() : 0;
}

void Store::erase(int32_t label) {
    QrkObject* o = find(label);
    if (o == nullptr)
        return;
    o->changed();
    objects_.slots[static_cast<std::size_t>(label)] = nullptr;
    delete o;
    --live_objects;
}

bool Store::erase_unheld(int32_t label) {
    QrkObject* o = find(label);
    if (o == nullptr || o->ref_count() > 0)
        return false;
    o->changed();
    objects_.slots[static_cast<std::size_t>(label)] = nullptr;
    delete o;
    --live_objects;
    return true;
}

void Store::watch(bool on) {
    if (on && !watch_state::watching) {
        ++watch_state::watch_number;
        watch_state::found.clear();
        // A large object's list is given back rather than held for every later watch.
        if (watch_state::found.capacity() > 4096)
            std::vector<int32_t>().swap(watch_state::found);
        watch_state::found_overflow = false;
    }
    watch_state::watching = on;
    set_count(objects_.count);
}

QrkObject* Store::find_beyond_quick(int32_t label) noexcept {
    const auto k = static_cast<uint32_t>(label);
    if (k >= objects_.count)
        return nullptr;
    QrkObject* o = objects_.slots[k];
    if (watch_state::watching && o != nullptr)
        note_found(*o, label);
    return o;
}

void Store::list_found(QrkObject& o, int32_t label) noexcept {
    o.seen_ = watch_state::watch_number;
    try {
        watch_state::found.push_back(label);
    } catch (...) {
        watch_state::found_overflow = true;
    }
}

void Store::clear() {
    ++watch_state::generation;
    ++watch_state::clears;
    objects_.clear();
    live_objects = 0;
}

std::size_t Store::size() {
    return live_objects;
}

bool has_type(int32_t label, int32_t type) {
    const QrkObject* o = Store::find(label);
    return o != nullptr && o->type() == type;
}

bool all_have_type(std::span<const int32_t> labels, int32_t type) {
    return std::all_of(labels.begin(), labels.end(),
                       [type](int32_t label) { return has_type(label, type); });
}

void hold(QrkObject& holder, int32_t attr, int32_t label) {
    holder.set_int(attr, label);
    if (QrkObject* held = Store::find(label))
        held->change_ref_count(1);
}

int32_t error_label(int32_t code) {
    const int32_t label = Store::create(KTDERR);
    if (QrkObject* o = Store::find(label))
        o->set_status(code);
    return label;
}

} // namespace qrk::db
