// The sample attribute database with a table it cannot read (run once per such table): it gives no names.
#include "QostdbuLibrary.h"

TEST(QostdbuBrokenTable, AnswersNoNamesAndWritesNothing) {
    QostdbuLibrary library(QOSTDBU_LIBRARY);
    tDatabaseEntry attributeName = library.AttributeName();
    tDatabaseEntry enumString = library.EnumString();
    ASSERT_NE(attributeName, nullptr);
    ASSERT_NE(enumString, nullptr);
    tNameBuffer buffer;
    // IN_RANGE_HIGH is readable in every broken table; the sample table beside the library must not be used either.
    EXPECT_NE(attributeName(0x4101, 0, 0, 0, buffer.units, &buffer.capacity), 0);
    EXPECT_NE(attributeName(0x4110, 0, 0, 0, buffer.units, &buffer.capacity), 0);
    EXPECT_NE(enumString(0, 0, 0x4110, 1, buffer.units, &buffer.capacity), 0);
    EXPECT_TRUE(buffer.Untouched());
}
