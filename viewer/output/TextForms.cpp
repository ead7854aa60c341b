// The forms a text takes in the viewer's outputs.
#include "viewer/output/TextForms.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace kivo::viewer {

std::size_t DisplayWidth(const std::string& text) {
    std::size_t width = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

namespace {

// The second byte of a C1 control's UTF-8 form, C2 80 to C2 9F.
bool IsC1Tail(char c) { return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0; }

// For each byte, the forms in which it is not written as it is, or may not be: a bit for each form. Nearly
// every text has none of them, so the scan is for those bytes first, and most texts are copied in one piece.
constexpr unsigned char kForTerminal = 1;  // the C0 controls, DEL, and 0xC2, which begins a C1 control
constexpr unsigned char kForJson = 2;      // those, the quote and the backslash
constexpr unsigned char kForPage = 4;      // those of JSON and '<'

constexpr std::array<unsigned char, 256> MakeSpecial() {
    std::array<unsigned char, 256> special{};
    for (int c = 0; c < 0x20; ++c) special[c] = kForTerminal | kForJson | kForPage;
    for (const int c : {0x7F, 0xC2}) special[c] = kForTerminal | kForJson | kForPage;
    for (const int c : {'"', '\\'}) special[c] = kForJson | kForPage;
    special['<'] = kForPage;
    return special;
}

constexpr std::array<unsigned char, 256> kSpecial = MakeSpecial();

// The first byte from i on, before end, that the form must look at, or end; by the table, a byte a step.
std::size_t FirstSpecial(const char* bytes, std::size_t i, std::size_t end, unsigned char form) {
    while (i < end && (kSpecial[static_cast<unsigned char>(bytes[i])] & form) == 0) ++i;
    return i;
}

// The scan tests a word of the text at a time. A uintptr_t is as wide as the target's registers: the 32-bit
// build tests four bytes in a step, where a uint64_t would take two registers and two instructions for each
// operation, and more registers than the target has for the tests of a form.
using Word = std::uintptr_t;
// Half a word: the last bytes of a text, fewer than a word, are tested as two halves that may overlap.
using HalfWord = std::conditional_t<sizeof(Word) == 8, std::uint32_t, std::uint16_t>;
static_assert(2 * sizeof(HalfWord) == sizeof(Word), "a word is two half-words");

constexpr Word kEveryByte = ~Word{0} / 0xFF;  // 0x01 in each byte
constexpr Word kHighBits = kEveryByte * 0x80;

// Whether a word may hold a byte that the form must look at. It takes the bytes below 0x20, DEL, the form's
// marks and every byte from 0x80 on, where the table takes 0xC2 alone: the test is the cheaper for it, and in a
// text beyond ASCII the table looks at the words taken. Each test sets the high bit of a byte it takes, and
// its carry or borrow may set those of the bytes above it too; but where no byte is from 0x80 on, only a byte
// it takes starts a carry or borrow, so the word as a whole is taken rightly.
template <unsigned char tForm>
constexpr bool MayHoldSpecial(Word word) {
    // DEL and from 0x80 on: a high bit set before or after adding 1.
    Word marks = word | (word + kEveryByte);
    if constexpr (tForm == kForTerminal) {
        marks |= word - kEveryByte * 0x20;
    } else {
        // Below 0x20 or the quote, 0x22: a byte with its bit 0x02 flipped is below 0x21.
        marks |= (word ^ (kEveryByte * 0x02)) - kEveryByte * 0x21;
        // A byte equal to a mark is 0 after the exclusive or; 0 less 1 sets its high bit.
        marks |= (word ^ (kEveryByte * '\\')) - kEveryByte;
        if constexpr (tForm == kForPage) marks |= (word ^ (kEveryByte * '<')) - kEveryByte;
    }
    return (marks & kHighBits) != 0;
}

// Each byte at each place of a word of spaces: the word's test takes the table's bytes and those from 0x80 on,
// and no others.
template <unsigned char tForm>
constexpr bool TakesTheTablesBytes() {
    for (int c = 0; c < 256; ++c) {
        for (unsigned place = 0; place < sizeof(Word); ++place) {
            const Word word = (kEveryByte * ' ' & ~(Word{0xFF} << (8 * place))) | Word(c) << (8 * place);
            if (MayHoldSpecial<tForm>(word) != ((kSpecial[c] & tForm) != 0 || c >= 0x80)) return false;
        }
    }
    return true;
}
static_assert(TakesTheTablesBytes<kForTerminal>() && TakesTheTablesBytes<kForJson>() &&
                  TakesTheTablesBytes<kForPage>(),
              "the word test takes the table's bytes");

// The first byte of text from `from` on that the form tForm must look at, or the text's size. A word at a
// time while one is left, then two half-words for the rest; the table looks only at a word the test takes.
// Inline: it runs for nearly every text, most of them short, and in its caller it costs no call, and no
// saving of registers for its constants.
template <unsigned char tForm>
inline std::size_t NextSpecial(const std::string& text, std::size_t from) {
    const char* const bytes = text.data();
    const std::size_t size = text.size();
    const char* next = bytes + from;
    for (const char* const wordsEnd = next + (size - from) / sizeof(Word) * sizeof(Word); next != wordsEnd;
         next += sizeof(Word)) {
        Word word;
        std::memcpy(&word, next, sizeof word);
        if (MayHoldSpecial<tForm>(word)) {
            const std::size_t at = static_cast<std::size_t>(next - bytes);
            const std::size_t found = FirstSpecial(bytes, at, at + sizeof(Word), tForm);
            if (found < at + sizeof(Word)) return found;
        }
    }
    const std::size_t at = static_cast<std::size_t>(next - bytes);
    if (size - at >= sizeof(HalfWord)) {
        // Both halves within the rest of the text, overlapping where it is shorter than a word.
        HalfWord first;
        HalfWord last;
        std::memcpy(&first, next, sizeof first);
        std::memcpy(&last, bytes + size - sizeof last, sizeof last);
        if (!MayHoldSpecial<tForm>(Word{first} | Word{last} << (8 * sizeof last))) return size;
    }
    return FirstSpecial(bytes, at, size, tForm);
}

}  // namespace

namespace {

template <class tOut>
void AppendVisibleTo(tOut& out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::size_t plain = 0;  // start of the run of characters shown as they are
    for (std::size_t i = NextSpecial<kForTerminal>(text, 0); i < text.size(); i = NextSpecial<kForTerminal>(text, i)) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0xC2) {
            if (i + 1 >= text.size() || !IsC1Tail(text[i + 1])) {
                ++i;
                continue;
            }
            // A C1 control, U+0080 to U+009F, in its UTF-8 form: a terminal takes U+009B as the start of
            // a control sequence, as it takes ESC '['.
            Put(out, text.data() + plain, i - plain);
            const auto low = static_cast<unsigned char>(text[i + 1]);
            const char shown[] = {'<', 'U', '+', '0', '0', kHex[low >> 4], kHex[low & 0xF], '>'};
            Put(out, shown, sizeof shown);
            i += 2;
        } else {
            Put(out, text.data() + plain, i - plain);
            const char shown[] = {'^', static_cast<char>(byte == 0x7F ? '?' : byte + '@')};
            Put(out, shown, sizeof shown);
            ++i;
        }
        plain = i;
    }
    Put(out, text.data() + plain, text.size() - plain);
}

}  // namespace

void AppendVisible(std::string& out, const std::string& text) { AppendVisibleTo(out, text); }
void AppendVisible(TextBuilder& out, const std::string& text) { AppendVisibleTo(out, text); }

// A control shows as two characters ("^X"), a C1 control's two bytes as eight ("<U+009B>").
std::size_t VisibleWidth(const std::string& text) {
    std::size_t width = DisplayWidth(text);
    for (std::size_t i = NextSpecial<kForTerminal>(text, 0); i < text.size(); i = NextSpecial<kForTerminal>(text, i)) {
        if (static_cast<unsigned char>(text[i]) != 0xC2) {
            width += 1;
            ++i;
        } else if (i + 1 < text.size() && IsC1Tail(text[i + 1])) {
            width += 7;
            i += 2;
        } else {
            ++i;
        }
    }
    return width;
}

std::string Visible(const std::string& text) {
    std::string out;
    AppendVisible(out, text);
    return out;
}

namespace {

// tForm, kForJson or kForPage, is fixed when compiled: the scan tests each word for that form's marks alone.
template <unsigned char tForm, class tOut>
void AppendJsonStringTo(tOut& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    Put(out, '"');
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = NextSpecial<tForm>(text, 0); i < text.size(); i = NextSpecial<tForm>(text, i)) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == 0xC2) {
            // DEL and the C1 controls are the same characters escaped, and a JSON document read on a terminal
            // cannot recolour it (U+009B starts a terminal's control sequence).
            if (i + 1 >= text.size() || !IsC1Tail(text[i + 1])) {
                ++i;
                continue;
            }
            Put(out, text.data() + plain, i - plain);
            c = static_cast<unsigned char>(text[++i]);
        } else {
            Put(out, text.data() + plain, i - plain);
        }
        plain = ++i;
        switch (c) {
            case '"': Put(out, "\\\"", 2); break;
            case '\\': Put(out, "\\\\", 2); break;
            case '\n': Put(out, "\\n", 2); break;
            case '\r': Put(out, "\\r", 2); break;
            case '\t': Put(out, "\\t", 2); break;
            case '\b': Put(out, "\\b", 2); break;
            case '\f': Put(out, "\\f", 2); break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                Put(out, escape, sizeof escape);
            }
        }
    }
    Put(out, text.data() + plain, text.size() - plain);
    Put(out, '"');
}

}  // namespace

void AppendJsonString(std::string& out, const std::string& text, bool forPage) {
    forPage ? AppendJsonStringTo<kForPage>(out, text) : AppendJsonStringTo<kForJson>(out, text);
}

void AppendJsonString(TextBuilder& out, const std::string& text, bool forPage) {
    forPage ? AppendJsonStringTo<kForPage>(out, text) : AppendJsonStringTo<kForJson>(out, text);
}

void AppendHtmlText(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters other than tab and line ends are not allowed in HTML text.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    out += "&#xFFFD;";
                } else {
                    out += c;
                }
        }
    }
}

}  // namespace kivo::viewer
