#include "core/memory/heap_tuning.h"

#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void tuneHeap()
{
#if defined(__GLIBC__)
    // Blocks of 256 KiB and more (decoded backdrops, texture storage of a
    // software renderer) come from the system and go back to it when freed.
    // By default the allocator raises that bound to the largest block freed
    // so far, after which such blocks stay in the heap as holes the next
    // pictures rarely fit.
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
