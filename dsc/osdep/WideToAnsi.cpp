// The two passes of the conversion of UTF-16 text to a code page, into a block sized exactly.
#include "dsc/osdep/WideToAnsi.h"

#include <cstdint>

#include "compat/Win32Api.h"
#include "dsc/SafeInteger.h"
#include "dsc/TaskMemory.h"
#include "dsc/exception/Exception.h"
#include "dsc/osdep/OSException.h"
#include "dsc/osdep/_GetCodePageID.h"

namespace qo::dsc::osdep {
namespace {

// The system counts UTF-16 units in an int.
int UnitCount(const char16_t* first, const char16_t* last) {
    const auto count = static_cast<uint64_t>(last - first);
    if (count > INT32_MAX) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    return static_cast<int>(count);
}

}  // namespace

int32_t WideToAnsiSize(const char16_t* first, const char16_t* last, const char* encoding) {
    if (first == last) {
        return 0;
    }
    const int units = UnitCount(first, last);
    const UINT codePage = GetCodePageID(encoding);
    const int size =
        WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(first), units, nullptr, 0, nullptr, nullptr);
    if (size == 0) {
        WinError error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    return size;
}

int32_t WideToAnsiConvert(const char16_t* first, const char16_t* last, const char* encoding, char* out,
                          char*& outEnd) {
    if (first == last) {
        outEnd = out;
        return 0;
    }
    const int units = UnitCount(first, last);
    const UINT codePage = GetCodePageID(encoding);
    const int written = WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(first), units, out,
                                            static_cast<int>(outEnd - out), nullptr, nullptr);
    if (written == 0) {
        WinError error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    outEnd = out + written;
    return written;
}

NarrowText WideToAnsi(const char16_t* first, uint32_t length, const char* encoding) {
    if (length == 0) {
        char* block = static_cast<char*>(TaskMemAlloc(1));
        block[0] = '\0';
        return NarrowText(block, 0, 0);
    }
    // The count is checked before it is added to the pointer: on a 32-bit system the sum could wrap. The
    // system counts units in an int, and the units must end within the address space.
    const auto unitsToTheTop =
        (UINTPTR_MAX - reinterpret_cast<uintptr_t>(first)) / sizeof(char16_t);
    if (length > static_cast<uint32_t>(INT32_MAX) || length > unitsToTheTop) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    const char16_t* last = first + length;
    const int32_t size = WideToAnsiSize(first, last, encoding);
    const auto capacity = static_cast<uint32_t>(size);
    char* block = static_cast<char*>(TaskMemAlloc((SafeInteger(capacity) + 1).Value()));
    char* end = block + capacity;
    try {
        WideToAnsiConvert(first, last, encoding, block, end);
    } catch (...) {
        TaskMemFree(block);
        throw;
    }
    *end = '\0';
    return NarrowText(block, static_cast<uint32_t>(end - block), capacity);
}

}  // namespace qo::dsc::osdep

