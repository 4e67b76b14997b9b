#pragma once

// Sets how the C library's allocator returns memory, for a program that
// decodes and frees many pictures on worker threads. Call once, early.
void tuneHeap();
