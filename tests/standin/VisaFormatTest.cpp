// The host's formatters: the texts a plug-in falls back on, and the note of what they were last asked.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/CVXCall.h"
#include "host/CVisaFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "standin/vv/BaseFormatCalls.h"

using namespace nQoKivoLog210;

namespace {

// Formats one entry through the host's formatter. The buffer starts full of # characters, so a
// terminating zero that the formatter failed to write would not be hidden by one already there.
std::string ScalarText(const IQoKivoLoggerImpl& record, int32_t index, const IQoKivoCall* call = nullptr) {
    char text[kBaseTextCapacity];
    std::memset(text, '#', sizeof text);
    const int32_t written = CVisaFormat::HostFormat().FormatCallArgScalar(&record, index, text, true, nullptr, call);
    EXPECT_EQ(static_cast<size_t>(written), std::strlen(text)) << "the result counts the characters written";
    return text;
}

}  // namespace

// Integers are written in decimal for sizes of 1, 2 and 4 bytes; a size of 3 or 0 gives the byte
// count instead. Arrays show at most four elements, so five doubles end in an ellipsis. Strings
// and attribute values give their size as well: two 32-bit values are 8 bytes.
TEST(VisaFormat, ScalarTexts) {
    IQoKivoLoggerImpl record;
    const double doubles[5] = {0.5, 1, 2, 3, 4};
    const uint16_t words[2] = {65535, 1};
    // The table adds its entries while it is being built: each Add call returns the entry's index,
    // so all of them are in the record before the loop starts.
    const struct {
        int32_t index;
        const char* text;
    } cases[] = {
        {record.AddInt(23, "byte", -1, 1), "-1"},
        {record.AddInt(23, "short", -300, 2), "-300"},
        {record.AddInt(23, "long", -70000, 4), "-70000"},
        {record.AddInt(23, "three", 1, 3), "<3 bytes>"},
        {record.AddParam(23, "empty", nullptr, 0), "<0 bytes>"},
        {record.AddUInt32(kParamSessionHandle, "session", 0xABC), "0x00000ABC"},
        {record.AddParam(kParamFloat64Array, "doubles", doubles, sizeof doubles), "{0.5, 1, 2, 3, ...}"},
        {record.AddParam(kParamUInt16Array, "words", words, sizeof words), "{65535, 1}"},
        {record.AddText(kParamString, "text", "abcde"), "<5 bytes>"},
        {record.AddUInt32Array(kParamAttributeValueArray, "values", {1, 2}), "<8 bytes>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ScalarText(record, c.index), c.text);
    }
}

// Each type is read with its own width and sign: 4000000000 would come out negative as a signed
// 32-bit number. An empty array gives a pair of braces, and an entry whose type is not an array
// falls back to its size.
TEST(VisaFormat, ArrayTextsOfEachHostElementType) {
    IQoKivoLoggerImpl record;
    const int8_t i8[3] = {-1, 0, 127};
    const int32_t i32[1] = {-5};
    const uint32_t u32[1] = {4000000000u};
    const float f32[2] = {1.5f, -0.25f};
    const unsigned char u8[6] = {1, 2, 3, 4, 5, 6};
    const struct {
        int32_t index;
        const char* text;
    } cases[] = {
        {record.AddParam(kParamInt8Array, "a", i8, sizeof i8), "{-1, 0, 127}"},
        {record.AddParam(kParamInt32Array, "b", i32, sizeof i32), "{-5}"},
        {record.AddParam(kParamUInt32Array, "c", u32, sizeof u32), "{4000000000}"},
        {record.AddParam(kParamFloat32Array, "d", f32, sizeof f32), "{1.5, -0.25}"},
        {record.AddParam(kParamUInt8Array, "e", u8, sizeof u8), "{1, 2, 3, 4, ...}"},
        {record.AddParam(kParamInt16Array, "f", nullptr, 0), "{}"},
        {record.AddInt(23, "g", 7), "<4 bytes>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        char text[kBaseTextCapacity] = {0};
        const int32_t written = CVisaFormat::HostFormat().FormatCallArgArray(&record, c.index, text, false, nullptr);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(static_cast<size_t>(written), std::strlen(c.text));
    }
}

// The line shows the smaller of the two counts: 3 available and 16 wanted give 3, 20 available and
// 2 wanted give 2.
TEST(VisaFormat, DataLineAppendsUpToSixteenHexBytesBehindTheLine) {
    unsigned char bytes[20];
    // The values run from F0 up and wrap to 00 at the seventeenth byte (0xF0 + 16 = 0x100), so a
    // line that ran on past sixteen would show it.
    for (int i = 0; i < 20; ++i) bytes[i] = static_cast<unsigned char>(0xF0 + i);
    const struct {
        int32_t available;
        int32_t wanted;
        const char* appended;
        int32_t shown;
    } cases[] = {
        {20, 16, "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF", 16},
        {3, 16, "F0 F1 F2", 3},
        {20, 2, "F0 F1", 2},
        {0, 16, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appended);
        char line[kBaseTextCapacity + 8] = "prefix: ";
        // No case expects -1, so a result left unwritten would be noticed. The second is 1 even
        // when no byte is shown.
        int32_t out1 = -1, out2 = -1;
        CVisaFormat::HostFormat().FormatDataLine(kParamUInt8Array, 0, bytes, line, c.available, c.wanted, out1, out2,
                                                 nullptr);
        EXPECT_EQ(std::string(line), std::string("prefix: ") + c.appended);
        EXPECT_EQ(out1, c.shown);
        EXPECT_EQ(out2, 1);
    }
}

// The count is the size divided by 16, rounded up: 17 bytes need 2 lines and no bytes need none.
TEST(VisaFormat, DataLinesAreOnePerSixteenBytes) {
    IQoKivoLoggerImpl record;
    const unsigned char bytes[33] = {0};
    const struct {
        uint32_t size;
        int32_t lines;
    } cases[] = {{0, 0}, {1, 1}, {16, 1}, {17, 2}, {33, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const int32_t index = record.AddParam(kParamUInt8Array, "data", bytes, c.size);
        EXPECT_EQ(CVisaFormat::HostFormat().CalcNumberOfDataLines(&record, index, false), c.lines);
    }
}

TEST(VisaFormat, EveryBaseOperationNotesWhatItWasAsked) {
    IQoKivoLoggerImpl record;
    record.AddInt(23, "a", 1);
    record.AddInt(23, "b", 2);
    CVXCall call;
    CVisaGenericFormat& format = CVisaFormat::HostFormat();
    char text[kBaseTextCapacity];
    // Later counts are compared with this one, so the test holds whatever ran before it in the
    // same program.
    const unsigned long before = standin::LastBaseCall().count;

    format.FormatCallArgScalar(&record, 1, text, false, nullptr, &call);
    standin::tBaseFormatCall last = standin::LastBaseCall();
    EXPECT_STREQ(last.operation, "FormatCallArgScalar");
    EXPECT_EQ(last.index, 1);
    EXPECT_EQ(last.call, &call);
    EXPECT_EQ(last.count, before + 1) << "the driver formatter notes its scalar call once, not twice";

    format.FormatCallArgArray(&record, 0, text, false, nullptr);
    last = standin::LastBaseCall();
    EXPECT_STREQ(last.operation, "FormatCallArgArray");
    EXPECT_EQ(last.index, 0);
    // The array operation takes no call, and it notes null; the call from the scalar operation
    // before does not linger.
    EXPECT_EQ(last.call, nullptr);

    int32_t out1 = 0, out2 = 0;
    char line[kBaseTextCapacity] = "";
    format.FormatDataLine(kParamInt8Array, 0, "x", line, 1, 16, out1, out2, &call);
    last = standin::LastBaseCall();
    EXPECT_STREQ(last.operation, "FormatDataLine");
    EXPECT_EQ(last.index, kParamInt8Array) << "a data line notes the type";
    EXPECT_EQ(last.call, &call);

    format.CalcNumberOfDataLines(&record, 1, false);
    EXPECT_STREQ(standin::LastBaseCall().operation, "CalcNumberOfDataLines");
    // Four operations, four notes: had one of them noted itself twice or gone through another, the
    // total would be higher.
    EXPECT_EQ(standin::LastBaseCall().count, before + 4);
}

// Where char is signed, bytes from 0x80 up are negative, and the standard isprint is undefined for
// negative values other than EOF.
TEST(VisaFormat, IsprintSignedCharTakesBytesAbove127AsUnprintable) {
    const struct {
        char c;
        bool printable;
    } cases[] = {
        {'A', true}, {' ', true}, {'~', true}, {'\0', false}, {'\n', false},
        {'\x7F', false}, {'\x80', false}, {'\xE9', false}, {'\xFF', false},
    };
    for (const auto& c : cases) {
        // Through unsigned char the trace shows E9 as 233; cast straight from a signed char it
        // would be -23.
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
        EXPECT_EQ(CVisaGenericFormat::isprintSignedChar(c.c) != 0, c.printable);
    }
}
