// The sample attribute database without QOSTDBU_TABLE: it answers from the qostdbu.json beside itself.
#include "QostdbuLibrary.h"

// Loads the library and asks both entry points about attribute 0x4110, taking status 0 as success
// and reading the text from the buffer. The second argument of attributeName picks the form of the
// name: 0 gives IN_KIND, 1 gives Input Kind.
TEST(QostdbuDefaultTable, AnswersFromTheTableBesideTheLibrary) {
    QostdbuLibrary library(QOSTDBU_LIBRARY);
    tDatabaseEntry attributeName = library.AttributeName();
    tDatabaseEntry enumString = library.EnumString();
    ASSERT_NE(attributeName, nullptr);
    ASSERT_NE(enumString, nullptr);

    tNameBuffer name;
    ASSERT_EQ(attributeName(0x4110, 0, 0, 0, name.units, &name.capacity), 0);
    EXPECT_EQ(name.Text(), u"IN_KIND");
    tNameBuffer graphical;
    ASSERT_EQ(attributeName(0x4110, 1, 0, 0, graphical.units, &graphical.capacity), 0);
    EXPECT_EQ(graphical.Text(), u"Input Kind");
    tNameBuffer member;
    // The arguments are ordered differently here: the attribute id comes third and the value to be
    // named, 3, comes fourth.
    ASSERT_EQ(enumString(1, 0, 0x4110, 3, member.units, &member.capacity), 0);
    EXPECT_EQ(member.Text(), u"Probe Temperature");
}
