// Loading a library from a file, with the system's reason when it fails.
#include "viewer/load/LibraryLoader.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>

#include "viewer/FileNames.h"
#else
#include <dlfcn.h>
#include <link.h>
#endif

namespace kivo::viewer {

#if defined(_WIN32)

namespace {

// The system's text of an error in UTF-8, on one line; "%1" stands for the file.
std::string SystemMessage(DWORD error, const std::string& file) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::string message = length != 0 && text != nullptr ? Utf8Text(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    for (char& c : message) {
        if (c == '\r' || c == '\n') c = ' ';
    }
    while (!message.empty() && message.back() == ' ') message.pop_back();
    const std::size_t insert = message.find("%1");
    if (insert != std::string::npos) message.replace(insert, 2, file);
    if (message.empty()) message = "system error " + std::to_string(error);
    return message;
}

// The full path of a file, for the loader: a relative path is the current directory's, never searched for.
std::wstring FullPath(const std::string& path) {
    const std::wstring wide = WideText(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0) return wide;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, &full[0], nullptr);
    if (length == 0 || length >= size) return wide;
    full.resize(length);
    return full;
}

}  // namespace

void* LoadLibraryFile(const std::string& path, eDependencies dependencies, std::string& reason) {
    if (path.empty()) {
        reason = "no file named";
        return nullptr;
    }
    const std::wstring full = FullPath(path);
    // The loader answers "module not found" alike for a missing file, a directory and a missing dependency.
    const DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        reason = SystemMessage(GetLastError(), path);
        return nullptr;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "it is a directory, not a library";
        return nullptr;
    }
    const DWORD flags = dependencies == eDependencies::kBesideLibrary ? LOAD_WITH_ALTERED_SEARCH_PATH : 0;
    HMODULE module = LoadLibraryExW(full.c_str(), nullptr, flags);
    if (module == nullptr) {
        const DWORD error = GetLastError();
        reason = SystemMessage(error, path);
        if (error == ERROR_MOD_NOT_FOUND) reason += " (the file is there: a library that it needs is missing)";
    }
    return module;
}

void FreeLibraryFile(void* library) {
    if (library != nullptr) FreeLibrary(static_cast<HMODULE>(library));
}

void* LibrarySymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string LibraryFilePath(void* library) {
    std::vector<wchar_t> buffer(32768);  // the longest path the system has
    const DWORD length =
        GetModuleFileNameW(static_cast<HMODULE>(library), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return std::string();
    return Utf8Text(buffer.data(), length);
}

void* LoadedLibrary(const char* bareName) {
    HMODULE module = nullptr;
    // Without the flag that leaves the count unchanged, the module is held until FreeLibraryFile.
    if (!GetModuleHandleExW(0, WideText(std::string(bareName) + ".dll").c_str(), &module)) return nullptr;
    return module;
}

#else

void* LoadLibraryFile(const std::string& path, eDependencies, std::string& reason) {
    if (path.empty()) {
        reason = "no file named";
        return nullptr;
    }
    // A name without a '/' would be searched for: it is a file in the current directory.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* error = dlerror();
        reason = error != nullptr ? error : "unknown error";
        // dlerror names the file first when the fault is the file's own; the message names it already.
        if (reason.compare(0, file.size() + 2, file + ": ") == 0) reason.erase(0, file.size() + 2);
    }
    return library;
}

void FreeLibraryFile(void* library) {
    if (library != nullptr) dlclose(library);
}

void* LibrarySymbol(void* library, const char* name) { return dlsym(library, name); }

std::string LibraryFilePath(void* library) {
    link_map* map = nullptr;
    if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
        return std::string();
    return map->l_name;
}

void* LoadedLibrary(const char* bareName) {
    return dlopen(("lib" + std::string(bareName) + ".so").c_str(), RTLD_NOW | RTLD_NOLOAD);
}

#endif

}  // namespace kivo::viewer
