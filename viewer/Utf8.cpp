// Narrow text in the system ANSI code page to UTF-8, and back.
#include "viewer/Utf8.h"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#include <vector>
#endif

namespace kivo::viewer {
namespace {

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

#if !defined(_WIN32)

// Code page 1252 from 0x80 to 0x9F; the five bytes that it leaves undefined map to the C1 controls of the
// same value, as the system's own conversion does.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendUtf8(std::string& out, char16_t unit) {
    if (unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (unit >> 12));
        out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    }
}

// The code point of the well-formed UTF-8 sequence at text[i], advancing i past it; at a byte that starts
// no such sequence, advances by that byte and answers kNoCharacter.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

char32_t NextCodePoint(std::string_view text, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80) return lead;
    std::size_t more;  // continuation bytes
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
    } else {
        return kNoCharacter;
    }
    constexpr char32_t kLowest[] = {0, 0x80, 0x800, 0x10000};  // below it, a form is overlong
    char32_t point = lead & (0x7F >> (more + 1));
    if (text.size() - i < more) return kNoCharacter;
    for (std::size_t k = 0; k < more; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return kNoCharacter;
        point = (point << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and points above U+10FFFF are no characters.
    if (point < kLowest[more] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return kNoCharacter;
    i += more;
    return point;
}

char Ansi1252(char32_t point) {
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) return static_cast<char>(point);
    for (std::size_t k = 0; k < 32; ++k) {
        if (kHigh1252[k] == point) return static_cast<char>(0x80 + k);
    }
    return '?';
}

#endif

}  // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    if (IsAscii(utf8)) return std::string(utf8);
#if defined(_WIN32)
    if (GetACP() == CP_UTF8) return std::string(utf8);  // and the flag below is refused for it
    const int length = static_cast<int>(utf8.size());
    const int wideLength = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::string();
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), wideLength);
    // No best fit: a character the code page lacks must not pass for another one ('?', not a look-alike).
    const int narrowLength =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) return std::string();
    std::string out(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, &out[0], narrowLength, nullptr,
                        nullptr);
    return out;
#else
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t point = NextCodePoint(utf8, i);
        if (point == kNoCharacter) {
            out += '?';
        } else if (point >= 0x10000) {
            out += "??";  // one for each half of its UTF-16 surrogate pair, as the system's own conversion does
        } else {
            out += Ansi1252(point);
        }
    }
    return out;
#endif
}

std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi)) return std::string(ansi);
#if defined(_WIN32)
    const int length = static_cast<int>(ansi.size());
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    if (wideLength <= 0) return std::string();
    std::vector<wchar_t> wide(static_cast<std::size_t>(wideLength));
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, wide.data(), wideLength);
    const int narrowLength = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (narrowLength <= 0) return std::string();
    std::string out(static_cast<std::size_t>(narrowLength), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, &out[0], narrowLength, nullptr, nullptr);
    return out;
#else
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 2);
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 && byte < 0xA0) {
            AppendUtf8(out, kHigh1252[byte - 0x80]);
        } else {
            AppendUtf8(out, byte);
        }
    }
    return out;
#endif
}

}  // namespace kivo::viewer
