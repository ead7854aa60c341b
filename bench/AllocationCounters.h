// Counts of the benchmark program's heap allocations and COM task-allocator blocks, so far.
#pragma once

#include <cstdint>

namespace benchcount {

struct tCounts {
    uint64_t heap = 0;        // operator new and malloc, calloc, realloc, aligned allocations
    uint64_t taskBlocks = 0;  // CoTaskMemAlloc, and CoTaskMemRealloc of no block
};

tCounts Now();

}  // namespace benchcount
