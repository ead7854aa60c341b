// The attribute database that the viewer loads for the plug-in, and the check of the sample database's table.
#include "viewer/load/DatabasePreload.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "format/AttributeDatabaseEntries.h"
#include "standin/qostdbu/AttributeTable.h"
#include "standin/qostdbu/EntryPoints.h"
#include "viewer/FileNames.h"
#include "viewer/load/LibraryLoader.h"
#include "viewer/load/ViewerTree.h"

namespace kivo::viewer {
namespace {

// The sample database's file in the viewer's tree, named as the system's search names the database.
#if defined(_WIN32)
const std::string kDatabaseFile = std::string(kAttributeDatabaseName) + ".dll";
#else
const std::string kDatabaseFile = "lib" + std::string(kAttributeDatabaseName) + ".so";
#endif

}  // namespace

std::string SampleDatabasePath() {
    const std::string directory = ViewerTree().libraries;
    if (directory.empty()) return std::string();
    const std::string path = directory + "qostdbu/sample/" + kDatabaseFile;
    return IsFile(path) ? path : std::string();
}

DatabasePreload::DatabasePreload(const std::string& path) {
    if (path.empty() || path == "system") return;
    std::string reason;
    // Its own dependencies may lie beside it, as on a host installation.
    library = LoadLibraryFile(path, eDependencies::kBesideLibrary, reason);
    if (library == nullptr) throw DatabaseError("cannot load the attribute database " + path + ": " + reason);
    // The plug-in would pass over a library without both entry points and show numbers without a word.
    for (const char* entry : {kAttributeNameEntryName, kEnumStringEntryName}) {
        if (LibrarySymbol(library, entry) != nullptr) continue;
        FreeLibraryFile(library);
        library = nullptr;
        throw DatabaseError("attribute database " + path + " has no entry point " + entry +
                            ": it is not an attribute database");
    }
}

DatabasePreload::~DatabasePreload() { FreeLibraryFile(library); }

tLoadedDatabase LoadedDatabase() {
    tLoadedDatabase found;
    void* module = LoadedLibrary(kAttributeDatabaseName);
    if (module == nullptr) return found;
    found.loaded = true;
    found.file = LibraryFilePath(module);
    found.answersFromTable = LibrarySymbol(module, kTableReaderMarkName) != nullptr;
    FreeLibraryFile(module);
    return found;
}

std::string DatabaseWarning(const std::string& table) {
    const tLoadedDatabase loaded = LoadedDatabase();
    if (loaded.loaded) {
        if (loaded.answersFromTable || table.empty()) return std::string();
        return "the attribute table " + table + " was not read: the attribute database " + loaded.file +
               " reads no table (only the sample database does)";
    }
    return "no attribute database (" + std::string(kAttributeDatabaseName) + ") was found: attributes and their values show as numbers" +
           (table.empty() ? std::string() : ", and the attribute table " + table + " was not read") +
           "; name one with --database PATH";
}

void CheckAttributeTable(const std::string& path) {
    std::string text;
    switch (ReadWholeFile(path, text)) {
        case eReadFile::kCannotOpen: throw TableError(path + ": cannot open: " + std::strerror(errno));
        case eReadFile::kCannotRead: throw TableError(path + ": cannot read: " + std::strerror(errno));
        case eReadFile::kRead: break;
    }
    const std::string fault = qostdbu::TableFault(text);
    if (!fault.empty()) throw TableError(path + ": " + fault);
}

}  // namespace kivo::viewer
