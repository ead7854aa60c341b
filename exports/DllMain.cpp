// The library's entry function: it builds nothing and only declines thread notifications.
#include "compat/Win32Api.h"

#if defined(_WIN32)

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

#else

namespace {
// The shared object's counterpart of process attach; there are no thread notifications to decline, but
// the call keeps the two builds alike.
__attribute__((constructor)) void OnProcessAttach() { DisableThreadLibraryCalls(nullptr); }
}  // namespace

#endif
