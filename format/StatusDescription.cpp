// The description of a call's status, from the host's table of status codes.
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "format/DaqFormat.h"
#include "host/CKivoUtility.h"

bool CDaqFormat::LookupStatusDescription(int32_t, const char* status, std::string& description) {
    if (status == nullptr) return false;
    // The status text begins with the code, as the host shows it ("-1001", " -1001 (0xFFFFFC17)"): a
    // signed decimal number after any white space. The host's codes are 32-bit, whatever the size of a
    // long here, so a number beyond that range is no code of the host's and has no description.
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(status, &end, 10);
    if (end == status || errno == ERANGE || number < INT32_MIN || number > INT32_MAX || number == 0) return false;
    return CQOKivoLocalization::LookupStatusDescriptor(static_cast<long>(number), std::string(), description);
}
