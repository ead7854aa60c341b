// Loads a build of the attribute database by its path and reaches its entry points, as a test sees them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "compat/Win32Api.h"

typedef int32_t (*tDatabaseEntry)(int32_t, int32_t, int32_t, int32_t, char16_t*, int32_t*);

// The library's own statuses are not part of what callers rely on: 0 is success, anything else is not.
class QostdbuLibrary {
public:
    explicit QostdbuLibrary(const char* path) : module(LoadLibraryA(path)) {}
    ~QostdbuLibrary() {
        if (module != nullptr) FreeLibrary(module);
    }
    QostdbuLibrary(const QostdbuLibrary&) = delete;
    QostdbuLibrary& operator=(const QostdbuLibrary&) = delete;

    HMODULE Module() const { return module; }

    template <typename Function>
    Function Entry(const char* name) const {
        if (module == nullptr) return nullptr;
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }

    tDatabaseEntry AttributeName() const { return Entry<tDatabaseEntry>("getAttributeNameForIDNative"); }
    tDatabaseEntry EnumString() const { return Entry<tDatabaseEntry>("getEnumStringForValueNative"); }

private:
    HMODULE module;
};

// A name buffer filled with a mark, so that a test sees whether anything was written.
struct tNameBuffer {
    char16_t units[128];
    int32_t capacity = 128;
    tNameBuffer() {
        for (char16_t& unit : units) unit = u'#';
    }
    std::u16string Text() const { return std::u16string(units); }
    bool Untouched() const {
        for (char16_t unit : units)
            if (unit != u'#') return false;
        return true;
    }
};

inline std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }
