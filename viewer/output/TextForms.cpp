// The forms a text takes in the viewer's outputs.
#include "viewer/output/TextForms.h"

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

}  // namespace

void AppendVisible(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            out += '^';
            out += static_cast<char>(byte == 0x7F ? '?' : byte + '@');
        } else if (byte == 0xC2 && i + 1 < text.size() && IsC1Tail(text[i + 1])) {
            // A C1 control, U+0080 to U+009F, in its UTF-8 form: a terminal takes U+009B as the start of
            // a control sequence, as it takes ESC '['.
            const auto low = static_cast<unsigned char>(text[++i]);
            out += "<U+00";
            out += kHex[low >> 4];
            out += kHex[low & 0xF];
            out += '>';
        } else {
            out += text[i];
        }
    }
}

std::string Visible(const std::string& text) {
    std::string out;
    AppendVisible(out, text);
    return out;
}

void AppendJsonString(std::string& out, const std::string& text, bool forPage) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c != 0x7F && c != 0xC2 && !(forPage && c == '<')) continue;
        if (c == 0xC2) {
            // DEL and the C1 controls are the same characters escaped, and a JSON document read on a terminal
            // cannot recolour it (U+009B starts a terminal's control sequence).
            if (i + 1 >= text.size() || !IsC1Tail(text[i + 1])) continue;
            out.append(text, plain, i - plain);
            ++i;
            plain = i + 1;
            out += "\\u00";
            out += kHex[static_cast<unsigned char>(text[i]) >> 4];
            out += kHex[static_cast<unsigned char>(text[i]) & 0xF];
            continue;
        }
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    out.append(text, plain, std::string::npos);
    out += '"';
}

}  // namespace kivo::viewer
