// The attribute database's names: a table read once from a JSON file, answered in UTF-16.
#pragma once

#include <cstdint>
#include <string>

namespace qostdbu {

// Statuses of the entry points; 0 means the name buffer holds the name.
constexpr int32_t kStatusSuccess = 0;
constexpr int32_t kStatusUnknownAttribute = -1;
constexpr int32_t kStatusUnknownValue = -2;
constexpr int32_t kStatusBufferTooSmall = -3;
constexpr int32_t kStatusInvalidArgument = -4;
constexpr int32_t kStatusNoTable = -5;

// The UTF-16 form of UTF-8 text; false, with out unchanged, for text that is not valid UTF-8.
bool Utf8ToUtf16(const std::string& text, std::u16string& out);

// Why the table held in text would answer no names ("" when it is sound): "line L, column C: malformed
// JSON: ..." or the first entry that cannot be read ("attributes[2].values[0].value: ..."). The database reads
// its table by the same rules.
std::string TableFault(const std::string& text);

// The answers of the two entry points, from the table found on first use. The name is written, with its
// terminating zero, only when it fits the capacity (in UTF-16 code units).
int32_t AnswerAttributeName(uint32_t attributeId, int32_t interfaceFlag, char16_t* name, const int32_t* capacity);
int32_t AnswerEnumString(uint32_t attributeId, uint32_t value, int32_t interfaceFlag, char16_t* name,
                         const int32_t* capacity);

}  // namespace qostdbu
