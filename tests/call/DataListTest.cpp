// The data listing of a buffer: an array of attribute values one element per line under its element
// number, every other buffer as the host lists it.
#include <gtest/gtest.h>

#include "host/CVXCall.h"
#include "TracedCall.h"

using namespace nQoKivoLog210;
using calltest::kInGain;
using calltest::TracedCall;
using Texts = std::vector<std::string>;

namespace {

// The listing is protected; the host reaches it from SetPageBufferParamData, a test through this.
class CListingCall : public CDaqCall {
public:
    using CDaqCall::FormatDataList;
};

// Goes the host's way, through SetPageBufferParamData, which reaches the protected FormatDataList.
// The index counts the buffers added to the call, not the parameters of a record. Callers that
// need the buffer's text pass a string for it.
Texts Listing(TracedCall& traced, int index, std::string* text = nullptr) {
    std::string bufferText;
    Texts lines;
    traced.call->SetPageBufferParamData(index, bufferText, lines);
    if (text != nullptr) *text = bufferText;
    return lines;
}

}  // namespace

TEST(DataList, AttributeValueArrayOneLinePerElementUnderItsNumber) {
    TracedCall traced;  // no attribute ID: elements in hexadecimal
    traced.output.AddUInt32Array(kParamAttributeValueArray, "values", {0x1A, 0, 0xFFFFFFFF});
    traced.Attach();
    // The arguments after the name are the direction and the parameter's index in that record:
    // direction 1 with index 0 is the first entry of the output record.
    traced.AddBuffer("readArray", 1, 0);
    std::string text;
    // The element number and the value are both padded to eight digits; 0 and 0xFFFFFFFF show that
    // the width holds at both ends of the range.
    EXPECT_EQ(Listing(traced, 0, &text), (Texts{"00000000:  0000001A", "00000001:  00000000", "00000002:  FFFFFFFF"}));
    EXPECT_EQ(text, "readArray");
}

TEST(DataList, ElementNamesOfTheCallsAttribute) {
    TracedCall traced;
    traced.input.SetCategory(kCategoryAttribute);
    traced.input.AddUInt32(kParamGetAttributeId, "attribute", kInGain);
    traced.output.AddUInt32Array(kParamAttributeValueArray, "values", {2, 5, 1});
    traced.Attach();
    traced.AddBuffer("values", 1, 0);
    // For this attribute 2 and 1 have names, while 5 has none and falls back to hexadecimal. The
    // attribute ID stands in the input record and the values in the output record, so the listing
    // has to use both.
    EXPECT_EQ(Listing(traced, 0), (Texts{"00000000:  High", "00000001:  00000005", "00000002:  Low"}));
}

TEST(DataList, PrefixCarriesTheElementIndexNotTheOffset) {
    TracedCall traced;
    std::vector<uint32_t> values(18);
    // Value and position differ, so they cannot be mistaken for each other: element 16 holds 0x110
    // and is listed under 00000010. Its byte offset would be 16 * 4 = 64, or 00000040. Eighteen
    // elements are needed to get past 16, where hexadecimal and decimal numbering differ visibly.
    for (uint32_t i = 0; i < values.size(); ++i) values[i] = 0x100 + i;
    traced.input.AddUInt32Array(kParamAttributeValueArray, "values", values);
    traced.Attach();
    traced.AddBuffer("values", 2, 0);
    const Texts lines = Listing(traced, 0);
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[16], "00000010:  00000110");
    EXPECT_EQ(lines[17], "00000011:  00000111");
}

TEST(DataList, PartialElementIsNotShown) {
    // Two whole elements and two bytes of a third. The 0xEE bytes would stand out in a line if the
    // remainder were shown: 10 / 4 gives 2 lines, while sizes 3 and 0 give none.
    const unsigned char bytes[10] = {0x01, 0, 0, 0, 0x02, 0, 0, 0, 0xEE, 0xEE};
    const struct {
        uint32_t size;
        Texts lines;
    } cases[] = {{10, {"00000000:  00000001", "00000001:  00000002"}},
                 {4, {"00000000:  00000001"}},
                 {3, {}},
                 {0, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TracedCall traced;
        traced.output.AddParam(kParamAttributeValueArray, "values", bytes, c.size);
        traced.Attach();
        traced.AddBuffer("values", 1, 0);
        EXPECT_EQ(Listing(traced, 0), c.lines);
    }
}

TEST(DataList, DirectionTwoReadsTheInputRecordAnyOtherTheOutput) {
    const struct {
        int32_t direction;
        const char* line;
    } cases[] = {{2, "00000000:  0000000A"}, {1, "00000000:  0000000B"}, {0, "00000000:  0000000B"},
                 {-3, "00000000:  0000000B"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        TracedCall traced;
        // Each record holds its own value at index 0, so the one listed, A or B, tells which
        // record was read. Only direction 2 may give A; 0 and -3 must behave like 1.
        traced.input.AddUInt32Array(kParamAttributeValueArray, "in", {0xA});
        traced.output.AddUInt32Array(kParamAttributeValueArray, "out", {0xB});
        traced.Attach();
        traced.AddBuffer("values", c.direction, 0);
        EXPECT_EQ(Listing(traced, 0), Texts{c.line});
    }
}

TEST(DataList, OtherBuffersAreListedByTheHost) {
    const unsigned char bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    for (int32_t type : {kParamUInt8Array, kParamString, kParamUInt32Array}) {
        SCOPED_TRACE(type);
        TracedCall traced;
        traced.output.AddParam(type, "data", bytes, sizeof bytes);
        traced.Attach();
        traced.AddBuffer("data", 1, 0);
        CVXCall host;  // the host's own listing of the same buffer
        // The buffer has direction 1, so the output record is all the host's call needs for its
        // listing.
        host.ProcessLoggerMatchingOutput(&traced.output);
        host.AddBuffer("data", 1, 0);
        std::string hostText;
        Texts hostLines;
        host.SetPageBufferParamData(0, hostText, hostLines);
        // Two empty listings would be equal as well and prove nothing, so the host must have
        // produced lines first.
        ASSERT_FALSE(hostLines.empty());
        EXPECT_EQ(Listing(traced, 0), hostLines);
    }
}

TEST(DataList, BufferWithoutItsRecordOrEntryWritesNothing) {
    CListingCall call;
    IQoKivoLoggerImpl input;
    input.AddUInt32Array(kParamAttributeValueArray, "values", {1, 2});
    bool complete = false;
    // Only the input record is attached, so the first case, with direction 1, has no record to
    // read. The other two do find the input record, but it has a single entry, which puts 5 and -1
    // outside it.
    call.ProcessLoggerInput(&input, complete);  // no output record
    const struct {
        const char* label;
        tBufferInfo info;
    } cases[] = {{"no output record", {"values", 1, 0}},
                 {"index outside the record", {"values", 2, 5}},
                 {"negative index", {"values", 2, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string lines[2] = {"kept", "kept"};
        std::string text = "text";
        // Called directly, so that lines and text can be filled beforehand; their unchanged
        // contents show that nothing was written, not even an empty string.
        call.FormatDataList(lines, text, &c.info, false, 2);
        EXPECT_EQ(lines[0], "kept");
        EXPECT_EQ(lines[1], "kept");
        EXPECT_EQ(text, "text");
    }
}

TEST(DataList, ShortArrayLeavesTheLinesAsTheyWere) {
    CListingCall call;
    IQoKivoLoggerImpl input;
    // One byte less than an element. Unlike the cases above, the record and the entry exist, yet
    // there is no whole element to list, so neither the line nor the text may change.
    const unsigned char bytes[3] = {1, 2, 3};
    input.AddParam(kParamAttributeValueArray, "values", bytes, sizeof bytes);
    bool complete = false;
    call.ProcessLoggerInput(&input, complete);
    const tBufferInfo info{"values", 2, 0};
    std::string lines[1] = {"kept"};
    std::string text = "text";
    call.FormatDataList(lines, text, &info, false, 1);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_EQ(text, "text");
}
