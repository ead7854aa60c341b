// The COM task allocator over the C library's heap.
#include <cstdlib>

#include "compat/Win32Api.h"

extern "C" LPVOID CoTaskMemAlloc(SIZE_T size) { return std::malloc(size); }

extern "C" LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) { return std::realloc(block, size); }

extern "C" void CoTaskMemFree(LPVOID block) { std::free(block); }
