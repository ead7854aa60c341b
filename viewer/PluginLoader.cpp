// Loading the format plug-in by path, as the host does.
#include "viewer/PluginLoader.h"

#include "compat/Win32Api.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace kivo::viewer {
namespace {

// Opens a plug-in library by path, resolves its six entry points, and builds the default plug-in
// path from the directory of the running program. The Plugin constructor loads the module and
// fills entries through Entry, which throws PluginError on the first missing name, so a Plugin
// that exists has all six resolved. The destructor releases the module, so no entry may be called
// after the Plugin is gone.
template <typename T>
T Entry(HMODULE module, const std::string& path, const char* name) {
    FARPROC address = GetProcAddress(module, name);
    if (address == nullptr) throw PluginError("plug-in " + path + " has no entry point " + name);
    // The cast only reinterprets the address: nothing checks that the export really has the
    // signature T.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(address));
}

}  // namespace

Plugin::Plugin(const std::string& path) {
    HMODULE loaded = LoadLibraryA(path.c_str());
    if (loaded == nullptr) {
        throw PluginError("cannot load plug-in " + path + " (error " + std::to_string(GetLastError()) + ")");
    }
    module = loaded;
    try {
        entries.newCall = Entry<tKivoNewCall>(loaded, path, "KivoNewCall");
        entries.inputParamData = Entry<tGetParamData>(loaded, path, "Daq_Input_GetParamData");
        entries.outputParamData = Entry<tGetParamData>(loaded, path, "Daq_Output_GetParamData");
        entries.outputRetvalData = Entry<tGetRetvalData>(loaded, path, "Daq_Output_GetRetvalData");
        entries.bufferData = Entry<tGetBufferData>(loaded, path, "Daq_Buffer_GetBufferData");
        entries.bufferParamData = Entry<tGetBufferParamData>(loaded, path, "Daq_Buffer_GetParamData");
    } catch (...) {
        // A constructor that throws gets no destructor call, so the module has to be released
        // here.
        FreeLibrary(loaded);
        throw;
    }
}

Plugin::~Plugin() { FreeLibrary(static_cast<HMODULE>(module)); }

std::string ProgramDirectory() {
    std::string path;
#if defined(_WIN32)
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return std::string();
    path.assign(buffer, length);
    const std::size_t slash = path.find_last_of("\\/");
#else
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path without an error, so a completely filled
    // buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::string();
    path.assign(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
#endif
    if (slash == std::string::npos) return std::string();
    // The slash is kept so that a file name can be appended directly: "/opt/kivo/viewer" gives
    // "/opt/kivo/".
    return path.substr(0, slash + 1);
}

std::string DefaultPluginPath() {
#if defined(_WIN32)
    return ProgramDirectory() + "QoKivoDaq.dll";
#else
    return ProgramDirectory() + "libQoKivoDaq.so";
#endif
}

}  // namespace kivo::viewer
