// Loading a library by its bare name through the system's search, without the current directory.
#include "format/SystemLibrarySearch.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// The rules hold for narrow and wide text alike: every character they look at is ASCII.
#if defined(_WIN32)
bool IsSeparator(unsigned c) { return c == ';'; }

// Only absolute directories: "C:\dir", "\\server\share" or a root-relative "\dir" ("/dir" as Wine gives
// Unix paths). A relative PATH entry such as "." would lead back to the current directory.
template <typename tText>
bool IsAbsoluteDirectory(const tText& dir) {
    const auto at = [&dir](std::size_t i) { return static_cast<unsigned>(dir[i]); };
    if (dir.size() >= 3 && at(0) < 0x80 && std::isalpha(static_cast<int>(at(0))) && at(1) == ':' &&
        (at(2) == '\\' || at(2) == '/'))
        return true;
    return !dir.empty() && (at(0) == '\\' || at(0) == '/');
}
#else
bool IsSeparator(unsigned c) { return c == ':' || c == ';'; }  // the loader's two separators

template <typename tText>
bool IsAbsoluteDirectory(const tText& dir) {
    return !dir.empty() && static_cast<unsigned>(dir[0]) == '/';
}
#endif

template <typename tText>
std::vector<tText> Directories(const tText& pathValue) {
    std::vector<tText> dirs;
    std::size_t start = 0;
    while (start <= pathValue.size()) {
        std::size_t end = start;
        while (end < pathValue.size() && !IsSeparator(static_cast<unsigned>(pathValue[end]))) ++end;
        tText dir = pathValue.substr(start, end - start);
        start = end + 1;
        if (IsAbsoluteDirectory(dir)) dirs.push_back(std::move(dir));
    }
    return dirs;
}

}  // namespace

std::vector<std::string> SearchDirectories(const std::string& pathValue) { return Directories(pathValue); }

#if defined(_WIN32)
std::vector<std::wstring> SearchDirectories(const std::wstring& pathValue) { return Directories(pathValue); }
#endif

#if defined(_WIN32)

namespace {

HMODULE LoadFromPath(const std::wstring& file) {
    // The DLL's own dependencies come from its directory and the default ones, never the current one.
    return LoadLibraryExW(file.c_str(), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

// PATH and its folders through the wide calls: the ANSI ones give '?' for every letter of a folder's name
// that the ANSI code page lacks, and such a folder would never be found.
HMODULE SearchPathDirectories(const std::string& file) {
    const DWORD length = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (length == 0) return nullptr;
    std::wstring path(length, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", &path[0], length));
    const std::wstring wideFile(file.begin(), file.end());  // "qostdbu.dll": ASCII
    for (std::wstring dir : SearchDirectories(path)) {
        if (dir.back() != L'\\' && dir.back() != L'/') dir += L'\\';
        const std::wstring candidate = dir + wideFile;
        if (GetFileAttributesW(candidate.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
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
