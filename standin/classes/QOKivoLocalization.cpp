// The host's table of status descriptions, which the host fills from its language files.
#include <map>

#include "host/CKivoUtility.h"

namespace {

std::map<long, std::string>& StatusDescriptors() {
    static std::map<long, std::string> table;
    return table;
}

}  // namespace

bool CQOKivoLocalization::LookupStatusDescriptor(long status, const std::string&, std::string& description) {
    const auto& table = StatusDescriptors();
    const auto found = table.find(status);
    if (found == table.end()) return false;
    description = found->second;
    return true;
}

void CQOKivoLocalization::SetStatusDescriptor(long status, const std::string& description) {
    StatusDescriptors()[status] = description;
}

void CQOKivoLocalization::ClearStatusDescriptors() { StatusDescriptors().clear(); }
