// UTF-16 text to narrow text in a Windows code page, chosen by encoding name.
#pragma once

#include <cstdint>

#include "dsc/NarrowText.h"

namespace qo::dsc::osdep {

// The length UTF-16 units at first (no terminator needed) in the code page of encoding (see
// GetCodePageID). Throws exception::InvalidLocale for a name it does not know (only when length is above
// 0), WinError when the system cannot convert, exception::OutOfRange or std::bad_alloc.
NarrowText WideToAnsi(const char16_t* first, uint32_t length, const char* encoding);

// The size pass: how many bytes the units from first to last take in the code page, without a terminator.
int32_t WideToAnsiSize(const char16_t* first, const char16_t* last, const char* encoding);

// The conversion pass: writes the units into the bytes from out up to outEnd, sets outEnd behind the
// bytes written and returns their count.
int32_t WideToAnsiConvert(const char16_t* first, const char16_t* last, const char* encoding, char* out,
                          char*& outEnd);

}  // namespace qo::dsc::osdep
