// The sample attribute database: names and graphical names from its table, and the statuses of a lookup
// that has no name to give.
#include "QostdbuLibrary.h"

namespace {

// Gives each test its own library object and the two lookup functions taken from it. Members are
// initialised in the order they are declared, so library must stay above the two pointers that are
// read from it.
class Qostdbu : public ::testing::Test {
protected:
    QostdbuLibrary library{QOSTDBU_LIBRARY};
    tDatabaseEntry attributeName = library.AttributeName();
    tDatabaseEntry enumString = library.EnumString();

    // A fatal failure here makes GoogleTest skip the test body, which is why the tests call both
    // pointers without a check of their own.
    void SetUp() override {
        ASSERT_NE(library.Module(), nullptr) << QOSTDBU_LIBRARY;
        ASSERT_NE(attributeName, nullptr);
        ASSERT_NE(enumString, nullptr);
    }
};

}  // namespace

TEST_F(Qostdbu, AttributeNamesAndGraphicalNames) {
    const struct {
        uint32_t id;
        int32_t flag;
        const char16_t* name;
    } cases[] = {
        {0x4101, 0, u"IN_RANGE_HIGH"},
        {0x4101, 1, u"IN_RANGE_HIGH"},  // no graphical name of its own
        {0x4201, 0, u"CLK_SOURCE"},
        {0x4201, 1, u"Clock Source"},
        {0x4201, 2, u"CLK_SOURCE"},  // only the flag 1 selects the graphical name
        {0xFFFFFFFF, 0, u"AllBits"},
        {0x44F0, 0, u"Temp\u00E9rature \U0001D11E"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.flag);
        tNameBuffer buffer;
        // The table keeps ids unsigned so that 0xFFFFFFFF can be written as it is; the cast hands
        // it to the function as -1.
        EXPECT_EQ(attributeName(static_cast<int32_t>(c.id), c.flag, 0, 0, buffer.units, &buffer.capacity), 0);
        EXPECT_EQ(buffer.Text(), c.name) << Narrow(buffer.Text());
    }
}

TEST_F(Qostdbu, EnumerationNamesByAttributeAndValue) {
    const struct {
        uint32_t id;
        uint32_t value;
        int32_t flag;
        const char16_t* name;
    } cases[] = {
        {0x4201, 3, 0, u"OnRequest"},
        {0x4201, 3, 1, u"On Request"},
        {0x4201, 1, 1, u"Internal"},  // no graphical name of its own
        {0xFFFFFFFF, 0xFFFFFFFF, 0, u"Max"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        tNameBuffer buffer;
        // The order differs from the attribute lookup: here the flag comes first and the attribute
        // id third, just before the value. All four are plain integers, so a swapped pair would
        // still compile.
        EXPECT_EQ(enumString(c.flag, 0, static_cast<int32_t>(c.id), static_cast<int32_t>(c.value), buffer.units,
                             &buffer.capacity),
                  0);
        EXPECT_EQ(buffer.Text(), c.name) << Narrow(buffer.Text());
    }
}

TEST_F(Qostdbu, NameThatDoesNotFitTheCapacityIsNotWritten) {
    // "ExactlyTwelve" has 13 units and needs 14 with its terminating zero.
    const struct {
        int32_t capacity;
        bool written;
    } cases[] = {{14, true}, {13, false}, {1, false}, {0, false}, {-1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.capacity);
        tNameBuffer buffer;
        buffer.capacity = c.capacity;
        const int32_t status = attributeName(0x44F1, 0, 0, 0, buffer.units, &buffer.capacity);
        if (c.written) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(buffer.Text(), u"ExactlyTwelve");
        } else {
            EXPECT_NE(status, 0);
            // A refusal leaves the buffer as it was, with no shortened name in it.
            EXPECT_TRUE(buffer.Untouched());
        }
    }
    // The capacity is measured against the name the flag selects: "OnRequest" needs 10 units, "On Request" 11.
    tNameBuffer graphical;
    // Ten units hold one of the two names but not the other, so a check against the wrong one
    // would fail here or in the plain lookup below.
    graphical.capacity = 10;
    EXPECT_NE(enumString(1, 0, 0x4201, 3, graphical.units, &graphical.capacity), 0);
    EXPECT_TRUE(graphical.Untouched());
    tNameBuffer plain;
    plain.capacity = 10;
    EXPECT_EQ(enumString(0, 0, 0x4201, 3, plain.units, &plain.capacity), 0);
    EXPECT_EQ(plain.Text(), u"OnRequest");
}

TEST_F(Qostdbu, UnknownAttributeOrValueHasNoName) {
    // One buffer serves all the refused lookups, so the single check that follows them covers each
    // one.
    tNameBuffer buffer;
    EXPECT_NE(attributeName(0x0BADF00D, 0, 0, 0, buffer.units, &buffer.capacity), 0);
    EXPECT_NE(enumString(0, 0, 0x0BADF00D, 3, buffer.units, &buffer.capacity), 0);
    EXPECT_NE(enumString(0, 0, 0x4201, 2, buffer.units, &buffer.capacity), 0) << "known attribute, unknown value";
    EXPECT_NE(enumString(0, 0, 0x4101, 0, buffer.units, &buffer.capacity), 0) << "attribute without values";
    EXPECT_TRUE(buffer.Untouched());
    // This id has a name, as the first test shows, so the failure can only come from the null
    // argument.
    EXPECT_NE(attributeName(0x4101, 0, 0, 0, nullptr, &buffer.capacity), 0);
    EXPECT_NE(attributeName(0x4101, 0, 0, 0, buffer.units, nullptr), 0);
}
