// Blocks of the COM task allocator, with exhausted memory reported as std::bad_alloc.
#pragma once

#include <cstdint>

namespace qo::dsc {

// A block of size bytes; throws std::bad_alloc when the allocator has none.
void* TaskMemAlloc(uint32_t size);
// The block resized to size bytes (moved, perhaps); throws std::bad_alloc, leaving the block as it was,
// when the allocator fails a size above 0.
void* TaskMemRealloc(void* block, uint32_t size);
// Returns the block; a null block is ignored.
void TaskMemFree(void* block) noexcept;

}  // namespace qo::dsc
