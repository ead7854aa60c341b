// What the system writes for a character that a code page cannot hold, beside what the C library converts.
#pragma once

namespace kivo::compat {

struct BestFit {
    char16_t unit;
    char bytes[3];  // one or two bytes, NUL-padded
};

// The system's substitute for a UTF-16 unit that the code page (1252, 20127 or 932) cannot hold; null when
// the system has none and writes the default character.
const BestFit* FindBestFit(unsigned codePage, char16_t unit);

// Whether the system leaves the unit unmapped in the code page although the C library converts it.
bool IsUnmapped(unsigned codePage, char16_t unit);

}  // namespace kivo::compat
