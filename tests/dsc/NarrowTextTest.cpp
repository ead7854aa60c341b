// Narrow text: conversion from UTF-16, encoding names, checked sizes and the reuse of a text's block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "dsc/NarrowText.h"
#include "dsc/SafeInteger.h"
#include "dsc/exception/Exception.h"
#include "dsc/osdep/OSException.h"
#include "dsc/osdep/WideToAnsi.h"
#include "dsc/osdep/_GetCodePageID.h"

using qo::dsc::NarrowText;
using qo::dsc::SafeInteger;
using qo::dsc::exception::InvalidLocale;
using qo::dsc::exception::OutOfRange;
using qo::dsc::osdep::GetCodePageID;
using qo::dsc::osdep::WideToAnsi;

namespace {

// The text holds exactly these bytes, and a NUL behind them that Size() does not count.
void ExpectText(const NarrowText& text, const std::string& expected) {
    ASSERT_NE(text.Data(), nullptr);
    EXPECT_EQ(std::string(text.Data(), text.Size()), expected);
    EXPECT_EQ(text.Data()[text.Size()], '\0') << "the byte behind the text must be NUL";
    EXPECT_LE(text.Size(), text.Capacity());
}

uint32_t Units(const char16_t* text) { return static_cast<uint32_t>(std::char_traits<char16_t>::length(text)); }

}  // namespace

TEST(SafeInteger, AddsWithinThirtyTwoBits) {
    struct Case {
        uint32_t value;
        uint32_t addend;
        uint32_t sum;
    };
    const Case cases[] = {{0, 0, 0}, {40, 1, 41}, {0xFFFFFFFEu, 1, 0xFFFFFFFFu}, {0xFFFFFFFFu, 0, 0xFFFFFFFFu},
                          {0, 0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.addend);
        EXPECT_EQ((SafeInteger(c.value) + c.addend).Value(), c.sum);
    }
}

TEST(SafeInteger, OverflowThrowsOutOfRangeAndKeepsTheValue) {
    struct Case {
        uint32_t value;
        uint32_t addend;
    };
    const Case cases[] = {{0xFFFFFFFFu, 1}, {1, 0xFFFFFFFFu}, {0x80000000u, 0x80000000u}, {0xFFFFFFFFu, 0xFFFFFFFFu}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " + " << c.addend);
        SafeInteger sum(c.value);
        try {
            sum += c.addend;
            ADD_FAILURE() << "no OutOfRange";
        } catch (const OutOfRange& error) {
            EXPECT_STREQ(error.what(), "Out of range");
            ASSERT_NE(error.GetFile(), nullptr);
            EXPECT_NE(std::strstr(error.GetFile(), "dsc/SafeInteger.cpp"), nullptr) << error.GetFile();
            EXPECT_GT(error.GetLine(), 0);
        }
        EXPECT_EQ(sum.Value(), c.value);
    }
}

TEST(GetCodePageID, NamesTheTableExactly) {
    EXPECT_EQ(GetCodePageID(""), 0u);
    EXPECT_EQ(GetCodePageID("US-ASCII"), 20127u);
    EXPECT_EQ(GetCodePageID("cp932"), 932u);
    for (const char* name : {"us-ascii", "US-Ascii", "CP932", "Cp932", "US-ASCII ", "US-ASCI", "cp9320", "cp93",
                             " ", "UTF-8", "cp1252"}) {
        SCOPED_TRACE(testing::Message() << '"' << name << '"');
        try {
            GetCodePageID(name);
            ADD_FAILURE() << "no InvalidLocale";
        } catch (const InvalidLocale& error) {
            EXPECT_EQ(error.GetCode(), -1967362012);
            ASSERT_NE(error.GetFile(), nullptr);
            EXPECT_NE(std::strstr(error.GetFile(), "dsc/osdep/_GetCodePageID.cpp"), nullptr) << error.GetFile();
            EXPECT_GT(error.GetLine(), 0);
        }
    }
}

TEST(WideToAnsi, NullAndEmptyGiveAnEmptyTextInOneByte) {
    const char16_t* none = nullptr;
    const NarrowText fromNull(none);
    const NarrowText fromEmpty(u"");
    for (const NarrowText* text : {&fromNull, &fromEmpty}) {
        ExpectText(*text, "");
        EXPECT_EQ(text->Capacity(), 0u);
    }
}

TEST(WideToAnsi, EncodingNameMattersOnlyForNonEmptyInput) {
    for (const char* name : {"us-ascii", "CP932", "no such encoding"}) {
        SCOPED_TRACE(testing::Message() << '"' << name << '"');
        ExpectText(WideToAnsi(u"abc", 0, name), "");
        EXPECT_THROW(WideToAnsi(u"abc", 3, name), InvalidLocale);
    }
}

TEST(WideToAnsi, ConvertsInTheNamedCodePage) {
    struct Case {
        const char* encoding;
        const char16_t* utf16;
        std::string narrow;
    };
    const Case cases[] = {
        {"", u"Hello", "Hello"},
        {"", u"Caf\u00E9 \u20AC5", "Caf\xE9 \x80" "5"},            // system code page 1252
        {"US-ASCII", u"plain", "plain"},
        {"US-ASCII", u"\u00E9t\u00E9 \u2013 \u00C0", "ete - A"},   // the system's best fit
        {"cp932", u"\u65E5\u672C", "\x93\xFA\x96\x7B"},            // Shift-JIS
        {"cp932", u"Id\u30C6", "Id\x83\x65"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.encoding << "\" " << c.narrow);
        const NarrowText text = WideToAnsi(c.utf16, Units(c.utf16), c.encoding);
        ExpectText(text, c.narrow);
        EXPECT_EQ(text.Capacity(), c.narrow.size()) << "the block is sized by the size pass";
    }
}

TEST(WideToAnsi, ConvertsOnlyTheGivenLength) {
    ExpectText(WideToAnsi(u"abcdef", 3, ""), "abc");
    ExpectText(WideToAnsi(u"\u65E5\u672C", 1, "cp932"), "\x93\xFA");
}

TEST(WideToAnsi, LengthBeyondTheSystemsIntThrowsBeforeAnyUnitIsRead) {
    // The system counts units in an int; a 32-bit pointer plus such a length would wrap around.
    for (const uint32_t length : {0x80000000u, 0x80000001u, 0x80000002u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << std::hex << length);
        EXPECT_THROW(WideToAnsi(u"abc", length, ""), OutOfRange);
    }
}

TEST(WideToAnsi, UnitsBeyondTheEndOfTheAddressSpaceThrowBeforeAnyUnitIsRead) {
    // A length within the int's range whose units would run past the highest address: no unit is read,
    // so the address needs no memory behind it.
    const auto nearTheTop = reinterpret_cast<const char16_t*>(UINTPTR_MAX - 7);
    EXPECT_THROW(WideToAnsi(nearTheTop, 8, ""), OutOfRange);
    EXPECT_THROW(WideToAnsi(nearTheTop, 0x7FFFFFFFu, ""), OutOfRange);
}

TEST(WideToAnsi, ConversionPassIntoTooSmallARoomThrowsTheSystemError) {
    // The system refuses to write three characters into one byte: ERROR_INSUFFICIENT_BUFFER (122).
    const char16_t text[] = u"abc";
    char room[4] = {'x', 'x', 'x', 'x'};
    char* end = room + 1;
    try {
        qo::dsc::osdep::WideToAnsiConvert(text, text + 3, "", room, end);
        ADD_FAILURE() << "a conversion without room must throw";
    } catch (const qo::dsc::osdep::WinError& error) {
        EXPECT_EQ(error.GetNativeError(), 122u);
        EXPECT_NE(error.GetLine(), 0);
        EXPECT_NE(error.GetFile(), nullptr);
    }
    EXPECT_EQ(end, room + 1) << "the end of the room is left as it was";
}

TEST(WideToAnsi, SubstitutesWhatTheCodePageCannotHoldWithoutError) {
    struct Case {
        const char* encoding;
        const char16_t* utf16;
        std::string narrow;
    };
    const Case cases[] = {
        {"", u"\u4E00 \u0100", "? A"},         // no 1252 character; best fit
        {"US-ASCII", u"\u20AC\u00DF", "??"},   // no best fit in 20127
        {"cp932", u"\u00E9\u0153", "e?"},
        {"", u"a\xD800" u"b", "a?b"},          // lone high surrogate
        {"", u"a\xDC00", "a?"},                // lone low surrogate at the end
        {"US-ASCII", u"\xD800", "?"},
        {"cp932", u"\xD83D\xDE00", "??"},      // a pair of no code page: one '?' for each unit
        {"", u"\xDB40\xDC01", "??"},           // nothing but a tag character, U+E0001
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.encoding << "\" " << c.narrow);
        try {
            ExpectText(WideToAnsi(c.utf16, Units(c.utf16), c.encoding), c.narrow);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "threw " << error.what();
        }
    }
}

TEST(NarrowText, FromUtf16UsesTheSystemCodePage) {
    ExpectText(NarrowText(u"Caf\u00E9 \u20AC"), "Caf\xE9 \x80");
    ExpectText(NarrowText(u"a\xD800"), "a?");
}

TEST(NarrowText, CopiesNarrowTextIntoABlockOfItsOwn) {
    const char* none = nullptr;
    ExpectText(NarrowText(none), "");
    const NarrowText source("copied");
    ExpectText(source, "copied");
    EXPECT_EQ(source.Capacity(), 6u);
    const NarrowText copy(source);
    ExpectText(copy, "copied");
    EXPECT_EQ(copy.Capacity(), 6u);
    EXPECT_NE(copy.Data(), source.Data());
}

class NarrowTextAssign : public testing::Test {
protected:
    // A text of 40 characters whose block holds exactly 40.
    NarrowText forty_{std::string(40, 'x').c_str()};
};

TEST_F(NarrowTextAssign, KeepsTheBlockUnlessTooSmallOrTwiceTooLarge) {
    struct Case {
        uint32_t length;
        uint32_t capacity;
    };
    const Case cases[] = {
        {15, 15},  // more than twice too large: shrunk to 16 bytes
        {19, 19},
        {20, 40},  // exactly half: kept
        {40, 40},
        {41, 41},  // too small: grown to 42 bytes
        {0, 0},
    };
    const std::string source(64, 'a');
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " characters into capacity 40");
        NarrowText text(std::string(40, 'x').c_str());
        const char* block = text.Data();
        text.Assign(source.data(), c.length);
        ExpectText(text, source.substr(0, c.length));
        EXPECT_EQ(text.Capacity(), c.capacity);
        if (c.capacity == 40) {
            EXPECT_EQ(text.Data(), block) << "the same block is reused";
        }
    }
}

TEST_F(NarrowTextAssign, OwnDataChangesNothingWhateverTheLength) {
    // Shorter, the same, longer than the text, beyond its block, and beyond 32 bits' worth of blocks.
    for (const uint32_t length : {0u, 5u, 39u, 40u, 41u, 1000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(testing::Message() << length << " characters from the text's own start");
        NarrowText text(std::string(40, 'x').c_str());
        const char* block = text.Data();
        EXPECT_NO_THROW(text.Assign(text.Data(), length));
        EXPECT_EQ(text.Data(), block);
        ExpectText(text, std::string(40, 'x'));
        EXPECT_EQ(text.Capacity(), 40u);
    }
    const char* block = forty_.Data();
    forty_.Assign(forty_.Data(), forty_.Size());
    EXPECT_EQ(forty_.Data(), block);
    ExpectText(forty_, std::string(40, 'x'));
    EXPECT_EQ(forty_.Capacity(), 40u);

    const NarrowText& same = forty_;
    forty_ = same;
    ExpectText(forty_, std::string(40, 'x'));
}

TEST(NarrowTextAssignOverlap, DataInsideTheTextComesOutRight) {
    const std::string digits = "0123456789012345678901234567890123456789";  // 40 characters
    struct Case {
        uint32_t offset;
        uint32_t length;
        std::string expected;
        uint32_t capacity;
    };
    const Case cases[] = {
        {2, 20, digits.substr(2, 20), 40},   // block kept: overlapping move
        {10, 30, digits.substr(10, 30), 40},
        {30, 10, "0123456789", 10},          // the block shrinks while the data lies in it
        {1, 3, "123", 3},
        {39, 1, "9", 1},                     // the last character
        {40, 0, "", 0},                      // the empty text at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", " << c.length << " characters");
        NarrowText text(digits.c_str());
        text.Assign(text.Data() + c.offset, c.length);
        ExpectText(text, c.expected);
        EXPECT_EQ(text.Capacity(), c.capacity);
    }
}

TEST(NarrowTextAssignOverlap, DataInsideTheBlockPastTheTextThrowsAndKeepsTheText) {
    struct Case {
        uint32_t capacity;  // of a block that holds "abc"
        uint32_t offset;
        uint32_t length;
    };
    const Case cases[] = {
        {3, 1, 10},   // past the block
        {3, 1, 3},    // the NUL behind the text
        {3, 2, 2},
        {3, 3, 1},
        {6, 1, 5},    // the block's old bytes behind the text
        {6, 2, 3},
        {6, 4, 1},    // starts behind the text
        {6, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << ", offset " << c.offset << ", "
                                        << c.length << " characters");
        NarrowText text(std::string(c.capacity, 'x').c_str());
        text.Assign("abc", 3);
        ASSERT_EQ(text.Capacity(), c.capacity);
        const char* block = text.Data();
        EXPECT_THROW(text.Assign(text.Data() + c.offset, c.length), OutOfRange);
        EXPECT_EQ(text.Data(), block);
        ExpectText(text, "abc");
        EXPECT_EQ(text.Capacity(), c.capacity);
    }
}

TEST_F(NarrowTextAssign, NullDataGivesTheEmptyText) {
    forty_.Assign(nullptr, 12);
    ExpectText(forty_, "");
}

TEST_F(NarrowTextAssign, SizeBeyondThirtyTwoBitsThrowsAndKeepsTheText) {
    const char* block = forty_.Data();
    const char small[] = "small";
    // Only the size is looked at: the check comes before any byte is read.
    EXPECT_THROW(forty_.Assign(small, 0xFFFFFFFFu), OutOfRange);
    EXPECT_EQ(forty_.Data(), block);
    ExpectText(forty_, std::string(40, 'x'));
    EXPECT_EQ(forty_.Capacity(), 40u);
}

TEST_F(NarrowTextAssign, FailedResizeThrowsBadAllocAndKeepsTheText) {
#if defined(_WIN32)
    // A 32-bit process cannot have a block of 4 GiB.
    const char* block = forty_.Data();
    const char small[] = "small";
    try {
        forty_.Assign(small, 0xFFFFFFFEu);
        ADD_FAILURE() << "no bad_alloc";
    } catch (const std::bad_alloc& error) {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    EXPECT_EQ(forty_.Data(), block);
    ExpectText(forty_, std::string(40, 'x'));
    // Data inside the text that would run past it is refused before any block is asked for.
    EXPECT_THROW(forty_.Assign(forty_.Data() + 1, 0xFFFFFFFEu), OutOfRange);
    ExpectText(forty_, std::string(40, 'x'));
#else
    GTEST_SKIP() << "a 64-bit process may well get a block of 4 GiB";
#endif
}
