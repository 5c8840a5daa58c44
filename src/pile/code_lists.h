// Code lists: growable lists of warning and error codes kept under integer handles, which a
// long operation fills as it meets warnings and copies onto its result at the end.
//
//   CreateCodeList(handle, status): a new empty list under the next handle (handles start at 1
//       and are never reused); status 500 when no room could be made (handle 0).
//   AddCodeToList(handle, code, status): appends; status 1 for no list under the handle.
//   ReadCodeOfList(handle, k, code, status): the k-th code from 1; status 1 for no list under
//       the handle, 2 for k outside 1 to the size.
//   SizeCodeList(handle, size, status): size 0 and status 1 for no list under the handle.
//   DeleteCodeList(handle, status): handle 0 does nothing; status 1 for a handle not
//       registered. The registry goes when its last list goes.
#pragma once

#include <cstdint>

namespace qrk {

// A growable array with a growth step (default 20) and a capacity (default 20).
template <typename T> class DynArray {
  public:
    DynArray(int32_t step = 20, int32_t capacity = 20);
    DynArray(const DynArray&) = delete;
    DynArray& operator=(const DynArray&) = delete;
    virtual ~DynArray();

    // 0 on success; 1 when the count would overflow or the index is beyond the count.
    int32_t Append(const T& value);
    int32_t InsertAt(int32_t index, const T& value);
    int32_t RemoveAt(int32_t index);
    // Grows the capacity by whole steps until it holds n elements.
    void Reserve(int32_t n);

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return capacity_; }
    T& operator[](int32_t index) { return buffer_[index]; }
    const T& operator[](int32_t index) const { return buffer_[index]; }

  private:
    int32_t step_;
    int32_t count_ = 0;
    int32_t capacity_;
    T* buffer_;
};

using CodeList = DynArray<int32_t>;

struct HandleEntry {
    int32_t key = 0;
    CodeList* value = nullptr;
};

// Handles to code lists, kept sorted by ascending handle and found by binary search.
class HandleMap {
  public:
    HandleMap();
    HandleMap(const HandleMap&) = delete;
    HandleMap& operator=(const HandleMap&) = delete;
    virtual ~HandleMap();

    // Index of the entry found, or of the entry beside which the key would stand, with the
    // last comparison of the key against it (0 found, 1 greater, -1 smaller).
    virtual int32_t Find(const int32_t& key, int32_t& comparison) const;
    // 0 when equal, 1 when a > b, -1 when a < b.
    virtual int32_t Compare(const int32_t& a, const int32_t& b) const;
    // The address of a null list pointer, reset to null on each call.
    virtual CodeList** NullValue() const;

    // The value of the key's entry, inserting the key with a null value when it is absent.
    CodeList*& Lookup(const int32_t& key);
    bool Contains(const int32_t& key) const;
    // Replaces the value of an existing key or inserts it at its sorted place; its index.
    int32_t Set(const int32_t& key, CodeList* value);
    void Remove(const int32_t& key);
    int32_t Count() const { return entries_.Count(); }

  private:
    DynArray<HandleEntry> entries_;
};

// True while a registry of code lists exists (at least one list is alive).
bool code_registry_exists();

} // namespace qrk

void CreateCodeList(int32_t& handle, int32_t& status);
void AddCodeToList(const int32_t& handle, const int32_t& code, int32_t& status);
void ReadCodeOfList(const int32_t& handle, const int32_t& k, int32_t& code, int32_t& status);
void SizeCodeList(const int32_t& handle, int32_t& size, int32_t& status);
void DeleteCodeList(const int32_t& handle, int32_t& status);
