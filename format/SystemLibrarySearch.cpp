// Loading a library by its bare name through the system's search, without the current directory.
#include "format/SystemLibrarySearch.h"

#if defined(_WIN32)

#include <cctype>
#include <cstdlib>
#include <string>

namespace {

// Only absolute directories: "C:\dir", "\\server\share" or a root-relative "\dir" ("/dir" as Wine gives
// Unix paths). A relative PATH entry such as "." would lead back to the current directory.
bool IsAbsoluteDirectory(const std::string& dir) {
    if (dir.size() >= 3 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
        (dir[2] == '\\' || dir[2] == '/'))
        return true;
    return !dir.empty() && (dir[0] == '\\' || dir[0] == '/');
}

HMODULE LoadFromPath(const std::string& file) {
    // The DLL's own dependencies come from its directory and the default ones, never the current one.
    return LoadLibraryExA(file.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

HMODULE SearchPathDirectories(const std::string& file) {
    const DWORD length = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (length == 0) return nullptr;
    std::string path(length, '\0');
    path.resize(GetEnvironmentVariableA("PATH", &path[0], length));
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string dir = path.substr(start, end - start);
        start = end + 1;
        if (!IsAbsoluteDirectory(dir)) continue;
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        const std::string candidate = dir + file;
        if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (HMODULE module = LoadFromPath(candidate)) return module;
    }
    return nullptr;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* bareName) {
    // The application's directory, System32 and the directories the host added, in the system's order.
    if (HMODULE module = LoadLibraryExA(bareName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) return module;
    return SearchPathDirectories(std::string(bareName) + ".dll");
}

#else

HMODULE LoadSystemLibrary(const char* bareName) { return LoadLibraryA(bareName); }

#endif
