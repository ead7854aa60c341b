// Checked addition of 32-bit sizes.
#include "dsc/SafeInteger.h"

#include "dsc/exception/Exception.h"

namespace qo::dsc {

SafeInteger& SafeInteger::operator+=(uint32_t addend) {
    // The addend is compared with the room left, which cannot wrap: from 4294967290, 5 is accepted
    // and 6 throws.
    if (addend > UINT32_MAX - value_) {
        exception::OutOfRange error;
        error.SetLocation(__FILE__, __LINE__);
        throw error;
    }
    value_ += addend;
    return *this;
}

}  // namespace qo::dsc
