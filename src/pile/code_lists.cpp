// Code lists and their handle registry.
#include "pile/code_lists.h"
#include "platform/runtime/entry_barrier.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

namespace qrk {

// A step or capacity below 1 is replaced by 20, so the buffer has at least one slot and each pass
// of the loop in Reserve moves forward. The empty parentheses after the allocation
// value-initialise every element.
template <typename T>
DynArray<T>::DynArray(int32_t step, int32_t capacity)
    : step_(step < 1 ? 20 : step), capacity_(capacity < 1 ? 20 : capacity),
      buffer_(new T[static_cast<std::size_t>(capacity_)]()) {}

template <typename T> DynArray<T>::~DynArray() {
    delete[] buffer_;
}

// The capacity grows from its present value by whole steps: with capacity 20 and step 20, a
// request for 21 gives 40 and a request for 65 gives 80. When one more step would pass the 32-bit
// maximum, the capacity becomes exactly n. It never shrinks.
template <typename T> void DynArray<T>::Reserve(int32_t n) {
    if (n < 0 || n <= capacity_)
        return;
    int64_t grown = capacity_ < 1 ? 20 : capacity_;
    const int64_t step = step_ < 1 ? 20 : step_;
    while (grown < n) {
        if (grown + step > std::numeric_limits<int32_t>::max()) {
            grown = n;
            break;
        }
        grown += step;
    }
    // The new buffer is allocated before the old one is released, so if the allocation throws, the
    // array keeps its elements, count and capacity.
    T* fresh = new T[static_cast<std::size_t>(grown)]();
    std::copy(buffer_, buffer_ + count_, fresh);
    delete[] buffer_;
    buffer_ = fresh;
    capacity_ = static_cast<int32_t>(grown);
}

template <typename T> int32_t DynArray<T>::Append(const T& value) {
    return InsertAt(count_, value);
}

template <typename T> int32_t DynArray<T>::InsertAt(int32_t index, const T& value) {
    // An index equal to the count is accepted: that is how Append adds at the end.
    if (count_ == std::numeric_limits<int32_t>::max() || index < 0 || index > count_)
        return 1;
    Reserve(count_ + 1);
    // The source and target ranges overlap by all but one element, so the tail moves from its last
    // element backwards; a forward copy would overwrite elements not yet moved.
    std::copy_backward(buffer_ + index, buffer_ + count_, buffer_ + count_ + 1);
    buffer_[index] = value;
    ++count_;
    return 0;
}

template <typename T> int32_t DynArray<T>::RemoveAt(int32_t index) {
    if (index < 0 || index >= count_)
        return 1;
    // The tail slides down over the removed slot. The capacity stays, and the slot past the new
    // count keeps a stale copy that the next insertion overwrites.
    std::copy(buffer_ + index + 1, buffer_ + count_, buffer_ + index);
    --count_;
    return 0;
}

// The member bodies are defined in this source file, so another element type needs its own
// instantiation here before other sources can link against it.
template class DynArray<int32_t>;
template class DynArray<HandleEntry>;

HandleMap::HandleMap() = default;

// The map owns the lists still registered when it is destroyed. Null values, which Lookup can
// insert, are harmless to delete.
HandleMap::~HandleMap() {
    for (int32_t k = 0; k < entries_.Count(); ++k)
        delete entries_[k].value;
}

int32_t HandleMap::Compare(const int32_t& a, const int32_t& b) const {
    return a == b ? 0 : a > b ? 1 : -1;
}

// For keys 1, 3, 5 and a search for 4, the loop ends on index 1 with comparison 1, so Set inserts
// at index 2. An empty map gives index 0 and -1, which makes Set insert at the front.
int32_t HandleMap::Find(const int32_t& key, int32_t& comparison) const {
    const int32_t n = entries_.Count();
    if (n == 0) {
        comparison = -1;
        return 0;
    }
    comparison = Compare(key, entries_[0].key);
    if (comparison <= 0)
        return 0;
    comparison = Compare(key, entries_[n - 1].key);
    if (comparison >= 0)
        return n - 1;
    // From here the key lies strictly between the entries at lo and hi. When the two are
    // neighbours, mid equals lo, so lo jumps to hi to end the loop, and mid stays on the smaller
    // neighbour with comparison 1.
    int32_t lo = 0, hi = n - 1, mid = 0;
    do {
        mid = (lo + hi) / 2;
        comparison = Compare(key, entries_[mid].key);
        if (comparison < 0)
            hi = mid;
        else if (comparison > 0)
            lo = mid > lo ? mid : hi;
    } while (lo < hi && comparison != 0);
    return mid;
}

CodeList** HandleMap::NullValue() const {
    static CodeList* null_value = nullptr;
    null_value = nullptr;
    return &null_value;
}

bool HandleMap::Contains(const int32_t& key) const {
    int32_t comparison = 0;
    Find(key, comparison);
    return comparison == 0;
}

int32_t HandleMap::Set(const int32_t& key, CodeList* value) {
    int32_t comparison = 0;
    int32_t index = Find(key, comparison);
    if (comparison == 0) {
        // The previous list is not deleted here; whoever replaces a value must already have dealt
        // with it.
        entries_[index].value = value;
        return index;
    }
    if (comparison > 0)
        ++index;
    entries_.InsertAt(index, HandleEntry{key, value});
    return index;
}

CodeList*& HandleMap::Lookup(const int32_t& key) {
    if (!Contains(key))
        Set(key, *NullValue());
    int32_t comparison = 0;
    return entries_[Find(key, comparison)].value;
}

void HandleMap::Remove(const int32_t& key) {
    int32_t comparison = 0;
    const int32_t index = Find(key, comparison);
    if (comparison == 0)
        entries_.RemoveAt(index);
}

namespace {

struct CodeListState {
    std::unique_ptr<HandleMap> registry;
    // The counter lives beside the registry, not in it, so numbering goes on after the registry is
    // dropped: once lists 1 and 2 are deleted, the next handle is 3.
    int32_t last_handle = 0;
};

CodeListState& state() {
    static CodeListState s;
    return s;
}

CodeList* list_of(int32_t handle) {
    auto& r = state().registry;
    // Contains is asked first because Lookup would insert an unknown handle with a null list.
    if (!r || !r->Contains(handle))
        return nullptr;
    return r->Lookup(handle);
}

} // namespace

bool code_registry_exists() {
    return state().registry != nullptr;
}

} // namespace qrk

// The code-list entries keep their given names, outside the library's namespaces.
using qrk::CodeList;
using qrk::HandleMap;
using qrk::list_of;
using qrk::state;

void CreateCodeList(int32_t& handle, int32_t& status) {
    qrk::rt::guard_status("CreateCodeList", &status, 500, [&] {
        handle = 0;
        status = 0;
        auto& s = state();
        if (!s.registry) {
            // The nothrow form covers only the map object. Its entry buffer is allocated by the
            // DynArray constructor, which can still throw; guard_status then supplies the 500.
            s.registry.reset(new (std::nothrow) HandleMap());
            if (!s.registry) {
                status = 500;
                return;
            }
        }
        std::unique_ptr<CodeList> list(new (std::nothrow) CodeList());
        if (!list) {
            status = 500;
            return;
        }
        handle = ++s.last_handle;
        s.registry->Set(handle, list.release());
    });
}

void AddCodeToList(const int32_t& handle, const int32_t& code, int32_t& status) {
    qrk::rt::guard_status("AddCodeToList", &status, 1, [&] {
        CodeList* list = list_of(handle);
        status = list == nullptr ? 1 : list->Append(code);
    });
}

void ReadCodeOfList(const int32_t& handle, const int32_t& k, int32_t& code, int32_t& status) {
    qrk::rt::guard_status("ReadCodeOfList", &status, 1, [&] {
        CodeList* list = list_of(handle);
        if (list == nullptr) {
            status = 1;
            return;
        }
        if (k < 1 || k > list->Count()) {
            status = 2;
            return;
        }
        status = 0;
        code = (*list)[k - 1];
    });
}

void SizeCodeList(const int32_t& handle, int32_t& size, int32_t& status) {
    qrk::rt::guard_status("SizeCodeList", &status, 1, [&] {
        CodeList* list = list_of(handle);
        size = list == nullptr ? 0 : list->Count();
        status = list == nullptr ? 1 : 0;
    });
}

void DeleteCodeList(const int32_t& handle, int32_t& status) {
    qrk::rt::guard_status("DeleteCodeList", &status, 1, [&] {
        status = 0;
        if (handle == 0)
            return;
        auto& r = state().registry;
        CodeList* list = list_of(handle);
        if (list == nullptr) {
            status = 1;
        } else {
            // The entry is removed before the list is deleted. If it stayed, the map's destructor
            // would delete the same list again.
            r->Remove(handle);
            delete list;
        }
        if (r && r->Count() == 0)
            r.reset();
    });
}
