// Narrow text held in a COM task-allocator block.
#include "dsc/NarrowText.h"

#include <cstring>
#include <utility>

#include "dsc/SafeInteger.h"
#include "dsc/TaskMemory.h"
#include "dsc/exception/Exception.h"
#include "dsc/osdep/WideToAnsi.h"

namespace qo::dsc {
namespace {

uint32_t CountUnits(const char16_t* utf16) {
    if (utf16 == nullptr) {
        return 0;
    }
    const char16_t* unit = utf16;
    while (*unit != 0) {
        ++unit;
    }
    const auto count = static_cast<uint64_t>(unit - utf16);
    if (count > UINT32_MAX) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    return static_cast<uint32_t>(count);
}

uint32_t CountBytes(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    const size_t count = std::strlen(text);
    if (count > UINT32_MAX) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    return static_cast<uint32_t>(count);
}

}  // namespace

NarrowText::NarrowText(const char16_t* utf16) : NarrowText(osdep::WideToAnsi(utf16, CountUnits(utf16), "")) {}

NarrowText::NarrowText(const char* text) { CopyFrom(text, CountBytes(text)); }

NarrowText::NarrowText(const NarrowText& other) { CopyFrom(other.begin_, other.Size()); }

NarrowText::NarrowText(NarrowText&& other) noexcept
    : begin_(std::exchange(other.begin_, nullptr)),
      end_(std::exchange(other.end_, nullptr)),
      capacityEnd_(std::exchange(other.capacityEnd_, nullptr)) {}

NarrowText& NarrowText::operator=(const NarrowText& other) { return Assign(other.begin_, other.Size()); }

NarrowText& NarrowText::operator=(NarrowText&& other) noexcept {
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(capacityEnd_, other.capacityEnd_);
    return *this;
}

NarrowText::~NarrowText() {
    TaskMemFree(begin_);
    begin_ = nullptr;
}

void NarrowText::CopyFrom(const char* text, uint32_t length) {
    char* block = static_cast<char*>(TaskMemAlloc((SafeInteger(length) + 1).Value()));
    if (length > 0) {
        std::memcpy(block, text, length);
    }
    block[length] = '\0';
    begin_ = block;
    end_ = capacityEnd_ = block + length;
}

NarrowText& NarrowText::Assign(const char* data, uint32_t length) {
    // The text's own start, whatever the length: nothing is read and nothing lost, so a caller that hands
    // back Data() with a count of its own leaves the text as it was.
    if (begin_ != nullptr && data == begin_) {
        return *this;
    }
    if (data == nullptr) {
        length = 0;
    }
    // Data that starts in this block must end within the text: the bytes behind it are the NUL and what
    // the block held before, and past the block lies another's memory.
    const auto address = reinterpret_cast<uintptr_t>(data);
    if (length > 0 && begin_ != nullptr && address >= reinterpret_cast<uintptr_t>(begin_) &&
        address <= reinterpret_cast<uintptr_t>(capacityEnd_) &&
        (address >= reinterpret_cast<uintptr_t>(end_) || length > static_cast<uint64_t>(end_ - data))) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    const uint64_t capacity = Capacity();
    const bool resize = begin_ == nullptr || length > capacity || 2 * static_cast<uint64_t>(length) < capacity;
    if (resize) {
        const uint32_t blockSize = (SafeInteger(length) + 1).Value();
        // Text that lies in this block must be read before the block goes: a new block is filled first.
        const bool inside = data != nullptr && begin_ != nullptr && data >= begin_ && data <= capacityEnd_;
        char* block;
        if (inside) {
            block = static_cast<char*>(TaskMemAlloc(blockSize));
            std::memcpy(block, data, length);
            TaskMemFree(begin_);
        } else {
            block = static_cast<char*>(TaskMemRealloc(begin_, blockSize));
            if (length > 0) {
                std::memcpy(block, data, length);
            }
        }
        begin_ = block;
        capacityEnd_ = block + length;
    } else if (length > 0) {
        std::memmove(begin_, data, length);
    }
    begin_[length] = '\0';
    end_ = begin_ + length;
    return *this;
}

}  // namespace qo::dsc
