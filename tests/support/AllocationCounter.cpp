/*
 * Replaces the global new and delete so that a test can count allocations. The news draw on malloc
 * or aligned_alloc, and the deletes all hand the memory to free, which takes both kinds. Counter
 * and switch are per thread: a scope turns counting on, and its result is the counter's growth
 * since it began.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local size_t t_Allocations = 0;
thread_local bool t_Counting = false;

void* Allocate(size_t size) {
    if (t_Counting) {
        ++t_Allocations;
    }
    // malloc(0) may return null, which would look like a failure, while new must give a real
    // pointer even for size 0.
    if (size == 0) {
        size = 1;
    }
    void* p = std::malloc(size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* AllocateAligned(size_t size, std::align_val_t align) {
    if (t_Counting) {
        ++t_Allocations;
    }
    const size_t alignment = static_cast<size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at 64 become
    // 163 / 64 * 64 = 128. Size 0 stays 0 and is replaced below.
    size = (size + alignment - 1) / alignment * alignment;
    void* p = std::aligned_alloc(alignment, size == 0 ? alignment : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        // This form reports failure by null; an exception leaving a noexcept function would end
        // the program.
        return nullptr;
    }
}
void* operator new(size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace testing_support {

// Remembers whether an outer scope was already counting, so that the end of an inner one does not
// switch the outer off. Allocations in the inner scope count for both.
AllocationScope::AllocationScope() : m_Start(t_Allocations), m_WasCounting(t_Counting) {
    t_Counting = true;
}

AllocationScope::~AllocationScope() {
    t_Counting = m_WasCounting;
}

size_t AllocationScope::Count() const {
    return t_Allocations - m_Start;
}

size_t AllocationsOnThisThread() {
    return t_Allocations;
}

} // namespace testing_support
