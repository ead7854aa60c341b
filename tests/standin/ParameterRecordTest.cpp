// The host's parameter record: what readers get for entries that are there, partly there, or not there.
#include <gtest/gtest.h>

#include <cstring>

#include "host/IQoKivoLogger.h"

using nQoKivoLog210::IQoKivoLogger;
using nQoKivoLog210::IQoKivoLoggerImpl;

namespace {

// A record of three entries: a named 2-byte value, an unnamed empty entry, a named 4-byte value.
class ParameterRecordTest : public ::testing::Test {
protected:
    // Fills the record that the fixture tests read back through the getters, which answer through
    // reference parameters. The indexes follow the order of the calls: entry 0 holds the bytes FE
    // FF, entry 1 has neither name nor bytes, and entry 2 holds 78 56 34 12, the little-endian
    // form of 0x12345678. The expected values in the tests depend on this order and these sizes.
    void SetUp() override {
        const unsigned char twoBytes[2] = {0xFE, 0xFF};
        record.AddParam(23, "count", twoBytes, 2);
        record.AddParam(41, nullptr, nullptr, 0);
        record.AddInt(23, "", 0x12345678);
    }

    IQoKivoLoggerImpl record;
    // Refers to record itself and not to a copy, so entries added later in SetUp are seen through
    // it.
    const IQoKivoLogger& reader = record;
};

}  // namespace

TEST_F(ParameterRecordTest, IndexOutsideTheRecordReadsAsZeroNullNameAndNullData) {
    // The record has indexes 0 to 2, so 3 is the first one past the end; the others are negative
    // or far outside.
    for (int32_t index : {-1, 3, 1000, INT32_MIN}) {
        SCOPED_TRACE(index);
        // Each output starts with a value that differs from the expected one, so a getter that
        // returned without writing would fail the test.
        int32_t type = 99, dataFormat = 99, i32 = 99;
        int16_t i16 = 99;
        int8_t i8 = 99;
        uint32_t size = 99, u32 = 99;
        bool truncated = true;
        const char* name = "x";
        const void* data = &size;
        const void* elements = &size;
        reader.GetParamType(index, type);
        reader.GetParamName(index, name);
        reader.GetParamSize(index, size);
        reader.GetParamTruncated(index, truncated);
        reader.GetParamData(index, data, 0);
        reader.GetParamArray(index, elements, 4, 0);
        reader.GetParamInt32(index, i32);
        reader.GetParamInt16(index, i16);
        reader.GetParamInt8(index, i8);
        reader.GetParamUInt32(index, u32);
        reader.GetParamDataFormat(index, dataFormat);
        EXPECT_EQ(type, 0);
        EXPECT_EQ(name, nullptr);
        EXPECT_EQ(size, 0u);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(data, nullptr) << "even when no bytes are asked for";
        EXPECT_EQ(elements, nullptr);
        EXPECT_EQ(i32, 0);
        EXPECT_EQ(i16, 0);
        EXPECT_EQ(i8, 0);
        EXPECT_EQ(u32, 0u);
        EXPECT_EQ(dataFormat, 0);
    }
}

// A null name and an empty name stay distinct: entry 1 was added with nullptr, entry 2 with "".
// Callers must therefore check for null before they read a name.
TEST_F(ParameterRecordTest, NullNameStaysNullAndEmptyNameIsEmptyText) {
    const char* name = "x";
    reader.GetParamName(1, name);
    EXPECT_EQ(name, nullptr);
    reader.GetParamName(2, name);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "");
    reader.GetParamName(0, name);
    EXPECT_STREQ(name, "count");
}

TEST_F(ParameterRecordTest, DataIsNullWhenTheEntryHoldsFewerBytesThanAsked) {
    const void* data = nullptr;
    reader.GetParamData(0, data, 2);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, "\xFE\xFF", 2), 0);
    // Entry 0 has 2 bytes, so asking for 3 gives null rather than a short block. The pointer was
    // set by the call before, so the null shows that the failed read overwrites it.
    reader.GetParamData(0, data, 3);
    EXPECT_EQ(data, nullptr);
    const void* elements = nullptr;
    reader.GetParamArray(2, elements, 4, 4);
    EXPECT_NE(elements, nullptr);
    reader.GetParamArray(2, elements, 4, 8);
    EXPECT_EQ(elements, nullptr) << "an attribute pair of 8 bytes asked of a 4-byte entry";
}

// An entry without bytes differs from an index outside the record: both have size 0, but here the
// address is not null. It must not be read through, since no bytes belong to it.
TEST_F(ParameterRecordTest, EmptyEntryGivesAnAddressWithNothingBehindIt) {
    uint32_t size = 99;
    const void* data = nullptr;
    reader.GetParamSize(1, size);
    reader.GetParamData(1, data, size);
    EXPECT_EQ(size, 0u);
    EXPECT_NE(data, nullptr);
}

// Each getter takes as many low bytes as its type holds. FE FF is 0xFFFE, which is -2 in 16 bits
// but 65534 in 32 bits, as the missing high bytes count as zero; the first byte alone, 0xFE, is -2
// in 8 bits.
TEST_F(ParameterRecordTest, IntegersReadTheFirstBytesLittleEndianWithMissingBytesZero) {
    int32_t i32 = 0;
    int16_t i16 = 0;
    int8_t i8 = 0;
    uint32_t u32 = 0;
    reader.GetParamInt32(0, i32);
    reader.GetParamInt16(0, i16);
    reader.GetParamInt8(0, i8);
    reader.GetParamUInt32(0, u32);
    EXPECT_EQ(i32, 0x0000FFFE) << "the two missing high bytes read as zero, not as a sign";
    EXPECT_EQ(i16, -2);
    EXPECT_EQ(i8, -2);
    EXPECT_EQ(u32, 0x0000FFFEu);
    // The 4-byte entry is cut for the narrower types: its bytes 78 56 34 12 give 0x5678 from the
    // first two and 0x78 from the first.
    reader.GetParamInt16(2, i16);
    reader.GetParamInt8(2, i8);
    reader.GetParamUInt32(2, u32);
    EXPECT_EQ(i16, 0x5678);
    EXPECT_EQ(i8, 0x78);
    EXPECT_EQ(u32, 0x12345678u);
    reader.GetParamInt32(1, i32);
    EXPECT_EQ(i32, 0) << "an entry without bytes";
}

TEST(ParameterRecord, AddHelpersStoreTheBytesTheHostCaptured) {
    IQoKivoLoggerImpl record;
    // A size of 1 keeps only the low byte of 0x1234, which is 0x34. Each add call returns the
    // index of its new entry, here 0, 1 and 2.
    EXPECT_EQ(record.AddInt(21, "flag", 0x1234, 1), 0);
    EXPECT_EQ(record.AddUInt32Array(102, "values", {1, 0xA0B0C0D0u}), 1);
    EXPECT_EQ(record.AddText(41, "text", std::string("ab\0c", 4)), 2);
    // The expected bytes contain nuls, so each case has its own size and is compared with memcmp
    // instead of as a string. The array case is two elements of 4 bytes, low byte first.
    const struct {
        int32_t index;
        uint32_t size;
        const char* bytes;
    } cases[] = {
        {0, 1, "\x34"},
        {1, 8, "\x01\x00\x00\x00\xD0\xC0\xB0\xA0"},
        {2, 4, "ab\0c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        uint32_t size = 0;
        const void* data = nullptr;
        record.GetParamSize(c.index, size);
        record.GetParamData(c.index, data, size);
        ASSERT_EQ(size, c.size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::memcmp(data, c.bytes, c.size), 0);
    }
}

TEST(ParameterRecord, RecordPropertiesAndEntryMarks) {
    IQoKivoLoggerImpl record;
    // No entry can have the index -1, so a new record names no return value.
    EXPECT_EQ(record.GetReturnValueIndex(), -1);
    ASSERT_NE(record.GetInterfaceName(), nullptr) << "an unnamed interface reads as empty text";
    EXPECT_STREQ(record.GetInterfaceName(), "");
    record.SetInterfaceName(nullptr);
    EXPECT_EQ(record.GetInterfaceName(), nullptr);
    record.SetInterfaceName("C binding");
    EXPECT_STREQ(record.GetInterfaceName(), "C binding");

    record.AddInt(23, "a", 1);
    record.SetParamTruncated(0, true);
    record.SetParamDataFormat(0, 3);
    record.SetParamIgnored(0, true);
    record.SetParamIgnored(5, true);  // outside the record: changes nothing
    bool truncated = false;
    int32_t dataFormat = 0;
    record.GetParamTruncated(0, truncated);
    record.GetParamDataFormat(0, dataFormat);
    EXPECT_TRUE(truncated);
    EXPECT_EQ(dataFormat, 3);
    EXPECT_TRUE(record.IsParamIgnored(0));
    // Still false although entry 5 was marked above: an index outside the record reads as not
    // ignored.
    EXPECT_FALSE(record.IsParamIgnored(5));
    // Ignoring entry 0 marks it without removing it, and marking entry 5 did not create one.
    EXPECT_EQ(record.GetParamCount(), 1);
}

// A host that captures call after call empties its record and fills it again: nothing of the call before
// may show through, neither an entry beyond the new ones nor a mark, name or property of an entry filled over.
TEST_F(ParameterRecordTest, ClearedRecordReadsAsANewOneWhenFilledAgain) {
    record.SetCategory(5);
    record.SetInterfaceKind(2);
    record.SetInterfaceName("C binding");
    record.SetReturnValueIndex(2);
    record.SetErrorStatus(true);
    record.SetProcThread(3316, 4121);
    for (int32_t index = 0; index < 3; ++index) {
        record.SetParamTruncated(index, true);
        record.SetParamDataFormat(index, 3);
        record.SetParamIgnored(index, true);
    }

    record.Clear();
    EXPECT_EQ(reader.GetParamCount(), 0);
    record.AddParam(41, nullptr, "rack0", 5);  // over the named two-byte entry
    record.AddInt(23, "n", 7, 1);              // over the unnamed empty one

    const IQoKivoLoggerImpl fresh;
    EXPECT_EQ(reader.GetParamCount(), 2);
    EXPECT_EQ(reader.GetCategory(), fresh.GetCategory());
    EXPECT_EQ(reader.GetInterfaceKind(), fresh.GetInterfaceKind());
    ASSERT_NE(reader.GetInterfaceName(), nullptr);
    EXPECT_STREQ(reader.GetInterfaceName(), "");
    EXPECT_EQ(reader.GetReturnValueIndex(), -1);
    EXPECT_FALSE(reader.HasErrorStatus());
    uint32_t process = 0, thread = 0;
    EXPECT_FALSE(record.GetProcThread(process, thread));
    const struct {
        int32_t index;
        int32_t type;
        const char* name;
        uint32_t size;
        const char* bytes;
    } cases[] = {{0, 41, nullptr, 5, "rack0"}, {1, 23, "n", 1, "\x07"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        int32_t type = 0, dataFormat = 99;
        const char* name = "x";
        uint32_t size = 0;
        bool truncated = true;
        const void* data = nullptr;
        reader.GetParamType(c.index, type);
        reader.GetParamName(c.index, name);
        reader.GetParamSize(c.index, size);
        reader.GetParamData(c.index, data, size);
        reader.GetParamTruncated(c.index, truncated);
        reader.GetParamDataFormat(c.index, dataFormat);
        EXPECT_EQ(type, c.type);
        if (c.name == nullptr) {
            EXPECT_EQ(name, nullptr);
        } else {
            EXPECT_STREQ(name, c.name);
        }
        ASSERT_EQ(size, c.size);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(std::memcmp(data, c.bytes, size), 0);
        EXPECT_FALSE(truncated);
        EXPECT_EQ(dataFormat, 0);
        EXPECT_FALSE(reader.IsParamIgnored(c.index));
    }
    int32_t type = 99;
    reader.GetParamType(2, type);
    EXPECT_EQ(type, 0) << "the third entry of the call before is gone";
}
