// The COM task allocator as the support library uses it.
#include "dsc/TaskMemory.h"

#include <new>

#include "compat/Win32Api.h"

namespace qo::dsc {
namespace {

// Exhausted task memory, with the text the system's own allocation failures carry.
class TaskMemoryExhausted : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "bad allocation"; }
};

}  // namespace

void* TaskMemAlloc(uint32_t size) {
    void* block = CoTaskMemAlloc(size);
    if (block == nullptr) {
        throw TaskMemoryExhausted();
    }
    return block;
}

void* TaskMemRealloc(void* block, uint32_t size) {
    void* resized = CoTaskMemRealloc(block, size);
    if (resized == nullptr && size > 0) {
        throw TaskMemoryExhausted();
    }
    return resized;
}

void TaskMemFree(void* block) noexcept {
    if (block != nullptr) {
        CoTaskMemFree(block);
    }
}

}  // namespace qo::dsc
