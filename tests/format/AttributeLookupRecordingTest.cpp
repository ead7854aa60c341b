// What the lookups pass to the attribute database, as a recording qostdbu sees it.
#include <gtest/gtest.h>

#include <array>

#include "FormatFixture.h"
#include "format/AttributeLookup.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// One recorded call: entry point (0 name, 1 enumeration), the four integers, buffer given, capacity on entry.
using tCall = std::array<int32_t, 7>;

// Reads the recording kept inside qostdbu itself, through four extra functions that this build of
// the library exports.
class Recording {
public:
    Recording() {
        // Uses the module the formatter has already loaded, so the recording read here belongs to
        // the same instance that the lookups call.
        HMODULE library = GetDaqFormat()->Database().Library();
        count = reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "qostdbuRecordedCallCount")));
        call = reinterpret_cast<int (*)(int, int32_t*)>(
            reinterpret_cast<void*>(GetProcAddress(library, "qostdbuRecordedCall")));
        clear = reinterpret_cast<void (*)()>(reinterpret_cast<void*>(GetProcAddress(library, "qostdbuClearRecordedCalls")));
        force = reinterpret_cast<void (*)(int32_t)>(
            reinterpret_cast<void*>(GetProcAddress(library, "qostdbuForceStatus")));
    }
    // False if one of the four functions is not exported; SetUp then ends the test before its body
    // uses them.
    bool Ready() const { return count && call && clear && force; }
    std::vector<tCall> Calls() const {
        // Takes a copy of all calls so far. The library fills the seven integers of one tCall at a
        // time, and a later Clear does not change the copy.
        std::vector<tCall> calls(static_cast<std::size_t>(count()));
        for (std::size_t i = 0; i < calls.size(); ++i) call(static_cast<int>(i), calls[i].data());
        return calls;
    }
    void Clear() const { clear(); }
    void Force(int32_t status) const { force(status); }

private:
    int (*count)() = nullptr;
    int (*call)(int, int32_t*) = nullptr;
    void (*clear)() = nullptr;
    void (*force)(int32_t) = nullptr;
};

class AttributeLookupRecording : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(GetDaqFormat()->Database().IsBound()) << "qostdbu (recording) was not found";
        ASSERT_TRUE(recording.Ready()) << "qostdbu is not the recording build";
        // The forced status and the recorded calls live in the library and outlast a single test,
        // so both are reset before the body starts.
        recording.Force(0);
        recording.Clear();
    }
    // Keeps a status forced by one test from making the lookups of later tests fail.
    void TearDown() override { recording.Force(0); }
    const CAttributeDatabase& Database() const { return GetDaqFormat()->Database(); }
    Recording recording;
};

TEST_F(AttributeLookupRecording, ArgumentsInTheOrderOfEachEntryPoint) {
    struct tCase {
        int32_t kind;
        // Only kind 1 is turned into flag 1; 0, -1 and 2 all give 0.
        int32_t flag;
    } cases[] = {{1, 1}, {0, 0}, {-1, 0}, {2, 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Drops the calls of the round before, so that indexes 0 and 1 below belong to this kind.
        recording.Clear();
        tNameBuffer name;
        // The attribute IDs and the value have different digits, so swapped arguments would show
        // in the recording.
        LookupAttributeName(Database(), c.kind, 0x11223344, name);
        LookupEnumString(Database(), c.kind, 0x55667788, 0x99AABBCCu, name);
        const std::vector<tCall> calls = recording.Calls();
        ASSERT_EQ(calls.size(), 2u);
        // The name function takes the ID first and then the flag, whereas the enumeration function
        // below takes the flag first, the ID third and the value fourth.
        EXPECT_EQ(calls[0], (tCall{0, 0x11223344, c.flag, 0, 0, 1, 128}));
        // The value is above the range of int32_t, so it is compared as the signed integer with
        // the same bits.
        EXPECT_EQ(calls[1], (tCall{1, c.flag, 0, 0x55667788, static_cast<int32_t>(0x99AABBCCu), 1, 128}));
    }
}

TEST_F(AttributeLookupRecording, CapacityIs128OnEveryCall) {
    // The database writes 7 into the capacity after each call; the next call must not reuse it.
    tNameBuffer name;
    // Three rounds of two lookups make six calls, five of which follow a call that left 7 behind.
    for (int i = 0; i < 3; ++i) {
        LookupAttributeName(Database(), 0, kInKind, name);
        LookupEnumString(Database(), 0, kInKind, kVoltage, name);
    }
    const std::vector<tCall> calls = recording.Calls();
    ASSERT_EQ(calls.size(), 6u);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i][6], 128);
    }
}

TEST_F(AttributeLookupRecording, NonZeroStatusMeansNoNameAndTheBufferIsNotRead) {
    // Positive and negative statuses, down to the smallest integer, all count as failure; 0 is the
    // one that means success.
    for (int32_t status : {1, -1, -5, INT32_MIN}) {
        SCOPED_TRACE(status);
        recording.Force(status);
        tText attribute;
        // The cast hands the text buffer to the lookup as a name buffer, so that Untouched can
        // tell whether anything was written.
        EXPECT_FALSE(LookupAttributeName(Database(), 0, kInKind, *reinterpret_cast<tNameBuffer*>(attribute.bytes)));
        EXPECT_TRUE(attribute.Untouched());
        tText value;
        EXPECT_FALSE(LookupEnumString(Database(), 0, kInKind, kVoltage, *reinterpret_cast<tNameBuffer*>(value.bytes)));
        EXPECT_TRUE(value.Untouched());
    }
    recording.Force(0);
    tNameBuffer name;
    EXPECT_TRUE(LookupAttributeName(Database(), 0, kInKind, name)) << "status 0 gives the table's answer again";
}

TEST_F(AttributeLookupRecording, FormattingAValueAsksForTheCallsAttributeWithTheRecordsKind) {
    IQoKivoLoggerImpl input = AttributeRecord(0x00ABCDEF);
    TestCall call(&input);
    IQoKivoLoggerImpl output;
    // The kind is set on the output record only, while the attribute ID is in the input record.
    // The recorded call must combine the two.
    output.SetInterfaceKind(1);
    output.AddUInt32(kParamAttributeValue, "value", 0xFFFFFFFF);
    tText text;
    GetDaqFormat()->FormatCallArgScalar(&output, 0, text.bytes, false, nullptr, &call);
    // A value without a name is written as a signed decimal, so 0xFFFFFFFF becomes -1.
    EXPECT_EQ(text.Str(), "-1");
    const std::vector<tCall> calls = recording.Calls();
    // One enumeration lookup is enough; the attribute's own name is not asked for.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (tCall{1, 1, 0, 0x00ABCDEF, -1, 1, 128}));
}

TEST_F(AttributeLookupRecording, ArraysLookUpTheSecondElementOnlyAfterTheFirst) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    // The unnamed element comes first. It already settles that both are written in hexadecimal,
    // though the second has a name.
    record.AddUInt32Array(kParamAttributeValueArray, "values", {kUnnamed, kCurrent});
    tText text;
    GetDaqFormat()->FormatCallArgArray(&record, 0, text.bytes, false, &call);
    EXPECT_EQ(text.Str(), "{0x00000063,0x00000002}");
    const std::vector<tCall> calls = recording.Calls();
    ASSERT_EQ(calls.size(), 1u) << "the second element must not be looked up after the first failed";
    // Position 4 of an enumeration call is the looked-up value.
    EXPECT_EQ(calls[0][4], static_cast<int32_t>(kUnnamed));
}

}  // namespace
