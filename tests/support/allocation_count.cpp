/*
 * Replaces the plain global operator new and delete with malloc and free, adding one to a shared
 * atomic counter at each request.
 */
#include "tests/support/allocation_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> s_allocations{0};

}  // namespace

void *operator new(std::size_t size) {
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would turn a valid request into bad_alloc.
    if (void *p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace kesh::test {

long heap_allocations() { return s_allocations.load(std::memory_order_relaxed); }

}  // namespace kesh::test
