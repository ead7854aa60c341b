// What both readings of a call, the quick one and the checking one, hold an entry of a record to: its bytes
// as the host keeps them, and the values its fields may take.
#pragma once

#include <cstdint>
#include <string>

namespace kivo::viewer {

// An attribute ID and value pair is two 32-bit numbers ("uints" with two elements).
inline constexpr int32_t kPairType = 103;

// The largest "int" of an entry of size bytes (1, 2 or 4), a signed number of that many bytes: the host's
// entry holds nothing else.
constexpr int64_t LargestInt(unsigned size) {
    return size == 4 ? INT32_MAX : (int64_t{1} << (8 * size - 1)) - 1;
}

// The entry's bytes of a number, little-endian, as the host's record holds them.
inline void AppendLittleEndian(std::string& data, uint32_t value, unsigned size) {
    for (unsigned i = 0; i < size; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The value of a hexadecimal digit of a "hex" value, either case; -1 for any other character.
inline int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace kivo::viewer
