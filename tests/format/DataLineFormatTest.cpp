// The data listing of arrays of attribute values: line count and one line per element.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "standin/vv/BaseFormatCalls.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// Checks how the formatter lists an array of attribute values, and that it leaves arrays of other
// types to the host's formatter. An element is four bytes; the line count follows from the entry's
// size, and FormatDataLine appends one element to the text already in the caller's buffer. The
// name shown depends on the attribute in the call's input record, so the tests build that record
// first and keep it alive beside the TestCall that points to it. Delegation is read back through
// standin::LastBaseCall, which describes the latest host call and so has to be read before another
// one is made.
TEST(DataLineFormat, OneLinePerWholeElement) {
    struct tCase {
        // Whole elements only: 10 bytes are 10 / 4 = 2 lines and the last 2 bytes get none, while
        // 3 bytes give no line at all.
        uint32_t size;
        int32_t lines;
    } cases[] = {{0, 0}, {3, 0}, {4, 1}, {10, 2}, {12, 3}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.size);
        IQoKivoLoggerImpl record;
        record.AddParam(kParamAttributeValueArray, "values", nullptr, c.size);
        EXPECT_EQ(GetDaqFormat()->CalcNumberOfDataLines(&record, 0, false), c.lines);
    }
}

TEST(DataLineFormat, OtherTypesCountTheHostsLines) {
    IQoKivoLoggerImpl record;
    // By the four-byte rule 40 bytes would be 10 lines; for a byte array the host's own count is
    // expected, whatever it is.
    record.AddParam(kParamUInt8Array, "bytes", nullptr, 40);
    EXPECT_EQ(GetDaqFormat()->CalcNumberOfDataLines(&record, 0, true),
              CVisaFormat::HostFormat().CalcNumberOfDataLines(&record, 0, true));
    EXPECT_STREQ(standin::LastBaseCall().operation, "CalcNumberOfDataLines");
}

TEST(DataLineFormat, AppendsTheElementsNameOrHexadecimal) {
    IQoKivoLoggerImpl inKind = AttributeRecord(kInKind);
    TestCall withId(&inKind);
    IQoKivoLoggerImpl graphical = AttributeRecord(kInKind);
    // Kind 1 on the call's input record selects the graphical names, so value 2 reads "Amperes"
    // instead of "Current".
    graphical.SetInterfaceKind(1);
    TestCall graphicalCall(&graphical);
    IQoKivoLoggerImpl plain;
    TestCall withoutId(&plain);
    // In a call's record ID 0 counts as no attribute: value 7 stays 00000007 although the table
    // has a name for it under attribute 0.
    IQoKivoLoggerImpl zeroId = AttributeRecord(0);
    TestCall withZeroId(&zeroId);

    struct tCase {
        const char* what;
        // Text that is in the buffer before the call and must still stand in front of the element
        // afterwards.
        const char* before;
        uint32_t element;
        const IQoKivoCall* call;
        const char* line;
    } cases[] = {
        {"no attribute", "00000000:  ", 0x1A, &withoutId, "00000000:  0000001A"},
        {"no call", "", 0xDEADBEEF, nullptr, "DEADBEEF"},
        {"named", "00000004:  ", kVoltage, &withId, "00000004:  Voltage"},
        {"named for the graphical binding", "x", kCurrent, &graphicalCall, "xAmperes"},
        {"unnamed", "00000008:  ", kUnnamed, &withId, "00000008:  00000063"},
        {"attribute ID 0, whose value 7 the table names", "", 7, &withZeroId, "00000007"},
        {"no attribute entry, value 7", "", 7, &withoutId, "00000007"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tText line;
        // The copy also places the terminator at which the formatter appends; without it the
        // buffer would hold 1023 pattern characters.
        std::strcpy(line.bytes, c.before);
        // -7 differs from both expected results, so an output that is never assigned fails the
        // checks below.
        int32_t out1 = -7;
        int32_t out2 = -7;
        GetDaqFormat()->FormatDataLine(kParamAttributeValueArray, 0, &c.element, line.bytes, 4, 4, out1, out2,
                                       c.call);
        EXPECT_EQ(line.Str(), c.line);
        // The two outputs are 4 and 1 whether the element was shown by name or in hexadecimal.
        EXPECT_EQ(out1, 4);
        EXPECT_EQ(out2, 1);
    }
}

TEST(DataLineFormat, NoElementLeavesTheLineAsItWas) {
    tText line;
    std::strcpy(line.bytes, "00000000:  ");
    int32_t out1 = -7;
    int32_t out2 = -7;
    // With a null element nothing is appended, yet both outputs are still set as for a real
    // element.
    GetDaqFormat()->FormatDataLine(kParamAttributeValueArray, 0, nullptr, line.bytes, 4, 4, out1, out2, nullptr);
    EXPECT_EQ(line.Str(), "00000000:  ");
    EXPECT_EQ(out1, 4);
    EXPECT_EQ(out2, 1);
}

TEST(DataLineFormat, OtherTypesGoToTheHostUnchanged) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    // The 13 bytes not listed are zero, so the host has a defined 16-byte row to format.
    const unsigned char data[16] = {0x01, 0x02, 0xAB};
    tText expected;
    expected.bytes[0] = '\0';
    int32_t expected1 = 0;
    int32_t expected2 = 0;
    // The host is asked directly first. In the other order LastBaseCall would describe this direct
    // call and not the one made by the formatter.
    CVisaFormat::HostFormat().FormatDataLine(kParamUInt8Array, 3, data, expected.bytes, 16, 3, expected1, expected2,
                                             &call);
    tText line;
    line.bytes[0] = '\0';
    int32_t out1 = 0;
    int32_t out2 = 0;
    GetDaqFormat()->FormatDataLine(kParamUInt8Array, 3, data, line.bytes, 16, 3, out1, out2, &call);
    const standin::tBaseFormatCall& base = standin::LastBaseCall();
    EXPECT_STREQ(base.operation, "FormatDataLine");
    EXPECT_EQ(base.index, kParamUInt8Array);
    // For data lines the call is handed on to the host, unlike in FormatCallArgScalar, where the
    // host gets null.
    EXPECT_EQ(base.call, &call);
    EXPECT_EQ(line.Str(), expected.Str());
    EXPECT_EQ(out1, expected1);
    EXPECT_EQ(out2, expected2);
}

TEST(DataLineFormat, HostFallbacksGetTheArgumentsAsGiven) {
    IQoKivoLoggerImpl record;
    // This entry moves the array to index 1, so an index replaced by 0 on the way to the host
    // would show.
    record.AddInt(kParamInt32, "sampleCount", 2);
    record.AddParam(kParamUInt8Array, "samples", nullptr, 40);
    for (const bool flag : {false, true}) {
        SCOPED_TRACE(flag ? "flag set" : "flag clear");
        GetDaqFormat()->CalcNumberOfDataLines(&record, 1, flag);
        const standin::tBaseFormatCall& base = standin::LastBaseCall();
        EXPECT_STREQ(base.operation, "CalcNumberOfDataLines");
        EXPECT_EQ(base.record, &record);
        EXPECT_EQ(base.index, 1);
        EXPECT_EQ(base.flag, flag);
    }

    IQoKivoLoggerImpl input = AttributeRecord(0x4100);
    TestCall call(&input);
    const unsigned char data[16] = {0x01, 0x02, 0xAB};
    const struct {
        int32_t dataFormat;
        int32_t a;
        int32_t b;
    } cases[] = {{3, 16, 3}, {5, 2, 9}};
    // The rows differ in all three numbers. The first has 3 both as data format and as b, and the
    // second, with 5, 2 and 9, tells those two apart.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "data format " << c.dataFormat << ", " << c.a << ", " << c.b);
        tText line;
        line.bytes[0] = '\0';
        int32_t out1 = 0;
        int32_t out2 = 0;
        GetDaqFormat()->FormatDataLine(kParamUInt8Array, c.dataFormat, data, line.bytes, c.a, c.b, out1, out2, &call);
        const standin::tBaseFormatCall& base = standin::LastBaseCall();
        EXPECT_STREQ(base.operation, "FormatDataLine");
        EXPECT_EQ(base.index, kParamUInt8Array);
        EXPECT_EQ(base.dataFormat, c.dataFormat);
        // Data and text are compared as pointers: the host reads the caller's bytes and writes
        // into the caller's buffer, with no copy in between.
        EXPECT_EQ(base.data, data);
        EXPECT_EQ(base.text, line.bytes);
        EXPECT_EQ(base.a, c.a);
        EXPECT_EQ(base.b, c.b);
        EXPECT_EQ(base.call, &call);
    }
}

}  // namespace
