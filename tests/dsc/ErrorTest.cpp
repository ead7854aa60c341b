// The support library's error types: texts, codes, throw sites and the system's messages.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "compat/Win32Api.h"
#include "dsc/exception/Exception.h"
#include "dsc/osdep/OSException.h"

using qo::dsc::exception::Exception;
using qo::dsc::exception::InvalidLocale;
using qo::dsc::exception::OutOfRange;
using qo::dsc::osdep::OSException;
using qo::dsc::osdep::WinError;

namespace {

// WinError takes its number from the calling thread's last error, so nothing that could change
// that value may come between these two statements.
WinError WinErrorFor(DWORD error) {
    SetLastError(error);
    return WinError();
}

}  // namespace

// A plain OSException answers 42 and native error 0. It does not read the last error, which is
// what WinError adds.
TEST(Exception, FreshErrorsAnswerTheirDefaults) {
    const Exception base;
    const OutOfRange range;
    const InvalidLocale locale;
    const OSException os;
    struct Case {
        const char* name;
        // A reference, so the derived object is not sliced and its own text and code are what get
        // tested. The objects above must outlive the table.
        const Exception& error;
        const char* what;
        int32_t code;
    };
    const Case cases[] = {
        {"Exception", base, "unspecified exception", -1},
        {"OutOfRange", range, "Out of range", -1967362041},
        {"InvalidLocale", locale, "Invalid locale", -1967362012},
        {"OSException", os, "Unknown error", 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Through the base, as the one handler sees them.
        const std::exception& standard = c.error;
        EXPECT_STREQ(standard.what(), c.what);
        EXPECT_EQ(c.error.GetCode(), c.code);
        EXPECT_EQ(c.error.GetLine(), 0);
        EXPECT_EQ(c.error.GetFile(), nullptr);
    }
    EXPECT_EQ(os.GetNativeError(), 0u);
}

// Throwing copies the object, so file, line and code all have to survive the copy constructor.
TEST(Exception, CopyKeepsThrowSite) {
    static const char kFile[] = "somewhere.cpp";
    OutOfRange error;
    error.SetLocation(kFile, 77);
    try {
        throw error;
    } catch (const Exception& caught) {
        // Both sides are char pointers, so this compares addresses: the text given to SetLocation
        // must live as long as the error does, as a static array does.
        EXPECT_EQ(caught.GetFile(), kFile) << "the file is the thrower's static text, not a copy";
        EXPECT_EQ(caught.GetLine(), 77);
        EXPECT_EQ(caught.GetCode(), -1967362041);
    }
}

// Several numbers can share a code: 2, 3 and 15 all give 7. A number without an entry gives 42,
// and the lookup uses all 32 bits, so 0x80000002 is not treated as 2. The original number stays
// available in every row.
TEST(WinError, CodeFollowsTheWin32ErrorNumber) {
    struct Case {
        DWORD error;
        int32_t code;
    };
    const Case cases[] = {
        {0, 0},     {2, 7},     {3, 7},   {15, 7},    {4, 11},  {5, -2147024891}, {6, 1},
        {87, 1},    {8, 2},     {14, 2},  {11, 23},   {16, 8},  {19, 8},          {32, 8},
        {33, 8},    {20, 37},   {23, -508}, {38, 4},  {39, 9},  {80, -98},
        // No entry: the code of every operating-system error.
        {1, 42},    {7, 42},    {122, 42}, {999999, 42}, {0x80000002u, 42}, {0xFFFFFFFFu, 42},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Win32 error " << c.error);
        const WinError error = WinErrorFor(c.error);
        EXPECT_EQ(error.GetCode(), c.code);
        EXPECT_EQ(error.GetNativeError(), c.error);
    }
}

TEST(WinError, MessageIsTheSystemTextWithoutItsEnding) {
    struct Case {
        DWORD error;
        const char* what;
    };
#if defined(_WIN32)
    const Case cases[] = {
        {2, "File not found"},
        {5, "Access denied"},
        {87, "Invalid parameter"},
        {0, "Success"},
    };
#else
    // The same four numbers as in the other branch; the wording depends on the platform, so the
    // expected texts do too.
    const Case cases[] = {
        {2, "No such file"},
        {5, "Access is refused"},
        {87, "A parameter is not valid"},
        {0, "The operation succeeded"},
    };
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Win32 error " << c.error);
        EXPECT_STREQ(WinErrorFor(c.error).what(), c.what);
    }
}

// Only the text falls back to the default. The number is kept, so the cause can still be told from
// the error.
TEST(WinError, NumberWithoutSystemTextKeepsUnknownError) {
    const WinError error = WinErrorFor(999999);
    EXPECT_STREQ(error.what(), "Unknown error");
    EXPECT_EQ(error.GetNativeError(), 999999u);
}

// The full stop is dropped only when a carriage return directly follows it, and only one is:
// "Dots..\r\n" has length 5 and keeps its first stop, while "No carriage return." keeps its only
// one. A carriage return at the very start gives 0 without looking at the character before it.
TEST(SystemMessageLength, CutsAtFirstCarriageReturnAndOneFullStopBeforeIt) {
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"Access denied.\r\n", "Access denied"},
        {"No full stop\r\n", "No full stop"},  // every letter stays
        {"\r\n", ""},                          // a carriage return first: nothing before the text
        {"\rAfter", ""},
        {"", ""},
        {"No carriage return.", "No carriage return."},
        {"One.\r\nTwo.\r\n", "One"},
        {"Dots..\r\n", "Dots."},
        {".\r\n", ""},
        {"Bare\r", "Bare"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        // The result is a length and the text itself is not changed, so the shown part is built
        // from the first length characters below.
        const uint32_t length = qo::dsc::osdep::SystemMessageLength(c.text);
        EXPECT_EQ(std::string(c.text, length), c.shown);
    }
}

TEST(OSException, CopyOwnsItsMessage) {
    // Held on the heap so that the source can be destroyed while the copy lives on.
    auto source = std::make_unique<WinError>(WinErrorFor(2));
    // Saved as a string because the pointer from the source is no longer valid after the reset.
    const std::string text = source->what();
    ASSERT_FALSE(text.empty());
    const WinError copy(*source);
    // Compares the two addresses, not the characters. Equal addresses would mean that one block is
    // shared by both objects.
    EXPECT_NE(copy.what(), source->what()) << "the copy must hold a block of its own";
    source.reset();
    // Here one side is a std::string, so the characters are compared, after the source has gone.
    EXPECT_EQ(copy.what(), text);
    EXPECT_EQ(copy.GetNativeError(), 2u);
    EXPECT_EQ(copy.GetCode(), 7);
}

// The handler knows only the standard base, yet what() is virtual and gives the system's text, and
// the object keeps its full type because it is caught by reference.
TEST(OSException, ThrownAndCaughtAsStandardErrorKeepsItsText) {
    try {
        throw WinErrorFor(5);
    } catch (const std::exception& caught) {
        // The pointer form of dynamic_cast gives null on a wrong type instead of throwing, so the
        // ASSERT can stop the test before the pointer is used.
        const auto* error = dynamic_cast<const WinError*>(&caught);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->GetCode(), -2147024891);
#if defined(_WIN32)
        EXPECT_STREQ(caught.what(), "Access denied");
#else
        EXPECT_STREQ(caught.what(), "Access is refused");
#endif
    }
}
