// The attribute database that the viewer loads for the plug-in, and the check of the sample database's table.
#include "viewer/DatabasePreload.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "standin/qostdbu/AttributeTable.h"
#include "viewer/FileNames.h"
#include "viewer/LibraryLoader.h"
#include "viewer/PluginLoader.h"

namespace kivo::viewer {
namespace {

#if defined(_WIN32)
// Loads the attribute database library for as long as a DatabasePreload lives, and checks the
// table file that the sample database reads. SampleDatabasePath gives a path fit for the
// constructor, which throws DatabaseError when loading fails; the destructor gives the library
// back. DatabaseLoaded asks by library name, not through a DatabasePreload. CheckAttributeTable
// stands apart and throws TableError with the path and the reason.
constexpr const char kDatabaseFile[] = "qostdbu.dll";
#else
constexpr const char kDatabaseFile[] = "libqostdbu.so";
#endif

}  // namespace

std::string SampleDatabasePath() {
    const std::string directory = ProgramDirectory();
    if (directory.empty()) return std::string();
    const std::string path = directory + "qostdbu/sample/" + kDatabaseFile;
    // Empty when the file is not there, which the constructor below takes as nothing to load.
    return IsFile(path) ? path : std::string();
}

DatabasePreload::DatabasePreload(const std::string& path) {
    if (path.empty() || path == "system") return;
    std::string reason;
    // Its own dependencies may lie beside it, as on a host installation.
    library = LoadLibraryFile(path, eDependencies::kBesideLibrary, reason);
    if (library == nullptr) throw DatabaseError("cannot load the attribute database " + path + ": " + reason);
}

DatabasePreload::~DatabasePreload() { FreeLibraryFile(library); }

bool DatabaseLoaded() { return IsLibraryLoaded("qostdbu"); }

std::string NoDatabaseWarning() {
    return "no attribute database (qostdbu) was found: attributes and their values show as numbers; name "
           "one with --database PATH";
}

void CheckAttributeTable(const std::string& path) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) throw TableError(path + ": cannot open: " + std::strerror(errno));
    std::string text;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    // fread gives 0 at the end of the file and on a failure alike; ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    // Kept before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) throw TableError(path + ": cannot read: " + std::strerror(error));
    const std::string fault = qostdbu::TableFault(text);
    if (!fault.empty()) throw TableError(path + ": " + fault);
}

}  // namespace kivo::viewer
