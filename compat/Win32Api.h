// The few Win32 calls the plug-in and its support library make: the system's own on Windows, and on other
// systems the project's compatibility layer (libkivocompat), which stands in for Kernel32 and Ole32.
#pragma once

#if defined(_WIN32)

#include <windows.h>
#include <objbase.h>

#else

#include <cstddef>
#include <cstdint>

#define KIVO_COMPAT_API __attribute__((visibility("default")))

typedef int BOOL;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int32_t LONG;
typedef void* HMODULE;
typedef HMODULE HINSTANCE;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef void* HLOCAL;
typedef char CHAR;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef const char* LPCCH;
typedef char16_t WCHAR;   // UTF-16 code units, as on Windows
typedef const WCHAR* LPCWCH;
typedef WCHAR* LPWSTR;
typedef BOOL* LPBOOL;
typedef size_t SIZE_T;
typedef long (*FARPROC)();

#define TRUE 1
#define FALSE 0
#define WINAPI

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

#define CP_ACP 0

#define WC_NO_BEST_FIT_CHARS 0x00000400

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_INVALID_FLAGS 1004
#define ERROR_NO_UNICODE_TRANSLATION 1113
#define ERROR_MR_MID_NOT_FOUND 317

extern "C" {

// Libraries. A name with a '/' is loaded as the path it is; a bare name N loads libN.so through the
// dynamic loader's own search, which never includes the current directory.
KIVO_COMPAT_API HMODULE LoadLibraryA(LPCSTR name);
KIVO_COMPAT_API FARPROC GetProcAddress(HMODULE module, LPCSTR name);
KIVO_COMPAT_API BOOL FreeLibrary(HMODULE module);
// The handle of a library that is already loaded, without loading it or taking a reference; null if none.
KIVO_COMPAT_API HMODULE GetModuleHandleA(LPCSTR name);

// The COM task allocator, over malloc, realloc and free.
KIVO_COMPAT_API LPVOID CoTaskMemAlloc(SIZE_T size);
KIVO_COMPAT_API LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
KIVO_COMPAT_API void CoTaskMemFree(LPVOID block);

// The calling thread's last error.
KIVO_COMPAT_API DWORD GetLastError(void);
KIVO_COMPAT_API void SetLastError(DWORD error);

// The layer's system ANSI code page, which CP_ACP stands for in both conversions: as Wine chooses it from
// the locale, 932 for a Japanese LC_ALL and 1252 for any other.
KIVO_COMPAT_API UINT GetACP(void);
// UTF-16 to a code page: CP_ACP, 1252, 20127 and 932. Without flags a character that the code page lacks
// may become a look-alike ("best fit", as the system does); WC_NO_BEST_FIT_CHARS keeps only the characters
// that convert back to themselves, and gives the default character for every other one.
KIVO_COMPAT_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideCount, LPSTR narrow,
                                        int narrowSize, LPCCH defaultChar, LPBOOL usedDefaultChar);
// A code page to UTF-16: CP_ACP, 1252, 20127 and 932, no flags; bytes that stand for no character convert
// as the system converts them.
KIVO_COMPAT_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH narrow, int narrowCount, LPWSTR wide,
                                        int wideSize);

// System messages for Win32 error numbers; only FORMAT_MESSAGE_ALLOCATE_BUFFER | FROM_SYSTEM |
// IGNORE_INSERTS is offered. buffer is then an LPSTR* that receives a LocalAlloc'd text.
KIVO_COMPAT_API DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId,
                                     LPSTR buffer, DWORD size, void* arguments);
KIVO_COMPAT_API HLOCAL LocalFree(HLOCAL block);

}  // extern "C"

#endif
