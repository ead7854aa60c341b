// Attribute and enumeration names from the test table, in the system ANSI code page 1252.
#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "FormatFixture.h"
#include "dsc/NarrowText.h"
#include "format/AttributeLookup.h"

using namespace formattest;

namespace {

const CAttributeDatabase& Database() { return GetDaqFormat()->Database(); }

// The name buffer as a caller sees it after the lookup; prefilled so that "left alone" shows.
struct tName {
    tNameBuffer bytes;
    // Fills 127 bytes with '#' and terminates them, so Str stays within the buffer even when a
    // lookup writes nothing.
    tName() {
        std::memset(bytes, '#', sizeof bytes - 1);
        bytes[sizeof bytes - 1] = '\0';
    }
    std::string Str() const { return std::string(bytes); }
    // Even an empty text written by a lookup would put a terminator at the start and make this
    // false.
    bool Untouched() const { return Str() == std::string(kNameCapacity - 1, '#'); }
};

// If the table is missing, this test names the cause, which the other tests show only as failed
// lookups.
TEST(AttributeLookup, TheTestTableIsBound) {
    ASSERT_TRUE(Database().IsBound()) << "qostdbu (sample) was not found through the library search";
}

TEST(AttributeLookup, AttributeNamesUpTo127Bytes) {
    // The buffer holds 128 bytes with the terminator, so a name of 127 bytes is found and one of
    // 128 counts as not found instead of being cut. The letters A and G tell the plain name from
    // the graphical one at the same length.
    struct tCase {
        int32_t kind;
        uint32_t id;
        bool found;
        std::string name;
    } cases[] = {
        {0, kInKind, true, "IN_KIND"},
        {0, kName127, true, std::string(127, 'A')},
        {1, kName127, true, std::string(127, 'G')},
        {0, kName128, false, ""},
        {0, kAccented, true, "Temp\xE9rature"},
        {1, kAccented, true, "Temp\xE9rature"},  // no graphical name: the database gives the name
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " kind " + std::to_string(c.kind));
        tNameBuffer name;
        name[0] = '\0';  // as every caller does
        EXPECT_EQ(LookupAttributeName(Database(), c.kind, c.id, name), c.found);
        // A lookup that finds nothing leaves the buffer alone, so the row for the 128-byte name
        // reads "" only because of the terminator set above.
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST(AttributeLookup, OnlyKindOneAsksForTheGraphicalName) {
    // The kinds -1 and 2 show that the kind is compared with 1 and not merely tested for being
    // nonzero.
    struct tCase {
        int32_t kind;
        const char* attribute;
        const char* value;
    } cases[] = {
        {1, "Input Kind", "Volts"},
        {0, "IN_KIND", "Voltage"},
        {-1, "IN_KIND", "Voltage"},
        {2, "IN_KIND", "Voltage"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.kind);
        tName attribute;
        EXPECT_TRUE(LookupAttributeName(Database(), c.kind, kInKind, attribute.bytes));
        EXPECT_EQ(attribute.Str(), c.attribute);
        tName value;
        EXPECT_TRUE(LookupEnumString(Database(), c.kind, kInKind, kVoltage, value.bytes));
        EXPECT_EQ(value.Str(), c.value);
    }
}

TEST(AttributeLookup, EnumerationNames) {
    // One buffer serves all three lookups. The one-byte name after "Current" must bring its own
    // terminator, or the old letters would show behind it.
    tName name;
    EXPECT_TRUE(LookupEnumString(Database(), 0, kInKind, kCurrent, name.bytes));
    EXPECT_EQ(name.Str(), "Current");
    EXPECT_TRUE(LookupEnumString(Database(), 0, kAccented, 1, name.bytes));
    EXPECT_EQ(name.Str(), "\x80") << "the euro sign is 0x80 in code page 1252";
    EXPECT_TRUE(LookupEnumString(Database(), 0, kCoupling, kVoltage, name.bytes));
    EXPECT_EQ(name.Str(), "DC_Input") << "the same value names another member in another attribute";
}

// Three ways to fail: an unknown attribute, an unknown value of a known attribute, and a known
// value under an unknown attribute.
TEST(AttributeLookup, UnknownNamesLeaveTheBufferAlone) {
    tName attribute;
    EXPECT_FALSE(LookupAttributeName(Database(), 0, 12345, attribute.bytes));
    EXPECT_TRUE(attribute.Untouched());
    tName unknownValue;
    EXPECT_FALSE(LookupEnumString(Database(), 0, kInKind, kUnnamed, unknownValue.bytes));
    EXPECT_TRUE(unknownValue.Untouched());
    tName unknownAttribute;
    EXPECT_FALSE(LookupEnumString(Database(), 0, 12345, kVoltage, unknownAttribute.bytes));
    EXPECT_TRUE(unknownAttribute.Untouched());
}

TEST(CopyToNarrowBuffer, NamesBelow128Bytes) {
    // 127 characters and the terminator fill the 128 bytes exactly; one character more leaves no
    // room for the terminator.
    std::u16string text127(127, u'x');
    tName name;
    EXPECT_TRUE(CopyToNarrowBuffer(name.bytes, text127.c_str()));
    EXPECT_EQ(name.Str(), std::string(127, 'x'));

    std::u16string text128(128, u'x');
    // The buffer still holds the 127 letters of the successful copy, so the empty text afterwards
    // must come from the failed one.
    EXPECT_FALSE(CopyToNarrowBuffer(name.bytes, text128.c_str()));
    EXPECT_EQ(name.Str(), "") << "a failed conversion leaves an empty text";

    // An empty source is a success. Its buffer looks the same as after a failure, so only the
    // return value tells them apart.
    EXPECT_TRUE(CopyToNarrowBuffer(name.bytes, u""));
    EXPECT_EQ(name.Str(), "");
    // The accented letter and the euro sign become one byte each in code page 1252, 0xE9 and 0x80.
    EXPECT_TRUE(CopyToNarrowBuffer(name.bytes, u"Temp\u00E9rature \u20AC"));
    EXPECT_EQ(name.Str(), "Temp\xE9rature \x80");
}

// The lookup copies an ASCII name itself: every ASCII unit must come out as the system's conversion gives it.
TEST(CopyToNarrowBuffer, AsciiComesOutAsTheSystemConvertsIt) {
    std::u16string ascii;
    for (char16_t unit = 1; unit < 0x80; ++unit) ascii.push_back(unit);
    tName name;
    ASSERT_TRUE(CopyToNarrowBuffer(name.bytes, ascii.c_str()));
    EXPECT_EQ(name.Str(), std::string(qo::dsc::NarrowText(ascii.c_str()).Data()));
}

// 128 code units without a terminator, placed right before a page that may not be read: reading one unit
// more than the database's buffer holds ends the test program.
class GuardedAnswer {
public:
    GuardedAnswer() {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        // Protection applies to whole pages, so the block is two pages long: the first is readable
        // and the second becomes the guard.
        page = info.dwPageSize;
        base = static_cast<char*>(VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        DWORD old = 0;
        guarded = base != nullptr && VirtualProtect(base + page, page, PAGE_NOACCESS, &old);
#else
        page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* block = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mmap reports failure with MAP_FAILED, which is not null. Turning it into nullptr lets
        // the destructor use the same test as on Windows.
        base = block == MAP_FAILED ? nullptr : static_cast<char*>(block);
        guarded = base != nullptr && mprotect(base + page, page, PROT_NONE) == 0;
#endif
    }
    ~GuardedAnswer() {
#if defined(_WIN32)
        // With MEM_RELEASE the size must be 0; the whole reservation is freed, the guard page
        // included.
        if (base != nullptr) VirtualFree(base, 0, MEM_RELEASE);
#else
        if (base != nullptr) munmap(base, 2 * page);
#endif
    }
    bool Guarded() const { return guarded; }
    // units code units that end exactly at the guard page.
    char16_t* Units(std::size_t units) { return reinterpret_cast<char16_t*>(base + page) - units; }

private:
    std::size_t page = 0;
    char* base = nullptr;
    bool guarded = false;
};

TEST(CopyToNarrowBuffer, AnAnswerWithoutTerminatorIsReadNoFurtherThanTheBuffer) {
    GuardedAnswer answer;
    // Fatal, because without the block Units would compute an address from a null base.
    ASSERT_TRUE(answer.Guarded());
    char16_t* units = answer.Units(kNameCapacity);
    for (unsigned i = 0; i < kNameCapacity; ++i) units[i] = u'a';
    tName name;
    EXPECT_FALSE(CopyToNarrowBuffer(name.bytes, units)) << "an answer that fills the buffer is not a name";
    EXPECT_EQ(name.Str(), "");

    // The same place with the terminator in the last unit holds a name of 127 units.
    units[kNameCapacity - 1] = u'\0';
    EXPECT_TRUE(CopyToNarrowBuffer(name.bytes, units));
    EXPECT_EQ(name.Str(), std::string(127, 'a'));
}

}  // namespace
