// Reading and writing UTF-8 one character at a time, by the one rule the viewer has for well-formed text, so that the
// filters, the messages and the conversions agree on what a character is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kivo::viewer {

// No byte above 0x7F: the text is well-formed UTF-8, and the same in every ANSI code page. Eight bytes at a
// time: nearly every text of a trace and of the host is ASCII.
inline bool IsAscii(std::string_view text) {
    constexpr std::uint64_t kTopBits = 0x8080808080808080u;
    const char* in = text.data();
    const char* const end = in + text.size();
    std::uint64_t any = 0;
    for (; end - in >= 8; in += 8) {
        std::uint64_t word;
        std::memcpy(&word, in, sizeof word);
        any |= word;
    }
    for (; in != end; ++in) any |= static_cast<unsigned char>(*in);
    return (any & kTopBits) == 0;
}

// What NextCodePoint answers at a byte that starts no well-formed sequence.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The code point of the well-formed UTF-8 sequence at text[i] (i below text.size()), advancing i past it; at
// a byte that starts no such sequence (an overlong form, a surrogate, a point above U+10FFFF, a sequence cut
// short), advances by that byte and answers kNoCharacter.
inline char32_t NextCodePoint(std::string_view text, std::size_t& i) {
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
    if (point < kLowest[more] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return kNoCharacter;
    i += more;
    return point;
}

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
inline void AppendUtf8(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

}  // namespace kivo::viewer
