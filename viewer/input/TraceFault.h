// The trace reader's messages: one line for each fault of a trace, in the viewer's own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kivo::viewer {

// A trace that cannot be used: what() is one line naming where the fault is. A fault of the text's syntax
// gives its place ("line 3, column 7: malformed JSON: expected a value, near '\"type\": x'"); a field that
// cannot mean what it says gives the call and the field's path ("call 3: calls[2].input.params[1].type:
// expected an integer").
class TraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a value sits in the trace, kept as a chain on the stack; the text is made only for a message.
struct tWhere {
    const tWhere* parent = nullptr;
    std::string_view key;  // a field name; empty with isField false for an array element
    std::size_t index = 0;
    bool isField = false;
    bool quoted = false;   // a key that is data (a status code), shown in quotes
};

constexpr tWhere Field(const tWhere& parent, std::string_view key) { return tWhere{&parent, key, 0, true, false}; }
constexpr tWhere Element(const tWhere& parent, std::size_t index) { return tWhere{&parent, {}, index, false, false}; }
constexpr tWhere StatusKey(const tWhere& parent, std::string_view key) { return tWhere{&parent, key, 0, true, true}; }

// The trace's document and its call list: where every path in a message starts.
inline constexpr tWhere kTraceRoot{};
inline constexpr tWhere kTraceCalls = Field(kTraceRoot, "calls");

// A field that cannot mean what it says: "call N: PATH: what" (callIndex from 0; negative outside the
// calls), or "the trace: what" for the document itself.
[[noreturn]] void FailField(long long callIndex, const tWhere& where, const std::string& what);

// Where a byte is in the file; lines and columns count from 1, columns in bytes.
struct tPlace {
    uint64_t line = 1;
    uint64_t column = 1;
};

// The place of text[offset], for a text whose first byte is at start.
tPlace PlaceIn(std::string_view text, std::size_t offset, tPlace start);

// The faults of JSON's syntax, for the reader's own check of the top level and for a call's parse.
enum class tSyntax {
    kCutShort,       // the text ends before the trace does
    kValue,          // no JSON value begins here
    kFieldName,      // no field name in quotes
    kColon,
    kObjectNext,     // neither ',' nor '}'
    kArrayNext,      // neither ',' nor ']'
    kAfterEnd,       // bytes after the trace's end
    kControl,        // a control byte in a string
    kEncoding,       // not UTF-8
    kEscape,
    kUnicodeEscape,  // \u without four hexadecimal digits
    kSurrogate,      // half of a surrogate pair
    kNumberTooLarge,
    kFraction,       // no digit after '.'
    kExponent,       // no digit in the exponent
    kOther,
};

// The bytes before a fault that its message shows at most, besides the faulty byte itself.
constexpr std::size_t kExcerptBefore = 32;

// "line L, column C: malformed JSON: REASON, near 'EXCERPT'". upToFault is the text before the fault and
// the faulty byte (nothing more at the end of the text); only its last kExcerptBefore bytes and the faulty
// byte are shown, behind "..." when the text had more before them (or earlier is true), with control
// bytes and bytes that are not UTF-8 written as escapes.
[[noreturn]] void FailSyntax(tPlace place, tSyntax what, std::string_view upToFault, bool earlier);

// Text of the trace (a field's name) as a message shows it: at most a short piece, one line, no control
// bytes.
std::string Shown(std::string_view text);

}  // namespace kivo::viewer
