// Where the attribute database library itself was loaded from, and its table's file. Paths are UTF-8: on
// Windows they come from and go to the wide calls, so that a folder may have letters that the ANSI code
// page lacks.
#include "standin/qostdbu/ModulePath.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace qostdbu {
namespace {

#if defined(_WIN32)
// The first call only measures and the second fills. The length is passed in, so neither the count
// nor the result includes a terminating zero. Empty input or a failed conversion gives an empty
// string.
std::string Utf8(const wchar_t* wide, int units) {
    if (units <= 0) return std::string();
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string text(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, units, &text[0], bytes, nullptr, nullptr);
    return text;
}

// The reverse of Utf8(), with the same measuring and filling. Text that cannot be converted also
// ends up empty, so callers cannot tell it from empty input.
std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int bytes = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), bytes, &wide[0], units);
    return wide;
}
#endif

}  // namespace

std::string OwnLibraryPath() {
#if defined(_WIN32)
    HMODULE module = nullptr;
    // The function's own address identifies the module, whatever file name it was loaded under.
    // The unchanged reference count matters because nothing here frees the handle; a counted one
    // would keep the library loaded.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&OwnLibraryPath), &module))
        return std::string();
    std::vector<wchar_t> path(32768);  // the longest path the system has
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the path was cut off, so it is refused rather than
    // returned incomplete.
    if (length == 0 || length >= path.size()) return std::string();
    return Utf8(path.data(), static_cast<int>(length));
#else
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&OwnLibraryPath), &info) == 0 || info.dli_fname == nullptr)
        return std::string();
    return info.dli_fname;
#endif
}

std::string EnvironmentValue(const char* name) {
#if defined(_WIN32)
    const wchar_t* value = _wgetenv(Wide(name).c_str());
    // A variable that is set but empty gives the same result as one that is not set.
    return value == nullptr ? std::string() : Utf8(value, static_cast<int>(wcslen(value)));
#else
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
#endif
}

bool ReadWholeFile(const std::string& path, std::string& text) {
#if defined(_WIN32)
    std::FILE* file = _wfopen(Wide(path).c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return false;
    // Cleared only after the file is open: a failed open leaves the caller's text as it was, while
    // a failed read leaves the part already read.
    text.clear();
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    // fread returns 0 both at the end and on an error, so the stream is asked which it was before
    // it is closed.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace qostdbu
