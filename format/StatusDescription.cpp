// The description of a call's status, from the host's table of status codes.
#include <cstdio>

#include "format/DaqFormat.h"
#include "host/CKivoUtility.h"

bool CDaqFormat::LookupStatusDescription(int32_t, const char* status, std::string& description) {
    if (status == nullptr) return false;
    // The status text begins with the code, as the host shows it ("-1042", " -1017 ...").
    long number = 0;
    if (std::sscanf(status, "%ld", &number) != 1 || number == 0) return false;
    return CQOKivoLocalization::LookupStatusDescriptor(number, std::string(), description);
}
