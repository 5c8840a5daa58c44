// A heap that can be told to refuse one allocation: the global operator new and delete of a test
// executable, replaced so that a test can make the n-th allocation from now throw
// std::bad_alloc, as an exhausted heap does, from wherever the library allocates.
//
// The replacement itself is in heap_fault_new.h, included by exactly one file of an executable.
#pragma once

namespace qrk::test {

namespace heap_fault_detail {
// Allocations still to succeed before the refused one; -1 when none is to be refused, -2 once
// it was.
inline long countdown = -1;
} // namespace heap_fault_detail

// While alive, the allocation after `succeeding` successful ones throws (once).
class HeapFault {
  public:
    explicit HeapFault(long succeeding = 0) { heap_fault_detail::countdown = succeeding; }
    HeapFault(const HeapFault&) = delete;
    HeapFault& operator=(const HeapFault&) = delete;
    ~HeapFault() { heap_fault_detail::countdown = -1; }
    // True once the refused allocation was made.
    static bool fired() { return heap_fault_detail::countdown == -2; }
};

} // namespace qrk::test
