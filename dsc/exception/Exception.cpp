// The fixed texts and codes of the library's portable errors.
#include "dsc/exception/Exception.h"

namespace qo::dsc::exception {

Exception::~Exception() = default;

// Text and code are virtual, so a handler that catches Exception by reference gets the derived
// error's own; these are the fallbacks.
const char* Exception::what() const noexcept { return "unspecified exception"; }

int32_t Exception::GetCode() const noexcept { return -1; }

const char* OutOfRange::what() const noexcept { return "Out of range"; }

// The constant has its top bit set, so the cast yields a negative code.
int32_t OutOfRange::GetCode() const noexcept { return static_cast<int32_t>(0x8ABC7007u); }

const char* InvalidLocale::what() const noexcept { return "Invalid locale"; }

int32_t InvalidLocale::GetCode() const noexcept { return static_cast<int32_t>(0x8ABC7024u); }

}  // namespace qo::dsc::exception
