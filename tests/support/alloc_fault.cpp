/*
 * Replaces the global operator new and delete so that a countdown can make one chosen allocation
 * fail. The new forms go through Allocate, which counts the call, then steps or fires the
 * countdown and otherwise takes memory from malloc; the delete forms give it back with free.
 */
#include "tests/support/alloc_fault.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// -1 means disarmed; otherwise the number of allocations that still succeed before the failing
// one.
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_triggered{false};
std::atomic<long> g_count{0};

void* Allocate(std::size_t size, bool nothrow) {
    g_count.fetch_add(1, std::memory_order_relaxed);
    long left = g_countdown.load(std::memory_order_relaxed);
    if (left >= 0) {
        if (left == 0) {
            // Disarmed before failing, so allocations made while the failure is handled succeed
            // again.
            g_countdown.store(-1);
            g_triggered.store(true);
            if (nothrow) {
                return nullptr;
            }
            throw std::bad_alloc();
        }
        g_countdown.store(left - 1);
    }
    // malloc(0) may return null, which would look like lack of memory.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr && !nothrow) {
        throw std::bad_alloc();
    }
    return p;
}

}  // namespace

namespace alloc_fault {

void FailAfter(long n) {
    g_triggered.store(false);
    g_countdown.store(n);
}

void Disarm() { g_countdown.store(-1); }

bool Triggered() { return g_triggered.load(); }

long Count() { return g_count.load(); }

void ResetCount() { g_count.store(0); }

}  // namespace alloc_fault

void* operator new(std::size_t size) { return Allocate(size, false); }
void* operator new[](std::size_t size) { return Allocate(size, false); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, true);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, true);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
