#pragma once

// The heap a program holds, counted by the program's own operator new and delete. Include this
// header in exactly one source file of a test or benchmark program, since it defines the
// program's operator new and delete; never in a library. The count runs from
// testsupport::heapCount.start() until `counting` is turned off.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace testsupport {

struct HeapCount {
    std::atomic<bool> counting{false};
    std::atomic<std::int64_t> now{0};  // held since start(), in bytes
    std::atomic<std::int64_t> peak{0}; // the most held at once since start()

    void start() {
        now = 0;
        peak = 0;
        counting = true;
    }
};

inline HeapCount heapCount;

namespace heap {

inline void* allocate(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (heapCount.counting) {
        const std::int64_t now = heapCount.now += std::int64_t(malloc_usable_size(block));
        for (std::int64_t peak = heapCount.peak;
             now > peak && !heapCount.peak.compare_exchange_weak(peak, now);) {
        }
    }
    return block;
}

inline void release(void* block) noexcept {
    if (block && heapCount.counting)
        heapCount.now -= std::int64_t(malloc_usable_size(block));
    std::free(block);
}

} // namespace heap
} // namespace testsupport

void* operator new(std::size_t size) {
    return testsupport::heap::allocate(size);
}
void* operator new[](std::size_t size) {
    return testsupport::heap::allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return testsupport::heap::allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
    return operator new(size, nothrow);
}
void operator delete(void* block) noexcept {
    testsupport::heap::release(block);
}
void operator delete[](void* block) noexcept {
    testsupport::heap::release(block);
}
void operator delete(void* block, std::size_t) noexcept {
    testsupport::heap::release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    testsupport::heap::release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    testsupport::heap::release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    testsupport::heap::release(block);
}
