// The forms of a text on a terminal: every control character shown visibly, every other one unchanged.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/output/TextForms.h"

using kivo::viewer::AppendJsonString;
using kivo::viewer::DisplayWidth;
using kivo::viewer::Visible;

// Each text is checked twice against the same hand-written form: as the result of Visible, and as
// what AppendVisible adds through a builder to a text that already holds a byte.
TEST(Visible, ShowsControlCharactersAndKeepsTheRest) {
    // The text is a std::string built with a length where it holds a NUL, as a plain literal would
    // end there. Literals are split after an escape such as \x9B because a hex escape takes in
    // every hex digit that follows it, here the 3 and the 1 of 31m.
    struct tCase {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain text", "acqBegin(0x5E551000)", "acqBegin(0x5E551000)"},
        {"escape and a colour sequence", "acq\x1B[31mRed", "acq^[[31mRed"},
        {"tab, line feed, NUL", std::string("a\tb\nc\0d", 7), "a^Ib^Jc^@d"},
        {"delete", "x\x7F", "x^?"},
        {"CSI, the C1 form of ESC '['", "f\xC2\x9B" "31mRED", "f<U+009B>31mRED"},
        {"the first and the last C1 control", "\xC2\x80 \xC2\x9F", "<U+0080> <U+009F>"},
        {"OSC and ST: a window title", "\xC2\x9D" "0;title\xC2\x9C", "<U+009D>0;title<U+009C>"},
        {"no-break space and e acute: printable", "\xC2\xA0\xC3\xA9", "\xC2\xA0\xC3\xA9"},
        {"Japanese", "\xE9\x85\x8D\xE7\xB7\x9A", "\xE9\x85\x8D\xE7\xB7\x9A"},
        {"A circumflex, whose form ends in 0x82 as U+0082's does", "\xC3\x82", "\xC3\x82"},
        {"a C2 at the very end", "ab\xC2", "ab\xC2"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Visible(c.text), c.shown);
        // The bracket stands for output written earlier: the builder must append after it and
        // leave it in place.
        std::string built = "[";
        {
            // The inner block ends the builder's life before the text is compared, so the
            // comparison sees the finished text.
            kivo::viewer::TextBuilder builder(built);
            kivo::viewer::AppendVisible(builder, c.text);
        }
        EXPECT_EQ(built, "[" + c.shown) << "through a builder";
    }
}

TEST(DisplayWidth, CountsCharactersNotBytes) {
    // Five bytes make three characters here: each e acute takes two bytes, the t one.
    EXPECT_EQ(DisplayWidth("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(DisplayWidth(Visible("f\xC2\x9B")), 9u) << "the visible form of a C1 control is 8 characters";
}

// The width of the visible form, as the text pages line their columns up by it.
TEST(VisibleWidth, CountsTheCharactersOfTheVisibleForm) {
    // The text given is the original, but the width is that of its visible form. For x, ESC, DEL,
    // y that is 1 + 2 + 2 + 1 = 6, and for the 15 characters of "Attribute Value" with a tab it is
    // 15 + 2 = 17. A lone C2 counts as one character.
    struct tCase {
        const char* what;
        std::string text;
        std::size_t width;
    } cases[] = {
        {"plain", "session", 7},
        {"e acute twice", "\xC3\xA9t\xC3\xA9", 3},
        {"escape and DEL: two characters each", "x\x1B\x7Fy", 6},
        {"a C1 control: eight", "f\xC2\x9B", 9},
        {"no-break space: one", "a\xC2\xA0", 2},
        {"a C2 at the very end", "ab\xC2", 3},
        {"a control beyond the first eight bytes", "Attribute Value\t", 17},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kivo::viewer::VisibleWidth(c.text), c.width);
    }
}

TEST(AppendJsonString, EscapesEveryControlCharacterAndKeepsTheRest) {
    struct tCase {
        const char* what;
        std::string text;
        bool forPage;
        std::string json;
    } cases[] = {
        {"plain text", "acqBegin", false, "\"acqBegin\""},
        {"quote and backslash", "a\"b\\c", false, "\"a\\\"b\\\\c\""},
        {"escape, line feed, NUL", std::string("\x1B[31m\n\0", 7), false, "\"\\u001b[31m\\n\\u0000\""},
        {"delete", "x\x7Fy", false, "\"x\\u007fy\""},
        {"CSI, the C1 form of ESC '['", "f\xC2\x9B" "31mRED", false, "\"f\\u009b31mRED\""},
        {"the first and the last C1 control", "\xC2\x80 \xC2\x9F", false, "\"\\u0080 \\u009f\""},
        {"no-break space and A circumflex stay as they are", "\xC2\xA0\xC3\x82", false, "\"\xC2\xA0\xC3\x82\""},
        {"a C2 at the very end", "ab\xC2", false, "\"ab\xC2\""},
        {"'<' in a page only", "a<b", false, "\"a<b\""},
        {"'<' in a page", "</script>", true, "\"\\u003c/script>\""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        // The function writes both quotes itself, so an empty output ends up holding a complete
        // JSON string.
        AppendJsonString(out, c.text, c.forPage);
        EXPECT_EQ(out, c.json);
        std::string built = "[";
        {
            kivo::viewer::TextBuilder builder(built);
            AppendJsonString(builder, c.text, c.forPage);
        }
        EXPECT_EQ(built, "[" + c.json) << "through a builder";
    }
}

// The forms look at several bytes at a time: a character to escape is found wherever it falls among them,
// also as the last byte of one group with the rest of its character in the next.
TEST(TextForms, FindEveryCharacterToShowAtAnyPlaceInALongText) {
    // One character has three expected forms, since they differ: a quote is unchanged when made
    // visible but escaped in JSON, and '<' is escaped in the page form alone.
    struct tCase {
        const char* what;
        std::string character;
        std::string visible;
        std::string json;
        std::string page;
    } cases[] = {
        {"escape", "\x1B", "^[", "\\u001b", "\\u001b"},
        {"NUL", std::string(1, '\0'), "^@", "\\u0000", "\\u0000"},
        {"line feed", "\n", "^J", "\\n", "\\n"},
        {"unit separator, the last C0 control", "\x1F", "^_", "\\u001f", "\\u001f"},
        {"delete", "\x7F", "^?", "\\u007f", "\\u007f"},
        {"CSI", "\xC2\x9B", "<U+009B>", "\\u009b", "\\u009b"},
        {"quote", "\"", "\"", "\\\"", "\\\""},
        {"backslash", "\\", "\\", "\\\\", "\\\\"},
        {"less-than", "<", "<", "<", "\\u003c"},
        {"space, the first printable character", " ", " ", " ", " "},
        {"no-break space", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0", "\xC2\xA0"},
    };
    // The text has 18 bytes, none of which needs an escape in any form, so whatever changes comes
    // from the inserted character.
    const std::string plain = "rack0/in0:ai-17/ch";  // more than two groups of eight
    for (const tCase& c : cases) {
        // The last turn, at 18, puts the character after the whole text. At 7, with groups of
        // eight counted from the start, the C2 of CSI is the last byte of the first group and its
        // 9B the first of the second.
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at));
            const std::string before = plain.substr(0, at);
            const std::string after = plain.substr(at);
            EXPECT_EQ(Visible(before + c.character + after), before + c.visible + after);
            std::string json;
            // Without the third argument the plain JSON form is expected, in which '<' stays as it
            // is.
            AppendJsonString(json, before + c.character + after);
            EXPECT_EQ(json, "\"" + before + c.json + after + "\"");
            std::string page;
            AppendJsonString(page, before + c.character + after, true);
            EXPECT_EQ(page, "\"" + before + c.page + after + "\"");
        }
    }
    // No byte follows this C2, so it cannot begin a C1 control and must come out unchanged.
    EXPECT_EQ(Visible(plain + "\xC2"), plain + "\xC2") << "a C2 that ends a long text";
    std::string json;
    AppendJsonString(json, plain + "\xC2");
    EXPECT_EQ(json, "\"" + plain + "\xC2\"") << "a C2 that ends a long text";
}

namespace {

// The forms as the header describes them, read a byte at a time, for the forms' own scan to be checked against.
bool StartsC1Control(const std::string& text, std::size_t i) {
    // In UTF-8 the controls U+0080 to U+009F are C2 followed by 80 to 9F. The length is tested
    // before the next byte is read, so a C2 that ends the text starts nothing.
    if (static_cast<unsigned char>(text[i]) != 0xC2 || i + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F;
}

std::string PlainVisible(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char shown[16];
        if (byte < 0x20) {
            // Adding 0x40 gives the caret letter: 0x1B becomes 0x5B, '[', and 0x00 becomes 0x40,
            // '@'.
            std::snprintf(shown, sizeof shown, "^%c", byte + 0x40);
        } else if (byte == 0x7F) {
            std::snprintf(shown, sizeof shown, "^?");
        } else if (StartsC1Control(text, i)) {
            // After C2 the second byte equals the code point, so 9B prints as 009B. The increment
            // takes that byte along with the C2; without it the byte would be shown a second time.
            std::snprintf(shown, sizeof shown, "<U+%04X>", static_cast<unsigned char>(text[++i]));
        } else {
            std::snprintf(shown, sizeof shown, "%c", byte);
        }
        // Appending as a C string loses nothing, because a NUL was turned into ^@ above and never
        // stands in the buffer itself.
        out += shown;
    }
    return out;
}

std::size_t PlainWidth(const std::string& text) {
    std::size_t width = 0;
    // Bytes of the form 10xxxxxx continue a character and add 0; every other byte adds 1, also a
    // C2 with nothing after it. The count is right for the visible form only when that form is
    // passed in, as this function escapes nothing.
    for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return width;
}

std::string PlainJson(const std::string& text, bool forPage) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char shown[16];
        switch (byte) {
            case '"': std::snprintf(shown, sizeof shown, "\\\""); break;
            case '\\': std::snprintf(shown, sizeof shown, "\\\\"); break;
            case '\n': std::snprintf(shown, sizeof shown, "\\n"); break;
            case '\r': std::snprintf(shown, sizeof shown, "\\r"); break;
            case '\t': std::snprintf(shown, sizeof shown, "\\t"); break;
            case '\b': std::snprintf(shown, sizeof shown, "\\b"); break;
            case '\f': std::snprintf(shown, sizeof shown, "\\f"); break;
            default:
                if (byte < 0x20 || byte == 0x7F || (forPage && byte == '<')) {
                    std::snprintf(shown, sizeof shown, "\\u%04x", byte);
                } else if (StartsC1Control(text, i)) {
                    std::snprintf(shown, sizeof shown, "\\u%04x", static_cast<unsigned char>(text[++i]));
                } else {
                    std::snprintf(shown, sizeof shown, "%c", byte);
                }
        }
        out += shown;
    }
    return out + "\"";
}

std::string Hex(const std::string& text) {
    std::string hex;
    for (const char c : text) {
        // Room for two digits, the space and the closing NUL.
        char two[4];
        std::snprintf(two, sizeof two, "%02X ", static_cast<unsigned char>(c));
        hex += two;
    }
    return hex;
}

// Every form of the text, through a text and through a builder, as the plain reading has it; the first that
// differs, or nothing.
std::string DifferenceFromPlain(const std::string& text) {
    std::string difference;
    // Only the first difference is kept, so later comparisons still run but cannot replace it.
    const auto compare = [&](const char* what, const std::string& got, const std::string& plain) {
        if (difference.empty() && got != plain) difference = std::string(what) + ": " + got + ", plainly " + plain;
    };
    const std::string visible = PlainVisible(text);
    compare("Visible", Visible(text), visible);
    std::string built;
    {
        kivo::viewer::TextBuilder builder(built);
        kivo::viewer::AppendVisible(builder, text);
    }
    compare("AppendVisible through a builder", built, visible);
    // The widths are compared as strings to pass through the same lambda. VisibleWidth takes the
    // original text, while PlainWidth counts the form already made visible, so a C1 control counts
    // as 8 on both sides.
    compare("VisibleWidth", std::to_string(kivo::viewer::VisibleWidth(text)), std::to_string(PlainWidth(visible)));
    for (const bool forPage : {false, true}) {
        const std::string plainJson = PlainJson(text, forPage);
        std::string json;
        AppendJsonString(json, text, forPage);
        compare(forPage ? "AppendJsonString for a page" : "AppendJsonString", json, plainJson);
        // Declared inside the loop, as is the string above, because the function appends: text
        // left from the first form would spoil the second.
        std::string jsonBuilt;
        {
            kivo::viewer::TextBuilder builder(jsonBuilt);
            AppendJsonString(builder, text, forPage);
        }
        compare(forPage ? "AppendJsonString for a page through a builder" : "AppendJsonString through a builder",
                jsonBuilt, plainJson);
    }
    return difference;
}

}  // namespace

// The forms look at a text several bytes at a time and at its last bytes otherwise: whatever the length and
// wherever the byte to show falls, also after an earlier one, they give what a byte-by-byte reading gives.
TEST(TextForms, AgreeWithAPlainReadingAtEveryLengthAndPlace) {
    std::vector<std::string> characters;  // each byte or pair that some form shows differently
    // The count-and-character constructor keeps the NUL as a string of one byte; from a C string
    // it would be empty.
    for (int c = 0; c < 0x20; ++c) characters.emplace_back(1, static_cast<char>(c));
    for (const char* c : {"\x7F", "\"", "\\", "<", "\xC2\x80", "\xC2\x9B", "\xC2\x9F"}) {
        characters.emplace_back(c);
    }
    // 0xC2 before a byte that makes no C1 control of it; alone, it takes the byte after it from the filler.
    for (const char* c : {"\xC2", "\xC2\xA0", "\xC2" "A", "\xC2\x7F", "\xC2\xC2\x85"}) characters.emplace_back(c);

    std::string beyondAscii;  // bytes from 0x80 on that no form shows differently, nor begin anything
    // C2 is left out because, with a byte from 80 to 9F after it, it would begin a C1 control and
    // the filler would no longer be neutral.
    for (int c = 0xFF; c >= 0x80; --c) {
        if (c != 0xC2) beyondAscii += static_cast<char>(c);
    }
    const struct {
        const char* what;
        std::string bytes;
    } fillers[] = {
        {"ASCII", "rack0/in0:ai-17/ch.Value_{3}[x]|y'z"},
        {"bytes from 0x80 on", beyondAscii},
        {"e acute", "\xC3\xA9"},
    };
    for (const auto& filler : fillers) {
        // The index is the place in the finished text, so the filler runs on behind an inserted
        // character as if that had covered part of it. With e acute, fill(3, 2) gives A9 C3, which
        // also puts halves of characters next to the inserted one.
        const auto fill = [&](std::size_t from, std::size_t count) {
            std::string bytes;
            for (std::size_t i = 0; i < count; ++i) bytes += filler.bytes[(from + i) % filler.bytes.size()];
            return bytes;
        };
        // Zero covers the empty text, and 24 is three groups of eight; the lengths between leave
        // every remainder from 1 to 7 at the end.
        for (std::size_t length = 0; length <= 24; ++length) {
            const std::string plain = fill(0, length);
            EXPECT_EQ(DifferenceFromPlain(plain), "") << filler.what << ", length " << length;
        }
        for (const std::string& character : characters) {
            const std::size_t size = character.size();
            // The character at `at`, then in a second text at `at` and again at `again`.
            std::vector<std::string> texts;
            // Starting at the character's own size, with at + size kept within the length below,
            // stops the unsigned subtractions from wrapping round to huge counts.
            for (std::size_t length = size; length <= 24; ++length) {
                for (std::size_t at = 0; at <= 20 && at + size <= length; ++at) {
                    const std::string before = fill(0, at) + character;
                    texts.push_back(before + fill(at + size, length - at - size));
                    // The second place starts directly behind the first, so two adjacent
                    // characters are covered too. For length 10, size 2, at 3 and again 7, the
                    // parts are 3 + 2 + 2 + 2 + 1 bytes.
                    for (std::size_t again = at + size; again + size <= length; ++again) {
                        texts.push_back(before + fill(at + size, again - at - size) + character +
                                        fill(again + size, length - again - size));
                    }
                }
            }
            for (const std::string& text : texts) {
                const std::string difference = DifferenceFromPlain(text);
                EXPECT_EQ(difference, "") << filler.what << ", " << Hex(text);
                if (!difference.empty()) break;  // one of each character and filler is enough to show
            }
        }
    }

    std::string everyByte;
    // The counter is an int, as an unsigned char could never reach 256 and the loop would not end.
    for (int c = 0; c < 256; ++c) everyByte += static_cast<char>(c);
    for (std::size_t from = 0; from < everyByte.size(); ++from) {
        // Each rotation moves every byte to another place among the groups. In most of them C2 is
        // followed by C3 and begins no control; the one from 0xC3 ends in C2.
        const std::string text = everyByte.substr(from) + everyByte.substr(0, from);
        EXPECT_EQ(DifferenceFromPlain(text), "") << "every byte from " << from;
    }
}
