// Loading libraries by name, over the dynamic loader.
#include <dlfcn.h>

#include <cstring>
#include <string>

#include "compat/Win32Api.h"

namespace {

// A bare name N stands for libN.so, found by the loader's own search (LD_LIBRARY_PATH, the caller's run
// path, the system directories); an empty or relative entry of LD_LIBRARY_PATH leads it to the current
// directory, as the current directory on PATH does on Windows. A name with a '/' is a path.
std::string LoaderName(const char* name) {
    if (std::strchr(name, '/') != nullptr) return name;
    std::string file = "lib";
    file += name;
    const std::size_t length = file.size();
    if (length < 3 || file.compare(length - 3, 3, ".so") != 0) file += ".so";
    return file;
}

}  // namespace

extern "C" HMODULE LoadLibraryA(LPCSTR name) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    void* module = dlopen(LoaderName(name).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) SetLastError(ERROR_MOD_NOT_FOUND);
    return module;
}

extern "C" FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    if (module == nullptr || name == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    dlerror();
    void* symbol = dlsym(module, name);
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

extern "C" BOOL FreeLibrary(HMODULE module) {
    if (module == nullptr || dlclose(module) != 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

extern "C" HMODULE GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) return dlopen(nullptr, RTLD_NOW);
    void* module = dlopen(LoaderName(name).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    dlclose(module);  // RTLD_NOLOAD took a reference; the handle stays valid while the library is loaded
    return module;
}
