// The forms of a text on a terminal: every control character shown visibly, every other one unchanged.
#include <string>

#include <gtest/gtest.h>

#include "viewer/output/TextForms.h"

using kivo::viewer::AppendJsonString;
using kivo::viewer::DisplayWidth;
using kivo::viewer::Visible;

TEST(Visible, ShowsControlCharactersAndKeepsTheRest) {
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
        std::string built = "[";
        {
            kivo::viewer::TextBuilder builder(built);
            kivo::viewer::AppendVisible(builder, c.text);
        }
        EXPECT_EQ(built, "[" + c.shown) << "through a builder";
    }
}

TEST(DisplayWidth, CountsCharactersNotBytes) {
    EXPECT_EQ(DisplayWidth("\xC3\xA9t\xC3\xA9"), 3u);
    EXPECT_EQ(DisplayWidth(Visible("f\xC2\x9B")), 9u) << "the visible form of a C1 control is 8 characters";
}

// The width of the visible form, as the text pages line their columns up by it.
TEST(VisibleWidth, CountsTheCharactersOfTheVisibleForm) {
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
    const std::string plain = "rack0/in0:ai-17/ch";  // more than two groups of eight
    for (const tCase& c : cases) {
        for (std::size_t at = 0; at <= plain.size(); ++at) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(at));
            const std::string before = plain.substr(0, at);
            const std::string after = plain.substr(at);
            EXPECT_EQ(Visible(before + c.character + after), before + c.visible + after);
            std::string json;
            AppendJsonString(json, before + c.character + after);
            EXPECT_EQ(json, "\"" + before + c.json + after + "\"");
            std::string page;
            AppendJsonString(page, before + c.character + after, true);
            EXPECT_EQ(page, "\"" + before + c.page + after + "\"");
        }
    }
    EXPECT_EQ(Visible(plain + "\xC2"), plain + "\xC2") << "a C2 that ends a long text";
    std::string json;
    AppendJsonString(json, plain + "\xC2");
    EXPECT_EQ(json, "\"" + plain + "\xC2\"") << "a C2 that ends a long text";
}
