// The layer's system ANSI code page, the one that CP_ACP stands for in both directions of conversion.
#include <cstdlib>
#include <cstring>

#include "compat/Win32Api.h"

// From the locale the process starts with, as Wine chooses it: Japanese (Shift-JIS, 932) for a Japanese
// LC_ALL, Western European (1252) for any other.
extern "C" UINT GetACP(void) {
    static const UINT codePage = [] {
        const char* locale = std::getenv("LC_ALL");
        return locale != nullptr && std::strncmp(locale, "ja_JP", 5) == 0 ? 932u : 1252u;
    }();
    return codePage;
}
