// Loading the format plug-in by path, as the host does.
#include "viewer/load/PluginLoader.h"

#include "viewer/load/LibraryLoader.h"
#include "viewer/load/ViewerTree.h"

#if defined(_WIN32)
#include <windows.h>

#include <vector>

#include "viewer/FileNames.h"
#else
#include <unistd.h>
#endif

namespace kivo::viewer {
namespace {

// The cast to T is unchecked, so the caller must pair each name with its own function type. A
// missing name throws with the module still loaded, and freeing it is left to the caller.
template <typename T>
T Entry(void* module, const std::string& path, const char* name) {
    void* address = LibrarySymbol(module, name);
    if (address == nullptr) throw PluginError("plug-in " + path + " has no entry point " + name);
    return reinterpret_cast<T>(address);
}

}  // namespace

Plugin::Plugin(const std::string& path) {
    std::string reason;
    void* loaded = LoadLibraryFile(path, eDependencies::kProgramSearch, reason);
    if (loaded == nullptr) throw PluginError("cannot load plug-in " + path + ": " + reason);
    module = loaded;
    // A constructor that throws never gets its destructor run, so a missing entry point has to
    // release the library here or its reference would leak.
    try {
        entries.newCall = Entry<tKivoNewCall>(loaded, path, kKivoNewCallName);
        entries.inputParamData = Entry<tGetParamData>(loaded, path, kInputGetParamDataName);
        entries.outputParamData = Entry<tGetParamData>(loaded, path, kOutputGetParamDataName);
        entries.outputRetvalData = Entry<tGetRetvalData>(loaded, path, kOutputGetRetvalDataName);
        entries.bufferData = Entry<tGetBufferData>(loaded, path, kBufferGetBufferDataName);
        entries.bufferParamData = Entry<tGetBufferParamData>(loaded, path, kBufferGetParamDataName);
    } catch (...) {
        FreeLibraryFile(loaded);
        throw;
    }
}

// The pointers handed out through Entries() dangle once this drops the last reference.
Plugin::~Plugin() { FreeLibraryFile(module); }

std::string Plugin::FilePath() const { return LibraryFilePath(module); }

std::string ProgramDirectory() {
    std::string path;
#if defined(_WIN32)
    std::vector<wchar_t> buffer(32768);  // the longest path the system has
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path that does not fit is cut and reported as the full buffer size, so that length counts
    // as unknown.
    if (length == 0 || length >= buffer.size()) return std::string();
    path = Utf8Text(buffer.data(), length);
    const std::size_t slash = path.find_last_of("\\/");
#else
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts silently, so a completely filled buffer may hold a
    // partial path and is refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return std::string();
    path.assign(buffer, static_cast<std::size_t>(length));
    const std::size_t slash = path.find_last_of('/');
#endif
    if (slash == std::string::npos) return std::string();
    // The separator is kept: "/opt/kivo/view" has its last slash at 9, and the first 10 characters
    // give "/opt/kivo/".
    return path.substr(0, slash + 1);
}

// Nothing here tests that the file exists; a missing one shows up as a PluginError when Plugin
// loads it.
std::string DefaultPluginPath() { return ViewerTree().libraries + kPluginFileName; }

}  // namespace kivo::viewer
