// Without qostdbu every lookup fails quietly and the formatter shows numbers.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "format/AttributeLookup.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// Checks what the shared formatter does in a process where no database could be bound: the binding
// holds no library and no entry points, lookups return false without writing, and formatting falls
// back to plain numbers. The tests take the same formatter from GetDaqFormat() and do not unbind
// anything themselves, so they hold only when the process finds no qostdbu.
TEST(UnboundDatabase, TheFormatterIsMadeUnbound) {
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    EXPECT_FALSE(database.IsBound());
    EXPECT_EQ(database.Library(), nullptr);
    EXPECT_EQ(database.AttributeNameEntry(), nullptr);
    EXPECT_EQ(database.EnumStringEntry(), nullptr);
}

TEST(UnboundDatabase, EveryLookupFailsAndLeavesTheBufferAlone) {
    const CAttributeDatabase& database = GetDaqFormat()->Database();
    for (int32_t kind : {1, 0}) {
        SCOPED_TRACE(kind);
        tText attribute;
        EXPECT_FALSE(LookupAttributeName(database, kind, kInKind, *reinterpret_cast<tNameBuffer*>(attribute.bytes)));
        EXPECT_TRUE(attribute.Untouched());
        // A fresh buffer, so that a write by this lookup cannot be confused with one by the lookup
        // before it.
        tText value;
        EXPECT_FALSE(
            LookupEnumString(database, kind, kInKind, kVoltage, *reinterpret_cast<tNameBuffer*>(value.bytes)));
        EXPECT_TRUE(value.Untouched());
    }
}

TEST(UnboundDatabase, NamesBecomeNumbers) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    record.AddUInt32(kParamSetAttributeId, "id", kInKind);
    record.AddUInt32(kParamAttributeValue, "value", kVoltage);
    record.AddUInt32Array(kParamAttributeIdValuePair, "pair", {kInKind, kCurrent});
    tText text;
    GetDaqFormat()->FormatCallArgScalar(&record, 0, text.bytes, false, nullptr, &call);
    // The attribute id falls back to decimal: 16656 is 0x4110.
    EXPECT_EQ(text.Str(), "16656");
    GetDaqFormat()->FormatCallArgScalar(&record, 1, text.bytes, false, nullptr, &call);
    EXPECT_EQ(text.Str(), "1");
    GetDaqFormat()->FormatCallArgScalar(&record, 2, text.bytes, false, nullptr, &call);
    // Only the second element of the pair is shown, the value kCurrent, and not the id in front of
    // it.
    EXPECT_EQ(text.Str(), "2");

    IQoKivoLoggerImpl array;
    array.AddUInt32Array(kParamAttributeValueArray, "values", {kVoltage, kCurrent});
    GetDaqFormat()->FormatCallArgArray(&array, 0, text.bytes, false, &call);
    // Array elements print as eight hex digits with a 0x prefix, unlike the scalars above; the
    // data line below has the same digits without the prefix.
    EXPECT_EQ(text.Str(), "{0x00000001,0x00000002}");
    tText line;
    line.bytes[0] = '\0';
    int32_t out1 = 0;
    int32_t out2 = 0;
    const uint32_t element = kVoltage;
    GetDaqFormat()->FormatDataLine(kParamAttributeValueArray, 0, &element, line.bytes, 4, 4, out1, out2, &call);
    EXPECT_EQ(line.Str(), "00000001");
}

}  // namespace
