// The formatter's numbers and names written straight into the caller's buffer, as sprintf's "%d", "%08lX"
// and "%s" write them, without the cost of parsing a format for each one.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>

// Each writes its text and a NUL at out and returns the count of characters, without the NUL.

// "%d" of the 32 bits read as signed: at most 11 characters.
inline int32_t PutDecimal(char* out, int32_t value) {
    char* const end = std::to_chars(out, out + 11, value).ptr;
    *end = '\0';
    return static_cast<int32_t>(end - out);
}

// "%08lX" of a 32-bit value: 8 characters.
inline int32_t PutHex8(char* out, uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
    out[8] = '\0';
    return 8;
}

// "%s" of a NUL-terminated name.
inline int32_t PutName(char* out, const char* name) {
    const std::size_t length = std::strlen(name);
    std::memcpy(out, name, length + 1);
    return static_cast<int32_t>(length);
}
