#pragma once

// Sets how the C library's allocator returns memory, for a program that
// decodes and frees many pictures on worker threads. Call once, early.
void tuneHeap();

// Gives the pages the allocator holds free back to the system, also those
// between blocks still in use, which it keeps otherwise. Takes a few
// milliseconds on a large heap, during which other threads' allocations
// wait: call it after much was freed (a player or a page gone), not often.
void returnFreedMemory();

// The same on a worker thread, soon; calls made while one is queued share it.
void returnFreedMemoryLater();
