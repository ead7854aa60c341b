// The binding to the attribute database library: loaded whole or not at all, released at the end.
#include "format/AttributeDatabase.h"

#include "format/AttributeDatabaseEntries.h"
#include "format/SystemLibrarySearch.h"

bool CAttributeDatabase::Bind() {
    if (bound) return true;
    library = LoadSystemLibrary(kAttributeDatabaseName);
    if (library == nullptr) return false;
    getAttributeName = reinterpret_cast<tAttributeDatabaseEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, kAttributeNameEntryName)));
    getEnumString = reinterpret_cast<tAttributeDatabaseEntry>(
        reinterpret_cast<void*>(GetProcAddress(library, kEnumStringEntryName)));
    if (getAttributeName != nullptr && getEnumString != nullptr) {
        bound = true;
        return true;
    }
    // A database with only one of the two entry points is of no use: it is not kept.
    FreeLibrary(library);
    library = nullptr;
    getAttributeName = nullptr;
    getEnumString = nullptr;
    return false;
}

CAttributeDatabase::~CAttributeDatabase() {
    if (bound) {
        FreeLibrary(library);
        library = nullptr;
    }
}
