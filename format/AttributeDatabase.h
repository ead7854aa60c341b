// The binding to the driver's attribute database library, qostdbu, and its two entry points.
#pragma once

#include <cstdint>

#include "compat/Win32Api.h"

// Both entry points: four 32-bit integers, the UTF-16 name buffer and the address of its capacity in code
// units; status 0 means the buffer holds a NUL-terminated name.
typedef int32_t (*tAttributeDatabaseEntry)(int32_t, int32_t, int32_t, int32_t, char16_t* name,
                                          int32_t* capacity);

class CAttributeDatabase {
public:
    CAttributeDatabase() = default;
    ~CAttributeDatabase();  // releases the library when bound
    CAttributeDatabase(const CAttributeDatabase&) = delete;
    CAttributeDatabase& operator=(const CAttributeDatabase&) = delete;

    // Loads qostdbu and both entry points, all or nothing; true when bound. A bound binding loads nothing.
    bool Bind();

    bool IsBound() const { return bound; }
    HMODULE Library() const { return library; }
    tAttributeDatabaseEntry AttributeNameEntry() const { return getAttributeName; }  // "getAttributeNameForIDNative"
    tAttributeDatabaseEntry EnumStringEntry() const { return getEnumString; }        // "getEnumStringForValueNative"

private:
    bool bound = false;
    HMODULE library = nullptr;
    tAttributeDatabaseEntry getAttributeName = nullptr;
    tAttributeDatabaseEntry getEnumString = nullptr;
};
