// Where the viewer's own parts lie relative to the program: beside it, or in an installed prefix's layout.
#include "viewer/load/ViewerTree.h"

#include "viewer/FileNames.h"
#include "viewer/load/PluginLoader.h"

namespace kivo::viewer {
namespace {

constexpr const char kInstalledLibraries[] = "lib/qokivodaq/";
constexpr const char kInstalledData[] = "share/qokivodaq/";

// The folder above directory, which ends with its separator ("" at the root).
std::string ParentDirectory(const std::string& directory) {
    if (directory.size() < 2) return std::string();
    const std::size_t slash = directory.find_last_of("\\/", directory.size() - 2);
    return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

}  // namespace

#if defined(_WIN32)
const char kPluginFileName[] = "QoKivoDaq.dll";
#else
const char kPluginFileName[] = "libQoKivoDaq.so";
#endif

tViewerTree ViewerTree() {
    const std::string directory = ProgramDirectory();
    const tViewerTree beside{directory, directory};
    if (directory.empty() || IsFile(directory + kPluginFileName)) return beside;
    const std::string prefix = ParentDirectory(directory);
    // Without a plug-in in either place, the one beside the program is the one the messages name.
    if (prefix.empty() || !IsFile(prefix + kInstalledLibraries + kPluginFileName)) return beside;
    return tViewerTree{prefix + kInstalledLibraries, prefix + kInstalledData};
}

}  // namespace kivo::viewer
