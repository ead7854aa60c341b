// Where the attribute database library itself was loaded from.
#pragma once

#include <string>

namespace qostdbu {

// The full path of this library's own file; empty when the system does not say.
std::string OwnLibraryPath();

}  // namespace qostdbu
