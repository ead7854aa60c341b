// The trace's bytes from an open file or standard input, as they arrive.
#pragma once

#include <cstdio>

#include "viewer/input/TraceReader.h"

namespace kivo::viewer {

// The input of ReadTrace from an open file (standard input too), read as it arrives. Throws TraceError
// when the file cannot be read.
tTraceInput FileInput(std::FILE* file);

}  // namespace kivo::viewer
