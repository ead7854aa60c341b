// The benchmark program's own operator new and malloc family, and a CoTaskMemAlloc that stands in front of
// the compatibility layer's, each counting what it hands out. The program exports them, so calls from the
// shared libraries (the host's, the compatibility layer's) are counted too. A task block that the layer
// takes from malloc counts only as a task block.
#include "bench/AllocationCounters.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "compat/Win32Api.h"

extern "C" {
// These glibc entry points reach the allocator without passing through the malloc, calloc and free
// exported below, so the replacements can call them without recursing into themselves. They are
// linked by name because a dlsym lookup may allocate and would then re-enter the malloc being
// looked up.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);
}

namespace {

// Both counters are constant-initialized, so they are valid for allocations made before main.
// Freeing never lowers them; a caller takes the difference of two readings.
uint64_t heapCount = 0;
uint64_t taskCount = 0;
// One flag per thread, so a task allocation on one thread does not hide another thread's malloc.
thread_local bool inTaskAllocator = false;

// Used by the malloc family alone; the operator new functions raise heapCount whatever the flag
// says.
void CountHeap() {
    if (!inTaskAllocator) ++heapCount;
}

// RTLD_NEXT searches the objects loaded after the program, so the lookup skips the program's own
// export of the same name, which would otherwise call itself. T must be the pointer type of the
// function looked up, since the cast is unchecked.
template <typename T>
T NextSymbol(const char* name) {
    void* symbol = dlsym(RTLD_NEXT, name);
    if (symbol == nullptr) {
        std::fprintf(stderr, "%s not found behind the benchmark program\n", name);
        std::abort();
    }
    return reinterpret_cast<T>(symbol);
}

// While the task allocator runs, its own use of malloc is not a heap allocation of the caller's.
struct tInTaskAllocator {
    tInTaskAllocator() { inTaskAllocator = true; }
    ~tInTaskAllocator() { inTaskAllocator = false; }
};

// A size of 0 becomes 1 because malloc(0) may return null, which here would be taken for exhausted
// memory and throw. Calling __libc_malloc directly keeps one new from being counted again by the
// exported malloc.
void* NewBlock(size_t size) {
    ++heapCount;
    void* block = __libc_malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

void* NewAlignedBlock(size_t size, std::align_val_t alignment) {
    ++heapCount;
    void* block = __libc_memalign(static_cast<size_t>(alignment), size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}

}  // namespace

namespace benchcount {
tCounts Now() { return tCounts{heapCount, taskCount}; }
}  // namespace benchcount

// Default visibility keeps the symbols exported even in a build that hides symbols, so the shared
// libraries' calls can bind to them.
#define BENCH_EXPORT __attribute__((visibility("default")))

extern "C" {

BENCH_EXPORT void* malloc(size_t size) {
    CountHeap();
    return __libc_malloc(size);
}

BENCH_EXPORT void* calloc(size_t count, size_t size) {
    CountHeap();
    return __libc_calloc(count, size);
}

// Each call counts once, even if the block grows in place or shrinks.
BENCH_EXPORT void* realloc(void* block, size_t size) {
    CountHeap();
    return __libc_realloc(block, size);
}

BENCH_EXPORT void free(void* block) { __libc_free(block); }

BENCH_EXPORT void* memalign(size_t alignment, size_t size) {
    CountHeap();
    return __libc_memalign(alignment, size);
}

BENCH_EXPORT void* aligned_alloc(size_t alignment, size_t size) {
    CountHeap();
    return __libc_memalign(alignment, size);
}

// Failure is reported by the return value, and *out is left as it was.
BENCH_EXPORT int posix_memalign(void** out, size_t alignment, size_t size) {
    CountHeap();
    void* block = __libc_memalign(alignment, size);
    if (block == nullptr) return ENOMEM;
    *out = block;
    return 0;
}

BENCH_EXPORT LPVOID CoTaskMemAlloc(SIZE_T size) {
    static const auto next = NextSymbol<LPVOID (*)(SIZE_T)>("CoTaskMemAlloc");
    ++taskCount;
    tInTaskAllocator guard;
    return next(size);
}

BENCH_EXPORT LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size) {
    static const auto next = NextSymbol<LPVOID (*)(LPVOID, SIZE_T)>("CoTaskMemRealloc");
    // Only a null block makes this a new allocation; resizing an existing block leaves taskCount
    // alone.
    if (block == nullptr) ++taskCount;
    tInTaskAllocator guard;
    return next(block, size);
}

BENCH_EXPORT void CoTaskMemFree(LPVOID block) {
    static const auto next = NextSymbol<void (*)(LPVOID)>("CoTaskMemFree");
    // The guard is held here too, so a malloc made while freeing is not charged to the caller.
    tInTaskAllocator guard;
    next(block);
}

}  // extern "C"

BENCH_EXPORT void* operator new(size_t size) { return NewBlock(size); }
BENCH_EXPORT void* operator new[](size_t size) { return NewBlock(size); }
BENCH_EXPORT void* operator new(size_t size, const std::nothrow_t&) noexcept {
    ++heapCount;
    return __libc_malloc(size == 0 ? 1 : size);
}
BENCH_EXPORT void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    ++heapCount;
    return __libc_malloc(size == 0 ? 1 : size);
}
BENCH_EXPORT void* operator new(size_t size, std::align_val_t alignment) { return NewAlignedBlock(size, alignment); }
BENCH_EXPORT void* operator new[](size_t size, std::align_val_t alignment) { return NewAlignedBlock(size, alignment); }
// Every form of delete can end in the same __libc_free because every form of new, aligned or not,
// takes its block from glibc's heap.
BENCH_EXPORT void operator delete(void* block) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete[](void* block) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete(void* block, size_t) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete[](void* block, size_t) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete(void* block, std::align_val_t) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete[](void* block, std::align_val_t) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete(void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
BENCH_EXPORT void operator delete[](void* block, size_t, std::align_val_t) noexcept { __libc_free(block); }
