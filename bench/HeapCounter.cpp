/*
 * Replaces every global operator new and delete with wrappers over malloc, aligned_alloc and free
 * that keep a running total of usable bytes held and its high-water mark. Both are relaxed atomics
 * shared by all threads. Allocation adds malloc_usable_size of the block and raises the peak;
 * release subtracts the same figure, so the totals match for blocks from either allocator.
 * Throwing forms raise bad_alloc on failure; nothrow forms return null.
 */
#include "bench/HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <new>

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

// aligned_alloc needs a size that is a multiple of the alignment: 100 bytes at alignment 64 round
// up to 128. Zero-byte malloc requests ask for one byte, so a distinct pointer comes back.
void* Take(size_t size, size_t alignment) {
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size ? size : 1);
    if (!p) return nullptr;
    // The usable size may exceed the request; Give subtracts the same figure, keeping Live exact.
    const size_t usable = malloc_usable_size(p);
    const size_t now = g_live.fetch_add(usable, std::memory_order_relaxed) + usable;
    size_t peak = g_peak.load(std::memory_order_relaxed);
    // Retries only while this total exceeds the observed peak; a failed exchange reloads peak, so
    // concurrent raises keep the largest.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
    return p;
}

void Give(void* p) {
    if (!p) return;
    g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

void* TakeOrThrow(size_t size, size_t alignment) {
    void* p = Take(size, alignment);
    if (!p) throw std::bad_alloc();
    return p;
}

} // namespace

namespace heap_counter {

size_t Live() {
    return g_live.load(std::memory_order_relaxed);
}
size_t Peak() {
    return g_peak.load(std::memory_order_relaxed);
}
void ResetPeak() {
    // Starts the peak from the bytes held now, so a following Peak measures the rise over this
    // point.
    g_peak.store(g_live.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

} // namespace heap_counter

void* operator new(size_t size) {
    return TakeOrThrow(size, 0);
}
void* operator new[](size_t size) {
    return TakeOrThrow(size, 0);
}
void* operator new(size_t size, std::align_val_t a) {
    return TakeOrThrow(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a) {
    return TakeOrThrow(size, size_t(a));
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Take(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Take(size, 0);
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Take(size, size_t(a));
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Take(size, size_t(a));
}
// Every delete form ignores size and alignment: free releases blocks from malloc and aligned_alloc
// alike.
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, size_t) noexcept {
    Give(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Give(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    Give(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Give(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Give(p);
}
