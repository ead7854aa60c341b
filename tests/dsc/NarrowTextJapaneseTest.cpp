// Narrow text on a Japanese system, where the system ANSI code page of Windows is 932 (Shift-JIS).
#include <gtest/gtest.h>

#include <string>

#include "compat/Win32Api.h"
#include "dsc/NarrowText.h"

TEST(NarrowTextJapanese, FromUtf16UsesTheSystemCodePage) {
    const qo::dsc::NarrowText text(u"\u65E5\u672C\u8A9E \u00E9");
    ASSERT_EQ(GetACP(), 932u) << "the test runs with LC_ALL=ja_JP.UTF-8";
    EXPECT_EQ(std::string(text.Data(), text.Size()), "\x93\xFA\x96\x7B\x8C\xEA e");
    EXPECT_EQ(text.Data()[text.Size()], '\0');
}
