// The property pages of a call: the host's own pages, then the plug-in's input, output and buffer pages,
// and the name of the interface the call came through at the end of the title.
#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "host/CKivoUtility.h"
#include "host/IQoKivoLogger.h"
#include "host/KivoPluginEntries.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

std::string PagePath(const std::string& relative) {
    return CKivoUtility::FullKivoFilePathname(relative, CKivoUtility::kKivoPropertyPagesPath);
}

// The relative paths as the host takes them, made once rather than for every call.
const std::string kInputPage = kInputPagePath;
const std::string kOutputPage = kOutputPagePath;
const std::string kBufferPage = kBufferPagePath;

}  // namespace

void CDaqCall::ShowProperties(std::string& title, std::vector<std::string>& pages) const {
    CQOCall::ShowProperties(title, pages);
    pages.reserve(pages.size() + 3);
    const IQoKivoLoggerImpl* input = GetInputLogger();
    if (input != nullptr && input->GetParamCount() > 0 && input->GetInterfaceKind() != kInterfaceNone)
        pages.push_back(PagePath(kInputPage));
    const IQoKivoLoggerImpl* output = GetOutputLogger();
    if (output != nullptr && output->GetParamCount() > 0) pages.push_back(PagePath(kOutputPage));
    if (GetBufferListSize() != 0) pages.push_back(PagePath(kBufferPage));
    if (input != nullptr && input->GetInterfaceKind() != kInterfaceNone) {
        // A record that names no interface adds nothing to the title.
        const char* interfaceName = input->GetInterfaceName();
        if (interfaceName != nullptr) {
            title += ": ";
            title += interfaceName;
        }
    }
}
