#include "core/memory/heap_tuning.h"

#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>

// Defined only when AddressSanitizer is linked in.
extern "C" void __asan_init() __attribute__((weak));

namespace {

// Whether malloc and free are the C library's. A sanitizer puts its own
// allocator in their place and the C library's heap is never set up: a
// trim on a worker then makes its first use, and one of two at once can
// read bins that are not made yet. Nothing of ours is in it either.
bool cLibraryHeap()
{
    return __asan_init == nullptr;
}

} // namespace
#endif

void tuneHeap()
{
#if defined(__GLIBC__)
    // Blocks of 256 KiB and more (decoded backdrops, texture storage of a
    // software renderer) come from the system and go back to it when freed.
    // By default the allocator raises that bound to the largest block freed
    // so far, after which such blocks stay in the heap as holes the next
    // pictures rarely fit.
    if (!cLibraryHeap())
        return;
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // Two heaps for all threads: each image decoder would otherwise keep a
    // heap of its own with freed pictures in it.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // free() returns only the free end of a heap; what a closed player or
    // page left between blocks still in use would stay resident for good,
    // a little more after each film.
    if (cLibraryHeap())
        malloc_trim(0);
#endif
}

void returnFreedMemoryLater()
{
    static std::atomic_bool queued = false;
    if (queued.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        queued = false;
        returnFreedMemory();
    });
}
