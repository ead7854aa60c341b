// An unsigned 32-bit size whose additions are checked.
#pragma once

#include <cstdint>

namespace qo::dsc {

class SafeInteger {
public:
    explicit SafeInteger(uint32_t value = 0) noexcept : value_(value) {}

    // Adds addend; throws exception::OutOfRange, and keeps the value, when the sum leaves 32 bits.
    SafeInteger& operator+=(uint32_t addend);
    SafeInteger operator+(uint32_t addend) const {
        SafeInteger sum(*this);
        sum += addend;
        return sum;
    }

    uint32_t Value() const noexcept { return value_; }

private:
    uint32_t value_;
};

}  // namespace qo::dsc
