// Names in the Japanese system code page 932, where a name of 64 kanji needs 128 bytes.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "format/AttributeLookup.h"

using namespace formattest;

namespace {

// Why these tests cannot run here, or empty when the system code page is 932.
std::string WhyNotCodePage932() {
    // The expected bytes in these tests are Shift-JIS, and names come out in the system code page,
    // so another page yields a reason to skip instead of false failures.
    if (GetACP() != 932) return "the system code page is " + std::to_string(GetACP()) + ", not 932";
    return std::string();
}

TEST(JapaneseNames, NamesInShiftJis) {
    if (!WhyNotCodePage932().empty()) GTEST_SKIP() << WhyNotCodePage932();
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    // Stops the test here when no table is bound, since the lookups below would have nothing to
    // search.
    ASSERT_TRUE(database.IsBound());
    struct tCase {
        const char* what;
        bool attribute;
        int32_t kind;
        uint32_t value;
        bool found;
        std::string name;
    } cases[] = {
        {"attribute name", true, 0, 0, true, "\x93\x64\x88\xB3"},
        {"graphical attribute name", true, 1, 0, true, "\x93\x64\x88\xB3\x83\x8C\x83\x93\x83\x57"},
        {"63 kanji: 126 bytes", false, 0, 2, true, [] {
             // Two bytes per kanji make 126, which fits the name buffer with its terminator; one
             // kanji more makes 128 and the lookup fails.
             std::string s;
             for (int i = 0; i < 63; ++i) s += "\x93\x64";
             return s;
         }()},
        {"64 kanji: 128 bytes do not fit", false, 0, 1, false, ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tNameBuffer name;
        // Emptied first, so that the failing lookup is expected to leave an empty name and not
        // part of one.
        name[0] = '\0';
        // The value matters only for the enum lookup; attribute rows leave it 0.
        const bool found = c.attribute ? LookupAttributeName(database, c.kind, kJapanese, name)
                                       : LookupEnumString(database, c.kind, kJapanese, c.value, name);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST(JapaneseNames, TheFormatterFallsBackToTheNumberFor128Bytes) {
    if (!WhyNotCodePage932().empty()) GTEST_SKIP() << WhyNotCodePage932();
    nQoKivoLog210::IQoKivoLoggerImpl input = AttributeRecord(kJapanese);
    TestCall call(&input);
    for (uint32_t value : {1u, 2u}) {
        SCOPED_TRACE(value);
        nQoKivoLog210::IQoKivoLoggerImpl output;
        // The output record holds the value alone, so its attribute comes from the call's input
        // record.
        output.AddUInt32(nQoKivoLog210::kParamAttributeValue, "value", value);
        tText text;
        // The result counts bytes, not characters: 63 kanji give 126.
        const int32_t result = GetDaqFormat()->FormatCallArgScalar(&output, 0, text.bytes, false, nullptr, &call);
        // 64 kanji do not fit the name buffer: the number instead; 63 kanji are the name's 126 bytes.
        EXPECT_EQ(result, value == 1 ? 1 : 126);
        if (value == 1) {
            EXPECT_EQ(text.Str(), "1");
        }
    }
}

}  // namespace
