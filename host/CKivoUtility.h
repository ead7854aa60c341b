// The host's static utilities: file paths, the graphical language's text handles, status descriptions and
// the call whose property pages are open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/LStr.h"
#include "host/QoKivoApi.h"

namespace nQoKivoLog210 {
class IQoKivoCall;
}

class QOKIVO_CLASSES_API CKivoUtility {
public:
    enum eKivoFilePaths {
        kKivoRootPath = 0,
        kKivoPropertyPagesPath = 1,  // where the property-page VI libraries live
    };

    // The host's root directory joined with a relative path ("root/rel"). The root is a host setting,
    // "C:/QoKivo" unless the host sets another.
    static std::string FullKivoFilePathname(const std::string& relative, eKivoFilePaths kind);
    static void SetKivoRootDirectory(const std::string& root);

    // Copy into a handle, resizing it; false when memory runs out or the handle is null. Handles that
    // StringToVexa made are released with DisposeVexa.
    static bool StringToVexa(const std::string& text, LStr** handle);
    static bool StringToVexa(const std::vector<std::string>& texts, LStrArray** handle);
    // Read a handle back (a null handle or null block reads as empty).
    static std::string VexaToString(LStr* const* handle);
    static std::vector<std::string> VexaToStrings(LStrArray* const* handle);
    // The same texts where the handle holds them, without a copy: valid until the handle changes.
    static std::string_view VexaText(LStr* const* handle);
    static int32_t VexaCount(LStrArray* const* handle);
    static std::string_view VexaText(LStrArray* const* handle, int32_t index);  // index below VexaCount
    static void DisposeVexa(LStr** handle);
    static void DisposeVexa(LStrArray** handle);
};

class QOKIVO_CLASSES_API CQOKivoLocalization {
public:
    // The description of a status code from the host's table; false when the table has none.
    static bool LookupStatusDescriptor(long status, const std::string& context, std::string& description);
    static void SetStatusDescriptor(long status, const std::string& description);
    static void ClearStatusDescriptors();
};

namespace nQoKivoLog210 {

class QOKIVO_CLASSES_API IQoKivoListCtrl {
public:
    // The call whose property pages are open on the calling thread, or null.
    static IQoKivoCall* GetCurrentPropertyCall();
    static void SetCurrentPropertyCall(IQoKivoCall* call);
};

}  // namespace nQoKivoLog210
