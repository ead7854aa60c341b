// Loading a library by its bare name through the system's search, without the current directory.
#pragma once

#include <string>
#include <vector>

#include "compat/Win32Api.h"

// Loads the library with the bare name (no directory, no extension) from where the system would find it:
// a library of that name already loaded in the process first, then on Windows the host's directory, the
// system directories and the absolute directories on PATH; on other systems the absolute directories on
// LD_LIBRARY_PATH and the system's library directories (/lib, /usr/lib and their folders for the machine's
// architecture; the loader's cache is not read). A copy in the current working directory is never loaded,
// since anyone who can write there could plant one: relative and empty entries of either path are passed
// over. Null when there is none.
HMODULE LoadSystemLibrary(const char* bareName);

// The directories of a search path's value that the search above looks in, in order: on Windows PATH's
// ';'-separated entries that are absolute ("C:\dir", "\\server\share", or a root-relative "\dir" or "/dir",
// the form in which Wine gives Unix paths); elsewhere LD_LIBRARY_PATH's ':'- or ';'-separated entries that
// begin with '/'. An empty or relative entry would lead back to the current directory and is left out.
std::vector<std::string> SearchDirectories(const std::string& pathValue);
#if defined(_WIN32)
// The same for PATH's wide value, as the search reads it.
std::vector<std::wstring> SearchDirectories(const std::wstring& pathValue);
#endif
