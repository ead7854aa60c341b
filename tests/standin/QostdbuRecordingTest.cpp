// The recording test build of the attribute database: the sample's answers, a record of every call, a status
// that can be forced, and a capacity spoilt after each call.
#include "QostdbuLibrary.h"

#include <array>

namespace {

using tRecord = std::array<int32_t, 7>;

// Calls the recording library through its two lookup entry points and then reads back what it
// noted about each call. The control functions list, clear and force results inside the library,
// so SetUp resets that state before each test. library is declared first because the pointers
// after it are initialized from it, and they are valid only while it stays loaded.
class QostdbuRecording : public ::testing::Test {
protected:
    QostdbuLibrary library{QOSTDBU_LIBRARY};
    tDatabaseEntry attributeName = library.AttributeName();
    tDatabaseEntry enumString = library.EnumString();
    int (*count)() = library.Entry<int (*)()>("qostdbuRecordedCallCount");
    int (*recorded)(int, int32_t*) = library.Entry<int (*)(int, int32_t*)>("qostdbuRecordedCall");
    void (*clear)() = library.Entry<void (*)()>("qostdbuClearRecordedCalls");
    void (*force)(int32_t) = library.Entry<void (*)(int32_t)>("qostdbuForceStatus");

    // A failed ASSERT here ends the setup and keeps the test body from calling through a null
    // pointer.
    void SetUp() override {
        ASSERT_NE(attributeName, nullptr);
        ASSERT_NE(enumString, nullptr);
        ASSERT_NE(count, nullptr);
        ASSERT_NE(recorded, nullptr);
        ASSERT_NE(clear, nullptr);
        ASSERT_NE(force, nullptr);
        clear();
        force(0);
    }

    // Reads the record of call i, counted from 0. The fill with -99 makes a field that the library
    // did not write stand out in the comparison.
    tRecord Call(int i) {
        tRecord values;
        values.fill(-99);
        EXPECT_EQ(recorded(i, values.data()), 1);
        return values;
    }
};

}  // namespace

TEST_F(QostdbuRecording, RecordsEveryCallAndSpoilsTheCapacity) {
    tNameBuffer name;
    name.capacity = 128;
    EXPECT_EQ(attributeName(0x4201, 1, 0, 0, name.units, &name.capacity), 0);
    EXPECT_EQ(name.Text(), u"Clock Source") << "the answers are the sample's";
    EXPECT_EQ(name.capacity, 7) << "the capacity is rewritten after the call";

    // The second call passes the spoilt capacity on: the record shows it, and the name no longer fits.
    EXPECT_NE(enumString(1, 0, 0x4201, 3, name.units, &name.capacity), 0);
    int32_t capacity = 40;
    EXPECT_NE(enumString(0, 5, 0x4201, 1, nullptr, &capacity), 0) << "a null buffer is refused";

    ASSERT_EQ(count(), 3);
    // The fields are the entry point (0 for names, 1 for enumerations), its four integer
    // arguments, 1 if a buffer was given or else 0, and the capacity as it was passed in.
    EXPECT_EQ(Call(0), (tRecord{0, 0x4201, 1, 0, 0, 1, 128}));
    EXPECT_EQ(Call(1), (tRecord{1, 1, 0, 0x4201, 3, 1, 7}));
    EXPECT_EQ(Call(2), (tRecord{1, 0, 5, 0x4201, 1, 0, 40}));
    // The refused call had its capacity rewritten as well.
    EXPECT_EQ(capacity, 7);
    tRecord untouched;
    untouched.fill(-99);
    // Three calls have the indexes 0 to 2, so index 3 returns 0 and leaves the array alone.
    EXPECT_EQ(recorded(3, untouched.data()), 0);
    EXPECT_EQ(untouched[0], -99);

    clear();
    EXPECT_EQ(count(), 0);
}

TEST_F(QostdbuRecording, ForcedStatusIsReturnedWithoutWriting) {
    force(-17);
    tNameBuffer buffer;
    EXPECT_EQ(attributeName(0x4201, 0, 0, 0, buffer.units, &buffer.capacity), -17);
    buffer.capacity = 128;
    EXPECT_EQ(enumString(0, 0, 0x4201, 3, buffer.units, &buffer.capacity), -17);
    EXPECT_TRUE(buffer.Untouched());
    EXPECT_EQ(count(), 2) << "forced calls are recorded too";
    // A forced status stays in effect for both entry points until it is set back to 0.
    force(0);
    // Calls rewrite the capacity to 7, too small for the 10 characters of CLK_SOURCE, so it is
    // restored before the call that has to succeed.
    buffer.capacity = 128;
    EXPECT_EQ(attributeName(0x4201, 0, 0, 0, buffer.units, &buffer.capacity), 0);
    EXPECT_EQ(buffer.Text(), u"CLK_SOURCE");
}
