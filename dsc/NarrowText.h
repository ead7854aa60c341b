// Owned narrow text in one block of the COM task allocator, always NUL-terminated.
#pragma once

#include <cstdint>

namespace qo::dsc {

class NarrowText;

namespace osdep {
NarrowText WideToAnsi(const char16_t* first, uint32_t length, const char* encoding);
}

class NarrowText {
public:
    // The NUL-terminated UTF-16 text in the system ANSI code page; null stands for the empty text.
    explicit NarrowText(const char16_t* utf16);
    // A copy of the NUL-terminated narrow text; null stands for the empty text.
    explicit NarrowText(const char* text);
    NarrowText(const NarrowText& other);
    // Takes the other's block; the other may then only be assigned to or destroyed.
    NarrowText(NarrowText&& other) noexcept;
    NarrowText& operator=(const NarrowText& other);
    NarrowText& operator=(NarrowText&& other) noexcept;
    ~NarrowText();

    // Replaces the text with the length bytes at data (null: the empty text), which may lie inside this
    // text; data at the text's own start (Data()) leaves it as it is, whatever the length. The block is kept
    // unless it is too small or more than twice too large. Throws std::bad_alloc or exception::OutOfRange,
    // leaving the text as it was, when a new block cannot be had, and exception::OutOfRange when data that
    // starts elsewhere inside this block runs past the end of the text.
    NarrowText& Assign(const char* data, uint32_t length);

    const char* Data() const noexcept { return begin_; }
    // The length of the text, not counting its terminating NUL.
    uint32_t Size() const noexcept { return static_cast<uint32_t>(end_ - begin_); }
    // How many characters the block holds besides the terminating NUL.
    uint32_t Capacity() const noexcept { return static_cast<uint32_t>(capacityEnd_ - begin_); }

private:
    friend NarrowText osdep::WideToAnsi(const char16_t* first, uint32_t length, const char* encoding);

    // Takes a block of capacity + 1 bytes that holds length characters and a NUL behind them.
    NarrowText(char* block, uint32_t length, uint32_t capacity) noexcept
        : begin_(block), end_(block + length), capacityEnd_(block + capacity) {}

    void CopyFrom(const char* text, uint32_t length);

    char* begin_;
    char* end_;
    char* capacityEnd_;
};

}  // namespace qo::dsc
