// The simple case folding of --ignore-case, from a table of ranges.
#include "viewer/CaseFold.h"

#include <cstddef>

#include "viewer/Utf8Sequence.h"

namespace kivo::viewer {
namespace {

// How the letters of a range fold: all by one offset, or in pairs, the capital first and its small letter
// right after it (only the capitals of the range's parity are changed).
enum class eFold { kOffset, kEvenPairs, kOddPairs };

struct tFoldRange {
    char32_t first;
    char32_t last;
    eFold fold;
    int offset;  // kOffset: added to each point
};

// In the order of the code points.
constexpr tFoldRange kFolds[] = {
    {0x0041, 0x005A, eFold::kOffset, 0x20},     // A-Z
    {0x00B5, 0x00B5, eFold::kOffset, 0x0307},   // micro sign to Greek mu
    {0x00C0, 0x00D6, eFold::kOffset, 0x20},     // À-Ö
    {0x00D8, 0x00DE, eFold::kOffset, 0x20},     // Ø-Þ
    {0x0100, 0x012F, eFold::kEvenPairs, 0},     // Ā-į
    {0x0132, 0x0137, eFold::kEvenPairs, 0},     // Ĳ-ķ
    {0x0139, 0x0148, eFold::kOddPairs, 0},      // Ĺ-ň
    {0x014A, 0x0177, eFold::kEvenPairs, 0},     // Ŋ-ŷ, Œ and Š among them
    {0x0178, 0x0178, eFold::kOffset, 0x00FF - 0x0178},  // Ÿ to ÿ
    {0x0179, 0x017E, eFold::kOddPairs, 0},      // Ź-ž, Ž among them
    {0x017F, 0x017F, eFold::kOffset, 0x73 - 0x17F},     // long s to s
    {0x0370, 0x0373, eFold::kEvenPairs, 0},
    {0x0376, 0x0376, eFold::kOffset, 1},
    {0x0386, 0x0386, eFold::kOffset, 0x03AC - 0x0386},  // Ά
    {0x0388, 0x038A, eFold::kOffset, 0x03AD - 0x0388},  // Έ-Ί
    {0x038C, 0x038C, eFold::kOffset, 0x03CC - 0x038C},  // Ό
    {0x038E, 0x038F, eFold::kOffset, 0x03CD - 0x038E},  // Ύ-Ώ
    {0x0391, 0x03A1, eFold::kOffset, 0x20},     // Α-Ρ
    {0x03A3, 0x03AB, eFold::kOffset, 0x20},     // Σ-Ϋ
    {0x03C2, 0x03C2, eFold::kOffset, 1},        // final sigma to sigma
    {0x03D0, 0x03D0, eFold::kOffset, 0x03B2 - 0x03D0},
    {0x03D1, 0x03D1, eFold::kOffset, 0x03B8 - 0x03D1},
    {0x03D5, 0x03D5, eFold::kOffset, 0x03C6 - 0x03D5},
    {0x03D6, 0x03D6, eFold::kOffset, 0x03C0 - 0x03D6},
    {0x03D8, 0x03EF, eFold::kEvenPairs, 0},
    {0x03F0, 0x03F0, eFold::kOffset, 0x03BA - 0x03F0},
    {0x03F1, 0x03F1, eFold::kOffset, 0x03C1 - 0x03F1},
    {0x03F5, 0x03F5, eFold::kOffset, 0x03B5 - 0x03F5},
    {0x0400, 0x040F, eFold::kOffset, 0x50},     // Ѐ-Џ
    {0x0410, 0x042F, eFold::kOffset, 0x20},     // А-Я
    {0x0460, 0x0481, eFold::kEvenPairs, 0},
    {0x048A, 0x04BF, eFold::kEvenPairs, 0},
    {0x04C0, 0x04C0, eFold::kOffset, 0x04CF - 0x04C0},
    {0x04C1, 0x04CE, eFold::kOddPairs, 0},
    {0x04D0, 0x052F, eFold::kEvenPairs, 0},
    {0x2160, 0x216F, eFold::kOffset, 0x10},     // Roman numerals Ⅰ-Ⅿ
    {0xFF21, 0xFF3A, eFold::kOffset, 0x20},     // full-width Ａ-Ｚ
};

}  // namespace

char32_t FoldCodePoint(char32_t point) {
    for (const tFoldRange& range : kFolds) {
        if (point < range.first) return point;
        if (point > range.last) continue;
        switch (range.fold) {
            case eFold::kOffset: return static_cast<char32_t>(static_cast<int>(point) + range.offset);
            case eFold::kEvenPairs: return point % 2 == 0 ? point + 1 : point;
            case eFold::kOddPairs: return point % 2 == 1 ? point + 1 : point;
        }
    }
    return point;
}

std::string FoldCase(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t point = NextCodePoint(text, i);
        if (point == kNoCharacter) {
            out.append(text, start, i - start);
        } else {
            AppendUtf8(out, FoldCodePoint(point));
        }
    }
    return out;
}

}  // namespace kivo::viewer
