// Where the tests find the built plug-in and how they look for a loaded qostdbu.
#pragma once

#include "compat/Win32Api.h"

namespace kivotest {

// The plug-in as a host loads it: by path. Tests run with bin/ as their working directory.
#if defined(_WIN32)
inline const char* const kPluginPath = ".\\QoKivoDaq.dll";
#else
inline const char* const kPluginPath = "./libQoKivoDaq.so";
#endif

// Whether some qostdbu is loaded in this process, without loading one.
inline bool DatabaseIsLoaded() { return GetModuleHandleA("qostdbu") != nullptr; }

}  // namespace kivotest
