// The Windows code page of an encoding name.
#pragma once

#include <cstdint>

namespace qo::dsc::osdep {

// "" gives 0 (the system ANSI code page), "US-ASCII" 20127 and "cp932" 932, compared exactly; any other
// name throws exception::InvalidLocale. encoding is never null.
uint32_t GetCodePageID(const char* encoding);

}  // namespace qo::dsc::osdep
