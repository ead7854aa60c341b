// Reading a fuzz input as a stream of small decisions; past its end every read gives zero, so any input,
// the empty one included, describes a complete case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A broken promise of the code under test: libFuzzer and the replay both report the abort as a crash.
#define FUZZ_CHECK(condition)                                                                   \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (false)

class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool Empty() const { return position >= size; }
    size_t Remaining() const { return position < size ? size - position : 0; }

    uint8_t Byte() { return position < size ? data[position++] : 0; }
    bool Bool() { return (Byte() & 1) != 0; }
    uint16_t U16() {
        const uint16_t low = Byte();
        return static_cast<uint16_t>(low | (Byte() << 8));
    }
    uint32_t U32() {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(Byte()) << shift;
        return value;
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }

    // One of the values, or now and then any 32-bit value: the interesting cases stay easy to reach.
    template <size_t N>
    int32_t Pick(const int32_t (&values)[N]) {
        const uint8_t choice = Byte();
        if (choice < 0xF0) return values[choice % N];
        return I32();
    }

    // count bytes; those past the end of the input are zero.
    std::vector<uint8_t> Bytes(size_t count) {
        std::vector<uint8_t> bytes(count, 0);
        for (size_t i = 0; i < count && position < size; ++i) bytes[i] = data[position++];
        return bytes;
    }

    // A text of at most maxLength bytes, any bytes but NUL.
    std::string Text(size_t maxLength) {
        const size_t length = Byte() % (maxLength + 1);
        std::string text;
        for (size_t i = 0; i < length && position < size; ++i) {
            const char c = static_cast<char>(data[position++]);
            text.push_back(c == '\0' ? 'a' : c);
        }
        return text;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t position = 0;
};
