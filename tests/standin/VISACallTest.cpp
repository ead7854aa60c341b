// The host's call classes: status text, buffer pages, buffer-name pairing, ignored entries, descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CKivoUtility.h"
#include "host/CVXCall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

// A host call with its protected operations opened for the tests.
class TestCall : public CVXCall {
public:
    using CVISACall::DescribeRecord;
    using CVISACall::FormatDataList;
    using CVISACall::GetStatus;
    using CVISACall::IgnoreParameter;
    using CVISACall::IsMatchingBufferName;
    using CQOCall::GetDescription;

    // Hands over the input record with the flag preset to true, so the check proves that the call
    // itself clears it. Each test that goes through here repeats that check.
    void Input(IQoKivoLoggerImpl* record) {
        bool complete = true;
        ProcessLoggerInput(record, complete);
        EXPECT_FALSE(complete);
    }
    void Output(IQoKivoLoggerImpl* record) { ProcessLoggerMatchingOutput(record); }
};

// Both description forms of CVISACall, whichever class the call is.
class CBindingCall : public TestCall {
public:
    // The qualified name skips virtual dispatch and picks the base form, name(a, b), where
    // TestCall gives [name] {a | b}.
    void FormatCallDescriptionInput() override { CVISACall::FormatCallDescriptionInput(); }
    void FormatCallDescriptionOutput() override { CVISACall::FormatCallDescriptionOutput(); }
};

// Records what the host's buffer page hands to the listing.
class ListingCall : public TestCall {
public:
    mutable std::vector<std::string> seenText;
    mutable std::vector<int> seenCount;

protected:
    // Notes the text and count as they arrive, before the base class gets the chance to change the
    // text, then lets the base write the lines. The pages under test are therefore the real ones.
    void FormatDataList(std::string* const lines, std::string& text, const tBufferInfo* info, bool flag,
                        int count) const override {
        seenText.push_back(text);
        seenCount.push_back(count);
        CVISACall::FormatDataList(lines, text, info, flag, count);
    }
};

}  // namespace

// A candidate matches when it is the buffer's name followed by Size, with the same case and at
// most one star in front: data gives dataSize or *dataSize. An empty buffer name follows the same
// rule and pairs with plain Size, while a null on either side matches nothing.
TEST(VISACall, IsMatchingBufferNamePairsABufferWithItsSizeEntry) {
    const struct {
        const char* buffer;
        const char* candidate;
        bool matches;
    } cases[] = {
        {"data", "dataSize", true},
        {"data", "*dataSize", true},
        {"data", "**dataSize", false},
        {"data", "datasize", false},
        {"data", "data", false},
        {"data", "dataSizes", false},
        {"", "Size", true},
        {"", "*Size", true},
        {"data", "", false},
        {"data", "*", false},
        {nullptr, "dataSize", false},
        {"data", nullptr, false},
        {nullptr, nullptr, false},
    };
    TestCall call;
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is undefined, so null names are replaced
        // before the trace text is made.
        SCOPED_TRACE(std::string(c.buffer ? c.buffer : "(null)") + " / " + (c.candidate ? c.candidate : "(null)"));
        EXPECT_EQ(call.IsMatchingBufferName(c.buffer, c.candidate), c.matches);
    }
}

// The hexadecimal form is the 32-bit two's complement in eight digits: -1042 is 0x100000000 -
// 0x412 = 0xFFFFFBEE, and 0 keeps all its zeros.
TEST(VISACall, StatusIsTheReturnValueEntryInDecimalOrHexadecimal) {
    const struct {
        int32_t value;
        const char* text;
        const char* hex;
    } cases[] = {
        {-1042, "-1042", "0xFFFFFBEE"},
        {0, "0", "0x00000000"},
        {1003, "1003", "0x000003EB"},
        {INT32_MAX, "2147483647", "0x7FFFFFFF"},
        {INT32_MIN, "-2147483648", "0x80000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        IQoKivoLoggerImpl input, output;
        // A decoy at position 0: a lookup that took the first entry instead of the one the return
        // value index names would answer 7.
        output.AddInt(23, "other", 7);
        output.AddInt(23, "status", c.value);
        output.SetReturnValueIndex(1);
        TestCall call;
        call.Input(&input);
        call.Output(&output);
        EXPECT_EQ(call.GetStatus(true), c.text);
        EXPECT_EQ(call.GetStatus(false), c.hex);
        EXPECT_EQ(call.FormatColumnText(kColumnStatus), c.text);
    }
}

TEST(VISACall, StatusIsEmptyWithoutOutputRecordOrReturnValueEntry) {
    TestCall call;
    EXPECT_EQ(call.GetStatus(true), "") << "no output record";
    // The record below has one entry, so 0 would be the only valid index; 1 lies just past it and
    // -1 just before.
    for (int32_t index : {-1, 1, 5}) {
        SCOPED_TRACE(index);
        IQoKivoLoggerImpl output;
        output.AddInt(23, "status", -1042);
        output.SetReturnValueIndex(index);
        TestCall withOutput;
        withOutput.Output(&output);
        EXPECT_EQ(withOutput.GetStatus(true), "");
        EXPECT_EQ(withOutput.GetStatus(false), "");
    }
}

TEST(VISACall, IgnoreParameterAnswersTheHostsMarkAndFillsTheFlag) {
    IQoKivoLoggerImpl record;
    record.AddInt(23, "kept", 1);
    record.AddInt(23, "ignored", 2);
    record.SetParamIgnored(1, true);
    TestCall call;
    // Starts as true so that the first call has to write false, not merely leave the flag alone.
    bool flag = true;
    EXPECT_FALSE(call.IgnoreParameter(&record, 0, &flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(call.IgnoreParameter(&record, 1, &flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(call.IgnoreParameter(&record, 1, nullptr));
    EXPECT_FALSE(call.IgnoreParameter(&record, 2, nullptr));
    EXPECT_FALSE(call.IgnoreParameter(nullptr, 0, nullptr));
}

TEST(VISACall, BufferPageListsTheBufferOfTheGivenPositionSixteenBytesALine) {
    IQoKivoLoggerImpl input, output;
    std::vector<unsigned char> bytes;
    // Twenty bytes make one full line of sixteen and one of four, which starts at offset 0x10.
    for (unsigned char b = 0; b < 20; ++b) bytes.push_back(b);
    input.AddInt(23, "count", 20);
    input.AddParam(kParamUInt8Array, "data", bytes.data(), static_cast<uint32_t>(bytes.size()));
    output.AddParam(kParamUInt8Array, "reply", "\xAB\xCD", 2);
    ListingCall call;
    call.Input(&input);
    call.Output(&output);
    // The last argument is the entry's position in its record, here 1 because count stands at 0.
    // The page calls below count differently: their index is the position in this list of buffers.
    call.AddBuffer("data", kBufferInInput, 1);
    call.AddBuffer("reply", 1, 0);

    // Old content in both arguments shows that the page replaces it and does not append.
    std::string text = "stale";
    std::vector<std::string> lines = {"stale"};
    call.SetPageBufferParamData(0, text, lines);
    EXPECT_EQ(text, "data");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "00000000:  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  |................|",
                         "00000010:  10 11 12 13                                      |....|",
                     }));
    ASSERT_EQ(call.seenCount, std::vector<int>{2}) << "the virtual listing is asked for the formatter's count";
    EXPECT_EQ(call.seenText, std::vector<std::string>{"data"});

    call.SetPageBufferParamData(1, text, lines);
    EXPECT_EQ(text, "reply");
    EXPECT_EQ(lines, std::vector<std::string>{"00000000:  AB CD                                            |..|"})
        << "direction 1 reads the output record";
}

TEST(VISACall, BufferListingShowsPrintableBytesAsCharacters) {
    // A reply text across a line's end, with a line break, a zero, DEL and a byte beyond ASCII.
    const char reply[] = "rack0/in0: 2.5 V ok\n\x7F\xE9";
    IQoKivoLoggerImpl output;
    // sizeof counts the terminating zero too, giving 23 bytes: sixteen on the first line and seven
    // on the second, the last of them 00.
    output.AddParam(kParamUInt8Array, "reply", reply, sizeof reply);
    ListingCall call;
    call.Output(&output);
    call.AddBuffer("reply", 1, 0);
    std::string text;
    std::vector<std::string> lines;
    call.SetPageBufferParamData(0, text, lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "00000000:  72 61 63 6B 30 2F 69 6E 30 3A 20 32 2E 35 20 56  |rack0/in0: 2.5 V|",
                         "00000010:  20 6F 6B 0A 7F E9 00                             | ok....|",
                     }));
}

TEST(VISACall, BufferPageWithoutItsEntryGivesOnlyTheNameOfAListedBuffer) {
    IQoKivoLoggerImpl input;
    input.AddParam(kParamUInt8Array, "data", "\x01", 1);
    ListingCall call;
    call.Input(&input);
    // This buffer is complete and takes position 0, so the two without an entry stand at 1 and 2,
    // and 3 is the first index past the list.
    call.AddBuffer("data", kBufferInInput, 0);
    call.AddBuffer("missing", 1, 0);  // the call has no output record
    call.AddBuffer("beyond", kBufferInInput, 5);  // the input record has one entry
    struct Case {
        int index;
        const char* text;
    };
    const Case cases[] = {
        {-1, ""},
        {1, "missing"},  // a buffer of the list is named even where its record is absent
        {2, "beyond"},
        {3, ""},
        {100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::string text = "stale";
        std::vector<std::string> lines = {"stale", "stale"};
        call.SetPageBufferParamData(c.index, text, lines);
        EXPECT_EQ(text, c.text);
        EXPECT_TRUE(lines.empty());
    }
    EXPECT_TRUE(call.seenCount.empty()) << "no listing for a buffer that is not there";
}

TEST(VISACall, DataListWritesNoMoreThanTheLinesAskedFor) {
    IQoKivoLoggerImpl input;
    // Forty bytes would fill three lines, 16 + 16 + 8, one more than the count of 2 passed below.
    std::vector<unsigned char> bytes(40, 0x11);
    input.AddParam(kParamUInt8Array, "data", bytes.data(), 40);
    TestCall call;
    call.Input(&input);
    tBufferInfo info{"data", kBufferInInput, 0};
    // The listing gets a bare pointer and a count, so the strings must exist beforehand, at least
    // as many as the count.
    std::vector<std::string> lines = {"a", "b", "c"};
    std::string text;
    call.FormatDataList(lines.data(), text, &info, false, 2);
    EXPECT_EQ(lines[1], "00000010:  11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11  |................|");
    EXPECT_EQ(lines[2], "c") << "the third line of a 40-byte buffer was not asked for";
}

TEST(VISACall, DescriptionsInTheCBindingAndGraphicalForms) {
    IQoKivoLoggerImpl input, output;
    input.AddInt(23, "count", 5);
    input.AddUInt32(kParamSessionHandle, "session", 0x1F);
    const int16_t elements[2] = {1, -2};
    input.AddParam(kParamInt16Array, "data", elements, sizeof elements);
    input.AddInt(23, "hidden", 9);
    // Marks the entry at position 3, so hidden and its 9 must be absent from both forms below.
    input.SetParamIgnored(3, true);
    output.AddInt(23, "status", -1042);
    output.SetReturnValueIndex(0);

    CBindingCall cCall;
    cCall.SetCallName("acqReadBytes");
    cCall.Input(&input);
    // Without an output record the description ends after the arguments; the result part appears
    // once the record is there. The text is asked for twice on the same call, which shows that the
    // first answer is not kept.
    EXPECT_EQ(cCall.GetDescription(), "acqReadBytes(5, 0x0000001F, {1, -2})");
    cCall.Output(&output);
    EXPECT_EQ(cCall.GetDescription(), "acqReadBytes(5, 0x0000001F, {1, -2}) -> (-1042)");
    EXPECT_EQ(cCall.FormatColumnText(kColumnDescription), cCall.GetDescription());

    TestCall vxCall;
    vxCall.SetCallName("Reading");
    // The records serve a second call unchanged, so the two forms differ through the call's class
    // and name alone.
    vxCall.Input(&input);
    EXPECT_EQ(vxCall.GetDescription(), "[Reading] {5 | 0x0000001F | {1, -2}}") << "no attribute ID entry, no verb";
    vxCall.Output(&output);
    EXPECT_EQ(vxCall.GetDescription(), "[Reading] {5 | 0x0000001F | {1, -2}} => {-1042}");
}

TEST(VISACall, GraphicalDescriptionSaysWhetherThePropertyIsSetOrGot) {
    // The first attribute ID entry of the input record gives the verb, wherever it stands.
    const struct {
        const char* label;
        int32_t firstType;
        int32_t secondType;
        const char* input;
        const char* output;
    } cases[] = {
        {"set", 23, kParamSetAttributeId, "[Clock] set {3 | 16901}", "[Clock] set {3 | 16901} => {0}"},
        {"get", 23, kParamGetAttributeId, "[Clock] get {3 | 16901}", "[Clock] get {3 | 16901} => {0}"},
        {"the first of two", kParamGetAttributeId, kParamSetAttributeId, "[Clock] get {3 | 16901}",
         "[Clock] get {3 | 16901} => {0}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        IQoKivoLoggerImpl input, output;
        // In the third case this entry is an attribute id as well and, standing first, decides the
        // verb: get, although a set id follows.
        input.AddInt(c.firstType, "first", 3);
        // 0x4205 appears as 16901 because an attribute id is written in decimal, unlike the
        // session handle in the test above.
        input.AddUInt32(c.secondType, "attribute", 0x4205);
        output.AddInt(23, "status", 0);
        output.SetReturnValueIndex(0);
        TestCall call;
        call.SetCallName("Clock");
        call.Input(&input);
        EXPECT_EQ(call.GetDescription(), c.input);
        call.Output(&output);
        EXPECT_EQ(call.GetDescription(), c.output);
    }
}

TEST(VISACall, CloneCopiesTheBufferListAndSharesTheRecords) {
    IQoKivoLoggerImpl input;
    input.AddInt(23, "count", 1);
    TestCall call;
    call.SetCallName("acqWriteBytes");
    call.SetNumber(4);
    call.Input(&input);
    call.AddBuffer("data", kBufferInInput, 0);
    // The clone belongs to the caller, who deletes it at the end of the test.
    IQoKivoCall* copy = call.Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == call);
    // The copy holds the same pointer, so the record has to outlive both calls.
    EXPECT_EQ(copy->GetInputLogger(), &input);
    std::vector<std::string> names;
    copy->SetPageBufferData(names);
    EXPECT_EQ(names, std::vector<std::string>{"data"});
    // TestCall does not override Clone, so the copy comes from an inherited one and is checked
    // against CVXCall, not TestCall.
    EXPECT_NE(dynamic_cast<CVXCall*>(copy), nullptr) << "a CVXCall clones as a CVXCall";
    delete copy;
}

TEST(QOCall, ShowPropertiesTitlesTheCallAndAddsTheGeneralPage) {
    TestCall call;
    call.SetCallName("acqReadSamples");
    std::string title = "old title";
    std::vector<std::string> pages;
    call.ShowProperties(title, pages);
    EXPECT_EQ(title, "acqReadSamples");
    EXPECT_EQ(pages, std::vector<std::string>{"C:/QoKivo/PropPagesGeneral.vxb/General.vi"});
}

TEST(QOCall, ErrorReturnedFollowsTheOutputRecordsErrorStatus) {
    TestCall call;
    EXPECT_FALSE(call.ErrorReturned());
    IQoKivoLoggerImpl output;
    output.SetErrorStatus(true);
    call.Output(&output);
    EXPECT_TRUE(call.ErrorReturned());
    // The display colour is 0 even for a call that returned an error.
    EXPECT_EQ(call.GetTextDisplayColor(), 0ul);
}
