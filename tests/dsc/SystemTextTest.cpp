// The system calls beneath the support library's text: UTF-16 to code pages and the system's messages.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "compat/Win32Api.h"

namespace {

// Hands over the string's own length, so embedded NULs are converted and no terminator is added.
// Flags of 0 leave best fit on. A size of 0 asks for the byte count alone, and a result of 0 means
// failure, with the reason in GetLastError().
int Convert(UINT codePage, const std::u16string& wide, char* narrow, int size) {
    return WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(wide.data()), static_cast<int>(wide.size()),
                               narrow, size, nullptr, nullptr);
}

}  // namespace

// Runs each row through the size pass, the conversion pass and a call with one byte too few. Byte
// and unit counts can differ: under 932 the three units U+00E9, U+201C, U+00DF give four bytes,
// 'e', 0x81 0x67 and 's', so the expected size is taken from the narrow text.
TEST(WideCharToMultiByte, BothPassesGiveTheSystemsBytes) {
    struct Case {
        UINT codePage;
        std::u16string wide;
        std::string narrow;
    };
    const Case cases[] = {
        {0, u"plain ASCII", "plain ASCII"},
        {0, u"Caf\u00E9 \u20AC", "Caf\xE9 \x80"},
        {1252, u"\u00E9\u00C0\u00DF\u0153\u2013\u201C\u00BD", "\xE9\xC0\xDF\x9C\x96\x93\xBD"},
        {1252, u"\u0081\u008D", "\x81\x8D"},                     // unassigned in 1252, kept as bytes
        {1252, u"\u0100\u4E00", "A?"},
        {20127, u"\u00E9\u00C0\u00E6\u00F1\u0153\u2013\u201C\u00A9", "eAano-\"C"},
        {20127, u"\u00DF\u00BD\u20AC", "???"},
        {932, u"\u65E5\u672C", "\x93\xFA\x96\x7B"},
        {932, u"\u00E9\u201C\u00DF", "e\x81\x67s"},
        {932, u"\u2014\u301C", "??"},                            // mapped by some tables, not by the system
        {1252, u"a\xD800" u"b", "a?b"},
        {932, u"\xDC00", "?"},
        {20127, u"\xD83D\xDE00", "??"},
        {1252, u"a\xDB40\xDC20" u"b\xDB40\xDC7F", "a??b??"},  // tag characters, U+E0020 and U+E007F
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ": " << c.narrow);
        // Clears the thread's error so that the check for 0 after both passes shows that success
        // left it alone, rather than finding what an earlier row set.
        SetLastError(0);
        ASSERT_EQ(Convert(c.codePage, c.wide, nullptr, 0), static_cast<int>(c.narrow.size())) << "size pass";
        // One byte more than the system is told about, filled with '#'. A terminator or an overrun
        // would replace that last '#'. The size must not include it.
        std::vector<char> buffer(c.narrow.size() + 1, '#');
        const int size = static_cast<int>(c.narrow.size());
        ASSERT_EQ(Convert(c.codePage, c.wide, buffer.data(), size), size) << "conversion pass";
        EXPECT_EQ(std::string(buffer.data(), c.narrow.size()), c.narrow);
        EXPECT_EQ(buffer[c.narrow.size()], '#') << "nothing is written past the given size";
        EXPECT_EQ(GetLastError(), 0u);

        // For a one-byte result such as "?", one byte short would be a size of 0. That turns the
        // call into a size pass, which returns 1 instead of failing.
        if (size > 1) {  // a size of 0 asks for the size
            EXPECT_EQ(Convert(c.codePage, c.wide, buffer.data(), size - 1), 0) << "one byte short";
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        }
    }
}

// U+00E9 is one byte in both code pages, 0xE9 in 1252 and the best fit 'e' in 20127, so 1000 units
// must count as 1000 bytes. The conversion then gets exactly that much room, with none for a NUL.
TEST(WideCharToMultiByte, SizePassCountsLongText) {
    const std::u16string wide(1000, u'\u00E9');
    EXPECT_EQ(Convert(1252, wide, nullptr, 0), 1000);
    EXPECT_EQ(Convert(20127, wide, nullptr, 0), 1000);
    std::string narrow(1000, '#');
    ASSERT_EQ(Convert(20127, wide, &narrow[0], 1000), 1000);
    EXPECT_EQ(narrow, std::string(1000, 'e'));
}

// With -1 the system finds the end by the NUL and converts that too: three characters and the
// terminator make 4. The second call offers 8 bytes and still returns 4, the bytes written and not
// the room given.
TEST(WideCharToMultiByte, CountOfMinusOneConvertsTheTerminator) {
    char narrow[8] = "#######";
    EXPECT_EQ(WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWCH>(u"ab\u00E9"), -1, nullptr, 0, nullptr, nullptr), 4);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, reinterpret_cast<LPCWCH>(u"ab\u00E9"), -1, narrow, 8, nullptr, nullptr), 4);
    // Both strings are built with an explicit length of 4, because a comparison as C strings would
    // stop at the NUL and miss whether it was written.
    EXPECT_EQ(std::string(narrow, 4), std::string("ab\xE9\0", 4));
}

// A count of 0 is an error here, not an empty result. Callers have to handle empty text before
// they make the call.
TEST(WideCharToMultiByte, RejectsUnknownCodePageAndEmptyInput) {
    SetLastError(0);
    EXPECT_EQ(Convert(12345, u"abc", nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Without this reset the second check could pass on the ERROR_INVALID_PARAMETER left by the
    // unknown code page.
    SetLastError(0);
    EXPECT_EQ(Convert(1252, u"", nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The two texts differ in characters and in length, 240 bytes against 200, so conversion state
// that leaked from one thread to the other would show up as a wrong size or wrong bytes.
TEST(WideCharToMultiByte, TwoThreadsConvertAtOnceEachWithItsOwnState) {
    // Both threads convert through the C library at the same time, in the same code page.
    struct tWork {
        std::u16string wide;
        std::string narrow;
        // Written by the one thread that owns this element and read after the joins, so it needs
        // no atomic. Counting also keeps test assertions out of the threads.
        int wrong = 0;
    };
    tWork work[2];
    for (int i = 0; i < 40; ++i) {
        work[0].wide += u"\u65E5\u672C\u00E9a";
        work[0].narrow += "\x93\xFA\x96\x7B" "ea";
        work[1].wide += u"\u30C6\u00DF" u"b\u2014";
        work[1].narrow += "\x83\x65s" "b?";
    }
    std::atomic<int> ready{0};
    // Each thread reports itself and spins until both have arrived, so that the rounds overlap.
    // The loop ends only when two threads run this; one alone would spin forever.
    auto convert = [&ready](tWork& w) {
        ++ready;
        while (ready.load() < 2) {
        }
        std::vector<char> buffer(w.narrow.size());
        for (int round = 0; round < 2000; ++round) {
            const int size = Convert(932, w.wide, buffer.data(), static_cast<int>(buffer.size()));
            // The size is compared first, so a failed call counts as wrong even if the buffer
            // still holds the right bytes of the round before.
            if (size != static_cast<int>(w.narrow.size()) || std::string(buffer.data(), buffer.size()) != w.narrow)
                ++w.wrong;
        }
    };
    std::thread first(convert, std::ref(work[0]));
    std::thread second(convert, std::ref(work[1]));
    first.join();
    second.join();
    EXPECT_EQ(work[0].wrong, 0);
    EXPECT_EQ(work[1].wrong, 0);
}

TEST(LastError, EachThreadHasItsOwn) {
    // Each thread sets its error while the other's is set, and reads it back before the thread ends:
    // starting and joining a thread may change the error of the thread that does it.
    std::atomic<int> step{0};
    // A plain variable is enough: the other thread writes it before it stores 3 in step, and this
    // thread reads it after seeing 3 and joining.
    DWORD seenThere = 0;
    std::thread other([&] {
        // The steps force the order: this thread sets its error (1), the main thread sets a
        // different one (2), and only then is this one read back (3). If both shared one error,
        // seenThere would be ERROR_ACCESS_DENIED, the value set last.
        SetLastError(ERROR_INVALID_PARAMETER);
        step = 1;
        while (step.load() != 2) {
        }
        seenThere = GetLastError();
        step = 3;
    });
    while (step.load() != 1) {
    }
    SetLastError(ERROR_ACCESS_DENIED);
    step = 2;
    while (step.load() != 3) {
    }
    // Has to stay ahead of the join, which may itself change this thread's error.
    const DWORD seenHere = GetLastError();
    other.join();
    EXPECT_EQ(seenThere, static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << "another thread's error is not ours";
    EXPECT_EQ(seenHere, static_cast<DWORD>(ERROR_ACCESS_DENIED)) << "another thread's error is not ours";
}

// The rows in this file that pass code page 0 and expect 1252 bytes, such as 0x80 for the euro
// sign, depend on this. Under a Japanese locale this test fails, and so do they.
TEST(WideCharToMultiByte, SystemCodePageIsWesternInTheCLocale) { EXPECT_EQ(GetACP(), 1252u); }

// With WC_NO_BEST_FIT_CHARS a character that has no exact counterpart becomes '?' instead of a
// lookalike, and the call reports that through its last argument.
TEST(WideCharToMultiByte, WithoutBestFitKeepsOnlyWhatConvertsBack) {
    struct Case {
        UINT codePage;
        std::u16string wide;
        std::string narrow;
        bool usedDefault;
    };
    const Case cases[] = {
        {1252, u"Caf\u00E9 \u20AC", "Caf\xE9 \x80", false},
        {1252, u"\u0081\u009D", "\x81\x9D", false},             // the bytes 1252 leaves undefined
        {1252, u"\u0101\u2212\uFF3C", "???", true},             // best fit would give "a-\\"
        {20127, u"\u00E9", "?", true},                           // best fit would give "e"
        {932, u"\u914D\u7DDA", "\x94\x7A\x90\xFC", false},
        {932, u"\uFF71\u0080\uF8F0", "\xB1\x80\xA0", false},   // half-width kana and two single bytes
        {932, u"\u00E9\u00A5", "??", true},                      // best fit would give "e\\"
        {932, u"\xD83D\xDE00", "??", true},                       // one '?' for each unit of the pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << ": " << c.narrow);
        const int units = static_cast<int>(c.wide.size());
        const auto* wide = reinterpret_cast<LPCWCH>(c.wide.data());
        ASSERT_EQ(WideCharToMultiByte(c.codePage, WC_NO_BEST_FIT_CHARS, wide, units, nullptr, 0, nullptr, nullptr),
                  static_cast<int>(c.narrow.size()))
            << "size pass";
        char narrow[16];
        // Starts as the opposite of the expected answer, so a call that never writes the flag
        // fails the check in rows of either kind.
        BOOL usedDefault = !c.usedDefault;
        const int size = WideCharToMultiByte(c.codePage, WC_NO_BEST_FIT_CHARS, wide, units, narrow, sizeof narrow,
                                             nullptr, &usedDefault);
        // A failed call returns 0, which gives an empty string here and so a plain mismatch
        // instead of a read of the unset buffer.
        EXPECT_EQ(std::string(narrow, size > 0 ? size : 0), c.narrow);
        EXPECT_EQ(usedDefault != FALSE, c.usedDefault);
    }
}

// Each pair is two units and two bytes: U+00E9 stays 0xE9 and U+0101 becomes '?'. The texts run
// from 4 to 1200 units, and the result must follow the same pattern at every length.
TEST(WideCharToMultiByte, WithoutBestFitLongTextIsAsShort) {
    for (const int pairs : {2, 100, 150, 600}) {
        SCOPED_TRACE(testing::Message() << pairs << " pairs");
        std::u16string wide;
        std::string narrow;
        for (int i = 0; i < pairs; ++i) {
            wide += u"\u00E9\u0101";
            narrow += "\xE9?";
        }
        std::string buffer(narrow.size(), '#');
        const int units = static_cast<int>(wide.size());
        const auto* text = reinterpret_cast<LPCWCH>(wide.data());
        EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, units, nullptr, 0, nullptr, nullptr),
                  static_cast<int>(narrow.size()));
        EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, units, &buffer[0],
                                      static_cast<int>(buffer.size()), nullptr, nullptr),
                  static_cast<int>(narrow.size()));
        // Compared before the short call below, which is handed the same buffer and may write to
        // it.
        EXPECT_EQ(buffer, narrow);
        EXPECT_EQ(WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, units, &buffer[0],
                                      static_cast<int>(buffer.size()) - 1, nullptr, nullptr),
                  0)
            << "one byte short";
    }
}

namespace {

// Converts bytes to UTF-16 with a size pass and a conversion pass. Trouble comes back as a marker
// text, so the caller's comparison fails and prints the reason. Empty input ends as "(failed)"
// too, since the system refuses a count of 0.
std::u16string Back(UINT codePage, const std::string& narrow) {
    const int bytes = static_cast<int>(narrow.size());
    const int units = MultiByteToWideChar(codePage, 0, narrow.data(), bytes, nullptr, 0);
    if (units <= 0) return u"(failed)";
    std::u16string wide(static_cast<std::size_t>(units), u'#');
    const int written =
        MultiByteToWideChar(codePage, 0, narrow.data(), bytes, reinterpret_cast<LPWSTR>(&wide[0]), units);
    if (written != units) return u"(the passes differ)";
    return wide;
}

}  // namespace

// Under 20127 only the low seven bits count: 0xE9 becomes 0x69, 'i', and 0x80 becomes NUL. Under
// 932 a lead byte takes the next byte with it, so 0x88, space, 'x' gives two units, but it does
// not swallow a NUL. Rows that contain a NUL need explicit lengths, or their strings would end
// there.
TEST(MultiByteToWideChar, GivesTheSystemsCharacters) {
    struct Case {
        const char* what;
        UINT codePage;
        std::string narrow;
        std::u16string wide;
    };
    const Case cases[] = {
        {"ASCII", 1252, "rack0/in0", u"rack0/in0"},
        {"the 0x80 row and Latin-1", 1252, "\x80\x96\x9F\xE9\xFF", u"\u20AC\u2013\u0178\u00E9\u00FF"},
        {"undefined bytes are the C1 controls", 1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"7-bit: the eighth bit dropped", 20127, "a\xE9\x80", std::u16string(u"ai\0", 3)},
        {"kanji", 932, "\x94\x7A\x90\xFC", u"\u914D\u7DDA"},
        {"half-width kana and the single bytes", 932, "\xB1\x80\xA0\xFD", u"\uFF71\u0080\uF8F0\uF8F1"},
        {"a pair that stands for no character", 932, "\x85\x40z", u"\u30FBz"},
        {"a lead byte takes any trail byte", 932, "\x88 x", u"\u30FBx"},
        {"a lead byte at the end", 932, "a\x88", u"a\u30FB"},
        {"a lead byte before a terminator", 932, std::string("\x88\0z", 3), std::u16string(u"\u30FB\0z", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Back(c.codePage, c.narrow), c.wide);
    }
}

TEST(MultiByteToWideChar, StopsAtTheGivenSizeAndRejectsWhatItDoesNotOffer) {
    WCHAR wide[4] = {u'#', u'#', u'#', u'#'};
    SetLastError(0);
    // The four bytes are two kanji and there is room for one unit, so the call fails outright
    // instead of returning a partial count.
    EXPECT_EQ(MultiByteToWideChar(932, 0, "\x94\x7A\x90\xFC", 4, wide, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", -1, wide, 4), 4) << "a count of -1 converts the terminator";
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide), 4), std::u16string(u"ab\u00E9\0", 4));
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "", 0, wide, 4), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Code page 0 is the system's, GetACP(), in both directions: 1252 in the C locale, 932 under a Japanese one.
TEST(SystemCodePage, IsTheSameInBothDirections) {
    // Asked for at run time, so the same test holds under either locale; the branches at the end
    // pick the expected text.
    const UINT system = GetACP();
    const std::u16string wide = u"\u914D\u7DDA \u00E9\u20AC";
    char narrow[16];
    char expected[16];
    const auto* units = reinterpret_cast<LPCWCH>(wide.data());
    const int count = static_cast<int>(wide.size());
    const int size = WideCharToMultiByte(CP_ACP, 0, units, count, narrow, sizeof narrow, nullptr, nullptr);
    ASSERT_EQ(WideCharToMultiByte(system, 0, units, count, expected, sizeof expected, nullptr, nullptr), size);
    EXPECT_EQ(std::string(narrow, size), std::string(expected, size));
    EXPECT_EQ(Back(CP_ACP, std::string(narrow, size)), Back(system, std::string(narrow, size)));
    // The comparisons above would also agree if both calls failed alike, so the text is checked
    // against fixed characters as well. Under 932 the kanji survive and the euro sign is lost;
    // under 1252 it is the other way round.
    if (system == 932) {
        EXPECT_EQ(Back(CP_ACP, std::string(narrow, size)), u"\u914D\u7DDA e?") << "best fit 'e', no euro";
    } else {
        EXPECT_EQ(system, 1252u);
        EXPECT_EQ(Back(CP_ACP, std::string(narrow, size)), u"?? \u00E9\u20AC");
    }
}

TEST(FormatMessageA, AllocatesTheSystemTextOfAnErrorNumber) {
    struct Case {
        DWORD error;
        const char* text;
    };
#if defined(_WIN32)
    const Case cases[] = {
        {0, "Success.\r\n"},
        {2, "File not found.\r\n"},
        {5, "Access denied.\r\n"},
        {87, "Invalid parameter.\r\n"},
        {23, "CRC error.\r\n"},
    };
#else
    const Case cases[] = {
        {0, "The operation succeeded.\r\n"},
        {2, "No such file.\r\n"},
        {5, "Access is refused.\r\n"},
        {87, "A parameter is not valid.\r\n"},
        {23, "The data failed its cyclic redundancy check.\r\n"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Win32 error " << c.error);
        LPSTR text = nullptr;
        // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
        // through the buffer argument. That is why the address of the pointer is passed, cast to
        // LPSTR. The returned length includes the "\r\n" but not the NUL.
        const DWORD length = FormatMessageA(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
            c.error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(length, std::string(c.text).size());
        EXPECT_STREQ(text, c.text);
        // The caller owns the block and gives it back with LocalFree, which returns null on
        // success.
        EXPECT_EQ(LocalFree(text), nullptr);
    }
}

// A result of 0 is the sign of failure, so a caller must check it before using the text pointer.
TEST(FormatMessageA, NumberWithoutTextFails) {
    LPSTR text = nullptr;
    SetLastError(0);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                 FORMAT_MESSAGE_FROM_SYSTEM,
                             nullptr, 999999, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
}
