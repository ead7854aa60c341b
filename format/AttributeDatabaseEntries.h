// The attribute database's name and the names of its two entry points: the plug-in loads and binds them,
// the viewer checks a database it is given for them.
#pragma once

constexpr const char kAttributeDatabaseName[] = "qostdbu";  // the bare name the system's search looks for

constexpr const char kAttributeNameEntryName[] = "getAttributeNameForIDNative";
constexpr const char kEnumStringEntryName[] = "getEnumStringForValueNative";
