// Loading a library from a file, as the host loads its plug-ins, with the system's reason when it fails.
#pragma once

#include <string>

namespace kivo::viewer {

// How a library's own dependencies are found when it is loaded from a file.
enum class eDependencies {
    kProgramSearch,  // the program's search (its directory first on Windows), as a host loads a plug-in
    kBesideLibrary   // the library's own directory first, then the program's search (Windows only)
};

// A library loaded from the file at path (never searched for by name: "name.dll" is a file in the current
// directory). Null when it cannot be loaded, with reason set to one line of the system's own reason
// (dlerror's text; on Windows the text of the error, and which of a missing file, a directory or a
// missing dependency it was).
void* LoadLibraryFile(const std::string& path, eDependencies dependencies, std::string& reason);

void FreeLibraryFile(void* library);

// The address of an exported name, or null.
void* LibrarySymbol(void* library, const char* name);

// The file that the loaded library came from, as the system names it ("" when unknown).
std::string LibraryFilePath(void* library);

// The library of this bare name ("qostdbu") that the process has loaded already, as the system's loader
// matches a later load by that name: on Windows a module of that file name, natively a library of the
// soname libNAME.so. Loads nothing; null when there is none, else a reference to hand back with
// FreeLibraryFile.
void* LoadedLibrary(const char* bareName);

}  // namespace kivo::viewer
