// Loading a library by its bare name through the system's search, without the current directory.
#pragma once

#include "compat/Win32Api.h"

// Loads the library with the bare name (no directory, no extension) from where the system would find it:
// on Windows the host's directory, the system directories and the directories on PATH; on other systems
// the dynamic loader's search. A copy in the current working directory is never loaded, since anyone who
// can write there could plant one. Null when there is none.
HMODULE LoadSystemLibrary(const char* bareName);
