// The replacement global operator new and delete that HeapFault (heap_fault.h) steers. Include
// it in exactly one test file of an executable: it defines the replaceable functions.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include "heap_fault.h"

void* operator new(std::size_t n) {
    long& countdown = qrk::test::heap_fault_detail::countdown;
    if (countdown == 0) {
        countdown = -2;
        throw std::bad_alloc();
    }
    if (countdown > 0)
        --countdown;
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
    return ::operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return ::operator new(n, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
