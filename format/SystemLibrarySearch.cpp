// Loading a library by its bare name through the system's search, without the current directory.
#include "format/SystemLibrarySearch.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

#if defined(_WIN32)
constexpr const char kSeparators[] = ";";

// Only absolute directories: "C:\dir", "\\server\share" or a root-relative "\dir" ("/dir" as Wine gives
// Unix paths). A relative PATH entry such as "." would lead back to the current directory.
bool IsAbsoluteDirectory(const std::string& dir) {
    if (dir.size() >= 3 && std::isalpha(static_cast<unsigned char>(dir[0])) && dir[1] == ':' &&
        (dir[2] == '\\' || dir[2] == '/'))
        return true;
    return !dir.empty() && (dir[0] == '\\' || dir[0] == '/');
}
#else
constexpr const char kSeparators[] = ":;";  // the loader's two separators

bool IsAbsoluteDirectory(const std::string& dir) { return !dir.empty() && dir[0] == '/'; }
#endif

}  // namespace

std::vector<std::string> SearchDirectories(const std::string& pathValue) {
    std::vector<std::string> dirs;
    std::size_t start = 0;
    while (start <= pathValue.size()) {
        std::size_t end = pathValue.find_first_of(kSeparators, start);
        if (end == std::string::npos) end = pathValue.size();
        std::string dir = pathValue.substr(start, end - start);
        start = end + 1;
        if (IsAbsoluteDirectory(dir)) dirs.push_back(std::move(dir));
    }
    return dirs;
}

#if defined(_WIN32)

namespace {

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
    for (std::string dir : SearchDirectories(path)) {
        if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
        const std::string candidate = dir + file;
        if (GetFileAttributesA(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
        if (HMODULE module = LoadFromPath(candidate)) return module;
    }
    return nullptr;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* bareName) {
    // A module of that name that the process has loaded already, by whatever path, is the one in use;
    // the handle is counted as a load's would be.
    const std::string file = std::string(bareName) + ".dll";
    HMODULE loaded = nullptr;
    if (GetModuleHandleExA(0, file.c_str(), &loaded) && loaded != nullptr) return loaded;
    // The application's directory, System32 and the directories the host added, in the system's order.
    if (HMODULE module = LoadLibraryExA(bareName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS)) return module;
    return SearchPathDirectories(file);
}

#else

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The directories the dynamic loader searches by default, after LD_LIBRARY_PATH.
const char* const kSystemDirectories[] = {
#if defined(KIVO_LIBRARY_ARCHITECTURE)
    "/lib/" KIVO_LIBRARY_ARCHITECTURE,
    "/usr/lib/" KIVO_LIBRARY_ARCHITECTURE,
#endif
    "/lib",
    "/usr/lib",
};

HMODULE LoadFromDirectory(std::string dir, const std::string& file) {
    if (dir.back() != '/') dir += '/';
    const std::string candidate = dir + file;
    if (access(candidate.c_str(), F_OK) != 0) return nullptr;
    return dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
}

// The absolute entries of LD_LIBRARY_PATH, in order. The loader would also follow an empty entry or a
// relative one such as "." from the current directory, which is why it is not asked to search itself.
HMODULE SearchLibraryPath(const std::string& file) {
    const char* value = std::getenv("LD_LIBRARY_PATH");
    if (value == nullptr) return nullptr;
    for (const std::string& dir : SearchDirectories(value)) {
        if (HMODULE module = LoadFromDirectory(dir, file)) return module;
    }
    return nullptr;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* bareName) {
    const std::string file = std::string("lib") + bareName + ".so";
    // A library of that name that the process has loaded already, by whatever path, is the one in use;
    // RTLD_NOLOAD never loads, and takes a reference as a load would.
    if (HMODULE module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD)) return module;
    if (HMODULE module = SearchLibraryPath(file)) return module;
    for (const char* dir : kSystemDirectories) {
        if (HMODULE module = LoadFromDirectory(dir, file)) return module;
    }
    return nullptr;
}

#endif
