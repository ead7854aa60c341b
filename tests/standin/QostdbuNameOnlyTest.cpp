// The name-only test build of the attribute database: it offers attribute names and no enumeration names.
#include "QostdbuLibrary.h"

TEST(QostdbuNameOnly, ExportsOnlyTheAttributeNameEntryPoint) {
    QostdbuLibrary library(QOSTDBU_LIBRARY);
    ASSERT_NE(library.Module(), nullptr) << QOSTDBU_LIBRARY;
    EXPECT_EQ(library.EnumString(), nullptr);
    tDatabaseEntry attributeName = library.AttributeName();
    ASSERT_NE(attributeName, nullptr);
    tNameBuffer buffer;
    EXPECT_EQ(attributeName(0x4201, 1, 0, 0, buffer.units, &buffer.capacity), 0);
    EXPECT_EQ(buffer.Text(), u"Clock Source");
}
