// The viewer's conversions between UTF-8 (the trace, the output) and the system ANSI code page (the
// host's texts), which is 1252 in the test environment of both builds, and 932 in a run of its own.
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compat/Win32Api.h"
#include "viewer/ConsoleText.h"
#include "viewer/Utf8.h"

using kivo::viewer::AnsiToUtf8;
using kivo::viewer::Utf8ToAnsi;

TEST(Utf8ToAnsi, GivesTheCodePageByteOrAQuestionMark) {
    struct tCase {
        const char* what;
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {"empty", "", ""},
        {"ASCII unchanged", "rack0/in0 \"x\"", "rack0/in0 \"x\""},
        {"e acute", "Mesure_Temp\xC3\xA9rature", "Mesure_Temp\xE9rature"},
        {"no-break space", "\xC2\xA0", "\xA0"},
        {"y diaeresis, the last byte", "\xC3\xBF", "\xFF"},
        {"euro sign, in the 0x80 row", "\xE2\x82\xAC", "\x80"},
        {"en dash", "0\xE2\x80\x93" "10", "0\x96" "10"},
        {"capital Y diaeresis, the last of the 0x80 row", "\xC5\xB8", "\x9F"},
        {"a C1 control the code page leaves undefined", "\xC2\x81", "\x81"},
        {"omega, not in the code page", "\xCE\xA9", "?"},
        {"a macron: no best-fit 'a'", "\xC4\x81", "?"},
        {"fullwidth reverse solidus: no best-fit path separator", "..\xEF\xBC\xBC" "x", "..?x"},
        {"a character beyond the 16-bit range: one for each UTF-16 unit", "<\xF0\x9F\x98\x80>", "<?" "?>"},
        {"a byte that starts no sequence", "a\xFF" "b", "a?b"},
        {"a sequence cut short at the end", "ab\xC3", "ab?"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
    }
}

TEST(Utf8ToAnsi, UndoesAnsiToUtf8ForEveryByte) {
    for (int byte = 1; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        const std::string ansi(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(ansi)), ansi);
    }
}

// Both directions take the system code page from GetACP(): 1252 here, 932 in the run under a Japanese locale.
TEST(SystemCodePage, BothDirectionsFollowIt) {
    struct tCase {
        const char* what;
        std::string utf8;
        std::string ansi;
    };
    const tCase western[] = {
        {"e acute", "\xC3\xA9", "\xE9"},
        {"kanji, not in the code page", "\xE9\x85\x8D\xE7\xB7\x9A", "??"},
    };
    const tCase japanese[] = {
        {"kanji", "\xE9\x85\x8D\xE7\xB7\x9A", "\x94\x7A\x90\xFC"},
        {"half-width katakana", "\xEF\xBD\xB1", "\xB1"},
        {"e acute: no best-fit 'e'", "\xC3\xA9", "?"},
    };
    const UINT codePage = GetACP();
    ASSERT_TRUE(codePage == 1252 || codePage == 932) << codePage;
    for (const tCase& c : codePage == 932 ? std::vector<tCase>(std::begin(japanese), std::end(japanese))
                                           : std::vector<tCase>(std::begin(western), std::end(western))) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8ToAnsi(c.utf8), c.ansi);
        if (c.ansi.find('?') == std::string::npos) {
            EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
        }
    }
    if (codePage == 932) {
        EXPECT_EQ(AnsiToUtf8("a\x88"), "a\xE3\x83\xBB") << "a lead byte alone is the system's U+30FB";
    } else {
        EXPECT_EQ(AnsiToUtf8("\x94\x7A"), "\xE2\x80\x9Dz") << "932's bytes read as 1252's";
    }
}

// Texts are looked at eight bytes at a time: a byte above 127 counts in the first word, a later one and the
// bytes after the last whole word alike, and an ASCII text goes into the buffer that is there.
TEST(AnsiToUtf8, AssignConvertsWhereverTheByteAboveAsciiIs) {
    // 0xB1 is the plus-minus sign in 1252 and a half-width katakana in 932.
    const std::string plusMinus = GetACP() == 932 ? "\xEF\xBD\xB1" : "\xC2\xB1";
    struct tCase {
        const char* what;
        std::string ansi;
        std::string utf8;
    } cases[] = {
        {"in the first word", "a\xB1" "cdefghij", "a" + plusMinus + "cdefghij"},
        {"in the second word", "abcdefgh" "ijk\xB1" "mnop", "abcdefghijk" + plusMinus + "mnop"},
        {"after the last whole word", "abcdefgh" "ij\xB1", "abcdefghij" + plusMinus},
        {"alone", "\xB1", plusMinus},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = "what the call before held";
        kivo::viewer::AssignAnsiAsUtf8(text, c.ansi);
        EXPECT_EQ(text, c.utf8);
        EXPECT_EQ(AnsiToUtf8(c.ansi), c.utf8);
    }
    std::string ascii(64, 'x');
    const char* const where = ascii.data();
    kivo::viewer::AssignAnsiAsUtf8(ascii, "rack0/in0 at the inlet, 24 characters or more");
    EXPECT_EQ(ascii, "rack0/in0 at the inlet, 24 characters or more");
    EXPECT_EQ(ascii.data(), where) << "an ASCII text goes into the buffer the text has";
}

// A console is written whole characters at a time: a sequence that a block of the output cuts short waits
// for the rest of it, anything else goes at once.
TEST(ConsoleText, WritesOnlyWholeSequences) {
    const struct {
        const char* text;
        std::size_t whole;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"a\xC3", 1},                  // the lead byte of "é" alone
        {"a\xC3\xA9", 3},              // "é" whole
        {"\xE6\xBC", 0},               // two bytes of three
        {"x\xE6\xBC\xA2", 4},          // "漢" whole
        {"\xF0\x9F\x98", 0},           // three bytes of four
        {"\xF0\x9F\x98\x80", 4},       // four of four
        {"ab\x80", 3},                 // a byte that continues nothing is no sequence to wait for
        {"\xC3\xA9\xC3", 2},           // a whole one, then a cut one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(kivo::viewer::WholeSequences(c.text), c.whole);
    }
}
