// Narrow text in the system ANSI code page to UTF-8, and back, through the system's conversions (natively
// the compatibility layer's), which take the code page from GetACP() in both directions.
#include "viewer/Utf8.h"

#include <cstddef>
#include <vector>

#include "compat/Win32Api.h"
#include "viewer/Utf8Sequence.h"

namespace kivo::viewer {
namespace {

using tUnit = WCHAR;  // a UTF-16 unit: wchar_t on Windows, char16_t in the compatibility layer

// UTF-8 to UTF-16; a byte that is part of no well-formed sequence becomes U+FFFD, which no ANSI code page
// holds.
std::vector<tUnit> Utf16(std::string_view utf8) {
    std::vector<tUnit> wide;
    wide.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t point = NextCodePoint(utf8, i);
        if (point == kNoCharacter) point = 0xFFFD;
        if (point >= 0x10000) {
            point -= 0x10000;
            wide.push_back(static_cast<tUnit>(0xD800 + (point >> 10)));
            wide.push_back(static_cast<tUnit>(0xDC00 + (point & 0x3FF)));
        } else {
            wide.push_back(static_cast<tUnit>(point));
        }
    }
    return wide;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8(const std::vector<tUnit>& wide) {
    std::string out;
    out.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char32_t unit = static_cast<char16_t>(wide[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && static_cast<char16_t>(wide[i + 1]) >= 0xDC00 &&
            static_cast<char16_t>(wide[i + 1]) <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(wide[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
    if (GetACP() == 65001) return std::string(utf8);  // a system whose ANSI code page is UTF-8 itself
    const std::vector<tUnit> wide = Utf16(utf8);
    const int wideLength = static_cast<int>(wide.size());
    // One pass: a UTF-16 unit takes at most two bytes in an ANSI code page. No best fit: a character the
    // code page lacks must not pass for another one ('?', not a look-alike).
    std::string out(wide.size() * 2, '\0');
    const int narrowLength = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &out[0],
                                                 static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(narrowLength > 0 ? static_cast<std::size_t>(narrowLength) : 0);
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
    if (GetACP() == 65001) return std::string(ansi);
    // One pass: each byte gives at most one UTF-16 unit.
    const int length = static_cast<int>(ansi.size());
    std::vector<tUnit> wide(ansi.size());
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), length);
    wide.resize(wideLength > 0 ? static_cast<std::size_t>(wideLength) : 0);
    return Utf8(wide);
}

void AssignAnsiAsUtf8(std::string& into, std::string_view ansi) {
    // The source is checked, not the copy: reading back bytes just written, eight at a time, waits on the
    // stores that wrote them.
    if (IsAscii(ansi) || GetACP() == 65001) {
        // Appending to the emptied text costs half of what assign does, which allows for the source
        // overlapping it; the caller's source is never the text itself.
        into.clear();
        into.append(ansi);
    } else {
        into = AnsiToUtf8(ansi);
    }
}

}  // namespace kivo::viewer
