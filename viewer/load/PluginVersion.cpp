// The version of a plug-in, from the mark in its file.
#include "viewer/load/PluginVersion.h"

#include <cstdio>
#include <cstring>

#include "KivoVersion.h"
#include "viewer/FileNames.h"
#include "viewer/load/LibraryLoader.h"
#include "viewer/load/PluginLoader.h"

namespace kivo::viewer {
namespace {

// The mark's start, split so that this program's own file holds no mark.
constexpr const char kMarkPrefix[] = "@(#)";
constexpr const char kProduct[] = "QoKivoDaq ";
constexpr std::size_t kLongestVersion = 64;

// The file that the loaded library came from; the path it was loaded by when the system does not say.
std::string LoadedFile(void* library, const std::string& path) {
    const std::string file = LibraryFilePath(library);
    return file.empty() ? path : file;
}

}  // namespace

std::string VersionMark(const std::string& file) {
    std::string content;
    if (ReadWholeFile(file, content) != eReadFile::kRead) return std::string();
    const std::string needle = std::string(kMarkPrefix) + kProduct;
    const std::size_t at = content.find(needle);
    if (at == std::string::npos) return std::string();
    std::string mark;
    for (std::size_t i = at + std::strlen(kMarkPrefix); i < content.size() && content[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(content[i]);
        if (c < 0x20 || c > 0x7E || mark.size() > kLongestVersion) return std::string();
        mark += static_cast<char>(c);
    }
    return mark;
}

std::string VersionText(const std::string& pluginPath) {
    std::string reason;
    void* library = LoadLibraryFile(pluginPath, eDependencies::kProgramSearch, reason);
    if (library == nullptr) throw PluginError("cannot load plug-in " + pluginPath + ": " + reason);
    const std::string file = LoadedFile(library, pluginPath);
    FreeLibraryFile(library);
    const std::string mark = VersionMark(file);
    return std::string("kivo-view ") + KIVO_VERSION_STRING + "\nplug-in " + file + ": " +
           (mark.empty() ? std::string("no version mark") : mark) + "\n";
}

}  // namespace kivo::viewer
