// Code lists: growable lists of warning and error codes kept under integer handles, which a
// long operation fills as it meets warnings and copies onto its result at the end.
//
// The five entries take their arguments by reference, status last; an exception stopped inside
// one is reported under its name with the failure its Status line names last.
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

// A new empty list under the next handle (handles start at 1 and are never reused).
// Arguments: handle out (0 when no room could be made); status out.
// Status: 0; 500 no room could be made, or memory exhausted.
void CreateCodeList(int32_t& handle, int32_t& status);
// Appends a code to a list.
// Arguments: handle in; code in; status out.
// Status: 0; 1 no list under the handle, the list full (2^31 - 1 codes), or memory exhausted.
void AddCodeToList(const int32_t& handle, const int32_t& code, int32_t& status);
// The k-th code of a list, from 1.
// Arguments: handle in; k in; code out (set only on success); status out.
// Status: 0; 1 no list under the handle, or an exception; 2 k outside 1 to the size.
void ReadCodeOfList(const int32_t& handle, const int32_t& k, int32_t& code, int32_t& status);
// The number of codes in a list.
// Arguments: handle in; size out (0 for no list); status out.
// Status: 0; 1 no list under the handle, or an exception.
void SizeCodeList(const int32_t& handle, int32_t& size, int32_t& status);
// Deletes a list; the handle 0 does nothing. The registry goes when its last list goes.
// Arguments: handle in; status out.
// Status: 0; 1 a handle not registered, or an exception.
void DeleteCodeList(const int32_t& handle, int32_t& status);
