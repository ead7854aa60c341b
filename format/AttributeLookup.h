// Attribute and enumeration names from the attribute database, converted into narrow text.
#pragma once

#include <cstdint>

class CAttributeDatabase;

// Names are looked up into buffers of this many bytes; a name fits with at most 127 bytes and its NUL.
constexpr unsigned kNameCapacity = 128;
typedef char tNameBuffer[kNameCapacity];

// The attribute's name. False when there is none: out is then untouched (no binding, or the database knows
// no name) or holds an empty text (the conversion failed, or the name needs 128 bytes or more).
bool LookupAttributeName(const CAttributeDatabase& database, int32_t interfaceKind, uint32_t attributeId,
                         tNameBuffer& out);
// The name of the enumeration member that value stands for in the attribute, with the same answers.
bool LookupEnumString(const CAttributeDatabase& database, int32_t interfaceKind, uint32_t attributeId,
                      uint32_t value, tNameBuffer& out);
// Converts the database's UTF-16 answer (read no further than kNameCapacity units) into the system ANSI
// code page; false, with out empty, when it fails or does not fit.
bool CopyToNarrowBuffer(tNameBuffer& out, const char16_t* text);
