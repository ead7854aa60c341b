// The names of the attribute database's two entry points: the plug-in binds them, the viewer checks a
// database it is given for them.
#pragma once

constexpr const char kAttributeNameEntryName[] = "getAttributeNameForIDNative";
constexpr const char kEnumStringEntryName[] = "getEnumStringForValueNative";
