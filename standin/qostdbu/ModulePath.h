// Where the attribute database library itself was loaded from, and its table's file, by UTF-8 paths.
#pragma once

#include <string>

namespace qostdbu {

// The full path of this library's own file, in UTF-8; empty when the system does not say.
std::string OwnLibraryPath();

// The value of an environment variable in UTF-8; empty when it is not set.
std::string EnvironmentValue(const char* name);

// Reads the whole file at a UTF-8 path; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& text);

}  // namespace qostdbu
