// The DLL's entry function: it builds nothing and only declines thread notifications. A shared object has
// no such notifications and needs no entry function, so the native build leaves this file out.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}
