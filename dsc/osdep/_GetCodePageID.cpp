// The encoding names that the library converts to, and their code pages.
#include "dsc/osdep/_GetCodePageID.h"

#include <cstring>

#include "dsc/exception/Exception.h"

namespace qo::dsc::osdep {

uint32_t GetCodePageID(const char* encoding) {
    if (encoding[0] == '\0') {
        return 0;
    }
    if (std::strcmp(encoding, "US-ASCII") == 0) {
        return 20127;
    }
    if (std::strcmp(encoding, "cp932") == 0) {
        return 932;
    }
    exception::InvalidLocale error;
    error.SetLocation(__FILE__, __LINE__);
    throw error;
}

}  // namespace qo::dsc::osdep
