// The trace reader's messages: one line for each fault of a trace, in the viewer's own words.
#include "viewer/input/TraceFault.h"

#include <cstdio>
#include <cstring>

#include "viewer/Utf8Sequence.h"

namespace kivo::viewer {
namespace {

// A field name quoted in a path is shown up to this many bytes.
constexpr std::size_t kNameBytes = 40;

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there are not one (or are a control
// character of the second range, which a terminal may act on).
std::size_t SequenceAt(std::string_view text, std::size_t i) {
    const std::size_t start = i;
    const char32_t point = NextCodePoint(text, i);
    return point == kNoCharacter || (point >= 0x80 && point < 0xA0) ? 0 : i - start;
}

// Appends text with every byte a terminal could act on written as an escape: \n, \r, \t, else \xNN.
void AppendSafely(std::string& out, std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (const std::size_t length = SequenceAt(text, i)) {
                out.append(text, i, length);
                i += length;
                continue;
            }
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        }
        ++i;
    }
}

void AppendPath(std::string& path, const tWhere& where) {
    if (where.parent == nullptr) return;  // the document itself
    AppendPath(path, *where.parent);
    if (!where.isField) {
        path += '[';
        path += std::to_string(where.index);
        path += ']';
        return;
    }
    if (!path.empty()) path += '.';
    if (where.quoted) path += '"';
    path += Shown(where.key);
    if (where.quoted) path += '"';
}

const char* Reason(tSyntax what) {
    switch (what) {
        case tSyntax::kCutShort: return "the trace is cut short";
        case tSyntax::kValue: return "expected a value";
        case tSyntax::kFieldName: return "expected a field name in double quotes";
        case tSyntax::kColon: return "expected ':' after the field name";
        case tSyntax::kObjectNext: return "expected ',' or '}' after a field";
        case tSyntax::kArrayNext: return "expected ',' or ']' after an element";
        case tSyntax::kAfterEnd: return "expected nothing after the end of the trace";
        case tSyntax::kControl: return "a control character in a text (write it as an escape such as \\n)";
        case tSyntax::kEncoding: return "a text that is not UTF-8";
        case tSyntax::kEscape: return "expected an escape: \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\u";
        case tSyntax::kUnicodeEscape: return "expected four hexadecimal digits after \\u";
        case tSyntax::kSurrogate: return "a \\u escape of half a surrogate pair";
        case tSyntax::kNumberTooLarge: return "a number too large for any type";
        case tSyntax::kFraction: return "expected a digit after the decimal point";
        case tSyntax::kExponent: return "expected a digit in the exponent";
        case tSyntax::kOther: break;
    }
    return "not JSON";
}

}  // namespace

std::string Shown(std::string_view text) {
    std::string shown;
    if (text.size() <= kNameBytes) {
        AppendSafely(shown, text);
        return shown;
    }
    // Cut at the start of a character, so that a name beyond ASCII is cut between its characters.
    std::size_t end = kNameBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    AppendSafely(shown, text.substr(0, end));
    shown += "...";
    return shown;
}

void FailField(long long callIndex, const tWhere& where, const std::string& what) {
    std::string message;
    if (callIndex >= 0) message = "call " + std::to_string(callIndex + 1) + ": ";
    std::string path;
    AppendPath(path, where);
    message += path.empty() ? "the trace" : path;
    message += ": ";
    message += what;
    throw TraceError(message);
}

tPlace PlaceIn(std::string_view text, std::size_t offset, tPlace start) {
    if (offset > text.size()) offset = text.size();
    tPlace place = start;
    std::size_t lineStart = 0;
    bool firstLine = true;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + offset - p)));) {
        ++place.line;
        lineStart = static_cast<std::size_t>(++p - text.data());
        firstLine = false;
    }
    place.column = firstLine ? start.column + offset : offset - lineStart + 1;
    return place;
}

void FailSyntax(tPlace place, tSyntax what, std::string_view upToFault, bool earlier) {
    // At the end of the text there is no faulty byte to show.
    const std::size_t shown = kExcerptBefore + (what == tSyntax::kCutShort ? 0 : 1);
    std::size_t from = 0;
    if (upToFault.size() > shown) {
        from = upToFault.size() - shown;
        earlier = true;
    }
    // A piece cut out begins with a whole character.
    for (int k = 0; earlier && k < 3 && from + 1 < upToFault.size() &&
                    (static_cast<unsigned char>(upToFault[from]) & 0xC0) == 0x80;
         ++k) {
        ++from;
    }
    std::string message = "line " + std::to_string(place.line) + ", column " + std::to_string(place.column) +
                          ": malformed JSON: " + Reason(what);
    message += ", near '";
    if (earlier) message += "...";
    AppendSafely(message, upToFault.substr(from));
    message += "'";
    throw TraceError(message);
}

}  // namespace kivo::viewer
