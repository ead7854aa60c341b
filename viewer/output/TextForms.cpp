// The forms a text takes in the viewer's outputs.
#include "viewer/output/TextForms.h"

#include <array>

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

// The first byte of text from `from` on that the form `form` must look at, or the text's size. Eight bytes
// are looked up before one test, so that a plain run costs about two steps a byte.
std::size_t NextSpecial(const std::string& text, std::size_t from, unsigned char form) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = from;
    for (; size - i >= 8; i += 8) {
        const unsigned any = kSpecial[bytes[i]] | kSpecial[bytes[i + 1]] | kSpecial[bytes[i + 2]] |
                             kSpecial[bytes[i + 3]] | kSpecial[bytes[i + 4]] | kSpecial[bytes[i + 5]] |
                             kSpecial[bytes[i + 6]] | kSpecial[bytes[i + 7]];
        if ((any & form) != 0) break;
    }
    for (; i < size; ++i) {
        if ((kSpecial[bytes[i]] & form) != 0) return i;
    }
    return size;
}

}  // namespace

namespace {

template <class tOut>
void AppendVisibleTo(tOut& out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::size_t plain = 0;  // start of the run of characters shown as they are
    for (std::size_t i = NextSpecial(text, 0, kForTerminal); i < text.size(); i = NextSpecial(text, i, kForTerminal)) {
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
    for (std::size_t i = NextSpecial(text, 0, kForTerminal); i < text.size(); i = NextSpecial(text, i, kForTerminal)) {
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

template <class tOut>
void AppendJsonStringTo(tOut& out, const std::string& text, bool forPage) {
    static const char kHex[] = "0123456789abcdef";
    const unsigned char form = forPage ? kForPage : kForJson;
    Put(out, '"');
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = NextSpecial(text, 0, form); i < text.size(); i = NextSpecial(text, i, form)) {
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
    AppendJsonStringTo(out, text, forPage);
}

void AppendJsonString(TextBuilder& out, const std::string& text, bool forPage) {
    AppendJsonStringTo(out, text, forPage);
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
