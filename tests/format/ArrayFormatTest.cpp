// The short text of arrays of attribute values.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "standin/vv/BaseFormatCalls.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// Formats entry 0 in the long form. The formatter's return value is handed out only when the
// caller passes a result pointer.
std::string ArrayText(const IQoKivoLogger& record, const IQoKivoCall* call, int32_t* result = nullptr) {
    tText text;
    const int32_t n = GetDaqFormat()->FormatCallArgArray(&record, 0, text.bytes, false, call);
    if (result != nullptr) *result = n;
    return text.Str();
}

TEST(ArrayFormat, ElementsAsNamesOrAllInHexadecimal) {
    // Three calls: one with a known attribute, one whose input record has no attribute entry, and
    // one whose attribute ID is 0.
    IQoKivoLoggerImpl inKind = AttributeRecord(kInKind);
    TestCall withId(&inKind);
    IQoKivoLoggerImpl plain;
    TestCall withoutId(&plain);
    IQoKivoLoggerImpl zeroId = AttributeRecord(0);
    TestCall withZeroId(&zeroId);

    // At most two elements are shown, and "..." stands for the rest. Names appear only if every
    // shown element has one; otherwise all shown elements turn to hexadecimal. An unnamed third
    // element does not matter, since it is not shown: Voltage, Current and an unnamed value still
    // give "{Voltage,Current,...}".
    struct tCase {
        const char* what;
        std::vector<uint32_t> elements;
        const IQoKivoCall* call;
        const char* text;
    } cases[] = {
        {"one named element", {kVoltage}, &withId, "{Voltage}"},
        {"one unnamed element", {kUnnamed}, &withId, "{0x00000063}"},
        {"one element, no attribute", {kVoltage}, &withoutId, "{0x00000001}"},
        {"one element, no call", {0xDEADBEEF}, nullptr, "{0xDEADBEEF}"},
        {"two named elements", {kVoltage, kCurrent}, &withId, "{Voltage,Current}"},
        {"two, only the first named", {kVoltage, kUnnamed}, &withId, "{0x00000001,0x00000063}"},
        {"two, only the second named", {kUnnamed, kCurrent}, &withId, "{0x00000063,0x00000002}"},
        {"two, no attribute", {1, 0xFFFFFFFF}, &withoutId, "{0x00000001,0xFFFFFFFF}"},
        {"three named", {kVoltage, kCurrent, kUnnamed}, &withId, "{Voltage,Current,...}"},
        {"three, no attribute", {1, 2, 3}, &withoutId, "{0x00000001,0x00000002,...}"},
        {"three, the second unnamed", {kVoltage, kUnnamed, kCurrent}, &withId, "{0x00000001,0x00000063,...}"},
        // The table names value 7 of attribute 0, which is no attribute of a call.
        {"one element, attribute ID 0", {7}, &withZeroId, "{0x00000007}"},
        {"two elements, attribute ID 0", {7, 7}, &withZeroId, "{0x00000007,0x00000007}"},
        {"one element, no attribute entry", {7}, &withoutId, "{0x00000007}"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        record.AddUInt32Array(kParamAttributeValueArray, "values", c.elements);
        int32_t result = -1;
        EXPECT_EQ(ArrayText(record, c.call, &result), c.text);
        // The return value is the length of the text without its terminator, 9 for "{Voltage}".
        EXPECT_EQ(result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(ArrayFormat, SizesThatAreNotWholeElementsReadOnlyTheirBytes) {
    // The number of whole elements is the size divided by 4, rounded down, but "..." depends on
    // the bytes: 9 bytes are two elements with one byte left and end in "...". A single element
    // with a remainder, as in 5 or 7 bytes, gets none.
    struct tCase {
        const char* what;
        // Elements are stored with the lowest byte first, so 0x1A, 0, 0, 0 reads as 0x0000001A.
        std::vector<unsigned char> bytes;
        const char* text;
    } cases[] = {
        {"empty", Bytes({}), "{}"},
        {"three bytes", Bytes({1, 2, 3}), "{}"},
        {"five bytes: one element", Bytes({0x1A, 0, 0, 0, 9}), "{0x0000001A}"},
        {"seven bytes: one element", Bytes({0x1A, 0, 0, 0, 9, 9, 9}), "{0x0000001A}"},
        {"nine bytes: two and more", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3}), "{0x00000001,0x00000002,...}"},
        {"eleven bytes", Bytes({1, 0, 0, 0, 2, 0, 0, 0, 3, 3, 3}), "{0x00000001,0x00000002,...}"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        // The size goes in as a byte count, which is how a size that is no multiple of 4 can get
        // into the record.
        record.AddParam(kParamAttributeValueArray, "values", c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        int32_t result = -1;
        EXPECT_EQ(ArrayText(record, nullptr, &result), c.text);
        EXPECT_EQ(result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(ArrayFormat, EntryWithoutItsBytesIsEmpty) {
    ShortRecord record;
    // In a plain record the same three elements would give "{0x00000001,0x00000002,...}". Here the
    // expected text is that of an empty array.
    record.AddUInt32Array(kParamAttributeValueArray, "values", {1, 2, 3});
    EXPECT_EQ(ArrayText(record, nullptr), "{}");
}

TEST(ArrayFormat, OtherTypesGoToTheHostWithTheCall) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    // The elements have names under the call's attribute, but the entry is a plain integer array,
    // so the names must not be used.
    record.AddUInt32Array(kParamUInt32Array, "values", {kVoltage, kCurrent});
    tText expected;
    // The expected text comes from the host's own formatter with the same arguments, so the test
    // does not depend on how the host words it.
    CVisaFormat::HostFormat().FormatCallArgArray(&record, 0, expected.bytes, true, &call);
    tText text;
    GetDaqFormat()->FormatCallArgArray(&record, 0, text.bytes, true, &call);
    EXPECT_STREQ(standin::LastBaseCall().operation, "FormatCallArgArray");
    EXPECT_EQ(standin::LastBaseCall().call, &call);
    EXPECT_EQ(text.Str(), expected.Str());
}

TEST(ArrayFormat, ElementsUseTheRecordsInterfaceKindNotTheCalls) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);  // kind 0
    TestCall call(&input);
    // The call and the elements stay the same; only the kind of the record being formatted
    // changes. Kind 1 picks the graphical names although the call's input record has kind 0, so
    // the call supplies just the attribute ID.
    const struct {
        int32_t kind;
        const char* text;
    } cases[] = {{1, "{Volts,Amperes}"}, {0, "{Voltage,Current}"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        IQoKivoLoggerImpl output;
        output.SetInterfaceKind(c.kind);
        output.AddUInt32Array(kParamAttributeValueArray, "values", {kVoltage, kCurrent});
        EXPECT_EQ(ArrayText(output, &call), c.text);
    }
}

TEST(ArrayFormat, HostFallbackGetsTheArgumentsAsGiven) {
    IQoKivoLoggerImpl input = AttributeRecord(0x4100);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    record.AddInt(kParamInt32, "sampleCount", 2);
    record.AddUInt32Array(kParamUInt32Array, "samples", {1001, 1002});
    // Both forms are tried, so a fixed value passed on in place of the caller's flag would show in
    // one of the rounds.
    for (const bool shortForm : {false, true}) {
        SCOPED_TRACE(shortForm ? "short form" : "long form");
        tText text;
        // Index 1 selects the array behind the integer entry; a fallback that passed 0 would be
        // noticed.
        GetDaqFormat()->FormatCallArgArray(&record, 1, text.bytes, shortForm, &call);
        const standin::tBaseFormatCall& base = standin::LastBaseCall();
        EXPECT_STREQ(base.operation, "FormatCallArgArray");
        EXPECT_EQ(base.record, &record);
        EXPECT_EQ(base.index, 1);
        // Compares addresses, not contents: the host must write straight into the caller's buffer.
        EXPECT_EQ(base.text, text.bytes);
        EXPECT_EQ(base.shortForm, shortForm);
        EXPECT_EQ(base.call, &call);
    }
}

}  // namespace
