// The COM task allocator as the support library uses it.
#include "dsc/TaskMemory.h"

#include <new>

#include "compat/Win32Api.h"

namespace qo::dsc {

void* TaskMemAlloc(uint32_t size) {
    void* block = CoTaskMemAlloc(size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* TaskMemRealloc(void* block, uint32_t size) {
    void* resized = CoTaskMemRealloc(block, size);
    if (resized == nullptr && size > 0) {
        throw std::bad_alloc();
    }
    return resized;
}

void TaskMemFree(void* block) noexcept {
    if (block != nullptr) {
        CoTaskMemFree(block);
    }
}

}  // namespace qo::dsc
