// The text of scalar entries: booleans, integers, strings, attribute IDs and values.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "standin/vv/BaseFormatCalls.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// Checks the text and the returned length that the formatter gives for single record entries of
// different types. Most tests build a record, let Scalar format one entry into a new buffer, and
// compare text and length. Booleans, 32-bit integers and strings depend on their own entry;
// attribute IDs also use the record's interface kind, and attribute values need an attribute from
// the entry before or from the call's input record. An ID or value whose name is missing or too
// long appears as a signed decimal number. Types the formatter does not handle go to the host,
// which the last tests observe through standin::LastBaseCall.
struct tScalar {
    int32_t result;
    std::string text;
};

// Formats one entry into a new pattern-filled buffer. An entry for which nothing is written comes
// back as 1023 '#' characters, so it cannot be mistaken for an empty text.
tScalar Scalar(const IQoKivoLogger& record, int32_t index, bool shortForm = false,
               const IQoKivoCall* call = nullptr) {
    tText text;
    const int32_t result = GetDaqFormat()->FormatCallArgScalar(&record, index, text.bytes, shortForm, nullptr, call);
    return {result, text.Str()};
}

TEST(ScalarFormat, BooleanIsTrueWhenAnyBitOfItsSizeIsSet) {
    struct tCase {
        uint32_t size;
        // The true values have their bits outside the lowest byte where the size allows: 0x100 in
        // two bytes and 65536 in four would read as false if only the first byte were tested.
        // INT32_MIN has the top bit alone.
        int32_t value;
        const char* text;
    } cases[] = {
        {1, 1, "True"},      {1, 0, "False"},       {1, -128, "True"},
        {2, 0x100, "True"},  {2, 0, "False"},
        {4, 65536, "True"},  {4, 0, "False"},       {4, INT32_MIN, "True"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes, value " + std::to_string(c.value));
        IQoKivoLoggerImpl record;
        record.AddInt(kParamBool, "flag", c.value, c.size);
        const tScalar got = Scalar(record, 0);
        EXPECT_EQ(got.text, c.text);
        // The result is the length of the text without its terminator.
        EXPECT_EQ(got.result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(ScalarFormat, BooleanOfAnotherSizeWritesNothing) {
    // Only sizes 1, 2 and 4 are booleans. For others the result is 0 and not even a terminator is
    // written, so a caller must not read the buffer as text.
    for (uint32_t size : {0u, 3u, 8u}) {
        SCOPED_TRACE(size);
        IQoKivoLoggerImpl record;
        record.AddInt(kParamBool, "flag", 1, size);
        tText text;
        // Called directly and not through Scalar, because the check needs the buffer itself.
        EXPECT_EQ(GetDaqFormat()->FormatCallArgScalar(&record, 0, text.bytes, false, nullptr, nullptr), 0);
        EXPECT_TRUE(text.Untouched()) << "the buffer must be left as it was";
    }
}

TEST(ScalarFormat, Int32IsSignedDecimal) {
    IQoKivoLoggerImpl record;
    record.AddInt(kParamInt32, "a", -5);
    // The smallest value has no positive counterpart in 32 bits, so negating it before printing
    // would overflow. Its text is a sign and ten digits, 11 characters.
    record.AddInt(kParamInt32, "b", INT32_MIN);
    record.AddInt(kParamInt32, "c", 2147483647);
    EXPECT_EQ(Scalar(record, 0).text, "-5");
    const tScalar min = Scalar(record, 1);
    EXPECT_EQ(min.text, "-2147483648");
    EXPECT_EQ(min.result, 11);
    EXPECT_EQ(Scalar(record, 2).text, "2147483647");
}

// Three forms are tried in this order: above 30 bytes the short form shows 15 bytes from each end;
// otherwise a truncated entry shows two halves of length / 2 around dots; otherwise the string is
// whole. With 31 bytes the short form drops the middle one, here the "p". With 7 truncated bytes
// the halves are "abc" and "def" and the "g" is lost. A 40-byte string that is both gets 15 and
// 15, not 20 and 20.
TEST(ScalarFormat, StringsAreQuotedShortenedAndCleaned) {
    struct tCase {
        const char* what;
        // A std::string with an explicit length, since some cases contain a NUL at which a plain
        // literal would end.
        std::string bytes;
        bool shortForm;
        bool truncated;
        const char* text;
    } cases[] = {
        {"30 bytes in the short form are shown whole", "abcdefghijklmnopqrstuvwxyz0123", true, false,
         "\"abcdefghijklmnopqrstuvwxyz0123\""},
        {"31 bytes in the short form: 15 and 15 around the dots", "abcdefghijklmnopqrstuvwxyz01234", true, false,
         "\"abcdefghijklmno...qrstuvwxyz01234\""},
        {"31 bytes without the short form are whole", "abcdefghijklmnopqrstuvwxyz01234", false, false,
         "\"abcdefghijklmnopqrstuvwxyz01234\""},
        {"30 bytes in the short form, truncated: head and tail", "abcdefghijklmnopqrstuvwxyz0123", true, true,
         "\"abcdefghijklmno...pqrstuvwxyz0123\""},
        {"7 truncated bytes: 3 and 3, the last left out", "abcdefg", false, true, "\"abc...def\""},
        {"8 truncated bytes", "abcdefgh", false, true, "\"abcd...efgh\""},
        {"the short form wins over truncation", std::string(40, 'x'), true, true,
         "\"xxxxxxxxxxxxxxx...xxxxxxxxxxxxxxx\""},
        {"empty", "", false, false, "\"\""},
        {"empty and truncated", "", false, true, "\"...\""},
        {"control and high bytes become dots", "a\tb\x7f\xe9z", false, false, "\"a.b..z\""},
        {"a quote inside stays", "say \"hi\"", false, false, "\"say \"hi\"\""},
        {"a NUL ends the string", std::string("ab\0cd", 5), false, false, "\"ab\""},
        {"a NUL ends only its half", std::string("a\0cdef", 6), false, true, "\"a...def\""},
        {"a NUL in the head of the short form", std::string("ab\0", 3) + std::string(30, 'y'), true, false,
         "\"ab...yyyyyyyyyyyyyyy\""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        record.AddText(kParamString, "text", c.bytes);
        // The flag belongs to an entry, so the entry has to be added before index 0 can be marked.
        record.SetParamTruncated(0, c.truncated);
        const tScalar got = Scalar(record, 0, c.shortForm);
        // The cut into parts comes before the search for a NUL: "a\0cdef" splits into "a\0c" and
        // "def", and only the first part ends early, giving "a...def".
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

// What a string shows with the byte at place replaced: the byte as shown, or, for a NUL, the string ends there.
void Show(std::string& text, size_t place, char shown) {
    // With place 3 in "abcdef", a byte shown as a dot gives "abc.ef", and a NUL gives "abc".
    if (shown == '\0')
        text.resize(place);
    else
        text[place] = shown;
}

// The formatter examines many bytes at once where it can, so every kind of byte is tried at every place
// of strings a few words long: one odd byte among printable ones, each form of the string.
TEST(ScalarFormat, EveryByteShowsAsItselfOrADotAtEveryPlace) {
    // The bytes lie on both sides of the limits of printable ASCII: 0x1F and the space, '~' and
    // 0x7F. Those from 0x80 up are negative where char is signed, so a signed comparison would
    // sort them wrongly.
    struct tByte {
        char byte;
        char shown;  // '\0': the byte ends its part of the string
    } bytes[] = {
        {'\x01', '.'}, {'\x09', '.'}, {'\x1F', '.'}, {' ', ' '},  {'"', '"'},    {'.', '.'},    {'A', 'A'},
        {'~', '~'},    {'\x7F', '.'}, {'\x80', '.'}, {'\xA0', '.'}, {'\xE9', '.'}, {'\xFE', '.'}, {'\xFF', '.'},
        {'\0', '\0'},
    };
    // Printable filler whose bytes differ, so that a byte moved or dropped shows.
    const std::string filler = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGH";
    // Length 0 runs no inner step. Length 33 is one byte more than two blocks of 16 or four of 8,
    // so a leftover byte after full blocks is covered too; the filler has 44 bytes, enough for
    // that.
    for (size_t length = 0; length <= 33; ++length) {
        for (size_t place = 0; place < length; ++place) {
            for (const tByte& b : bytes) {
                std::string input = filler.substr(0, length);
                // Exactly one byte is replaced and the others stay distinct, so a mistake points
                // to its place.
                input[place] = b.byte;
                // Whole: the byte as the table shows it, or the string ended at a NUL.
                std::string whole = filler.substr(0, length);
                Show(whole, place, b.shown);
                // Truncated: the two halves, each ended by a NUL of its own.
                const size_t half = length / 2;
                std::string head = filler.substr(0, half);
                std::string tail = filler.substr(half, half);
                // When place equals 2 * half, the odd byte is the one left out and neither part
                // changes. For length 7 that is place 6: the text shows bytes 0 to 2 and 3 to 5.
                if (place < half)
                    Show(head, place, b.shown);
                else if (place < 2 * half)
                    Show(tail, place - half, b.shown);
                IQoKivoLoggerImpl record;
                // The same bytes go in twice and only entry 1 is marked truncated, so one record
                // serves both forms.
                record.AddText(kParamString, "text", input);
                record.AddText(kParamString, "text", input);
                record.SetParamTruncated(1, true);
                // The cast makes the trace print 0x80 as 128 and not as a negative number.
                SCOPED_TRACE("length " + std::to_string(length) + ", byte " +
                             std::to_string(static_cast<unsigned char>(b.byte)) + " at " + std::to_string(place));
                const std::string expected = "\"" + whole + "\"";
                // The short form is off, so strings of 31 to 33 bytes are still expected whole.
                const tScalar got = Scalar(record, 0);
                EXPECT_EQ(got.text, expected);
                EXPECT_EQ(got.result, static_cast<int32_t>(expected.size()));
                // The dots appear for a truncated entry even when both halves are empty: a string
                // of length 1 gives "..." between the quotes.
                const std::string truncated = "\"" + head + "..." + tail + "\"";
                EXPECT_EQ(Scalar(record, 1).text, truncated);
            }
        }
    }
}

// The short form's two parts of 15 bytes, with an odd byte in either, and a run of odd bytes.
TEST(ScalarFormat, ShortFormAndRunsOfOddBytesAreCleaned) {
    struct tCase {
        const char* what;
        // Some literals are split after an escape because the following characters would join it:
        // \x02789ABCD would be one hexadecimal escape, and \056 one octal escape.
        std::string bytes;
        const char* text;
    } cases[] = {
        {"a high byte in the head", "abcdefgh\xE9jklmnopqrstuvwxyz0123456789ABCD",
         "\"abcdefgh.jklmno...z0123456789ABCD\""},
        {"a control byte in the tail", "abcdefghijklmnopqrstuvwxyz012345\x02" "789ABCD",
         "\"abcdefghijklmno...z012345.789ABCD\""},
        {"a NUL in the tail", std::string("abcdefghijklmnopqrstuvwxyz0123\0" "56789ABCD", 40),
         "\"abcdefghijklmno...z0123\""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        record.AddText(kParamString, "text", c.bytes);
        // Each input has 40 bytes, so the tail starts at byte 25, the "z". In the last case it
        // reads "z0123" and ends at the NUL, while the head stays complete.
        EXPECT_EQ(Scalar(record, 0, true).text, c.text);
    }
    IQoKivoLoggerImpl record;
    // 42 bytes in the long form. Neighbouring odd bytes are not merged: 20 of them give 20 dots.
    record.AddText(kParamString, "text", std::string(20, '\x7F') + "ok" + std::string(20, '\x80'));
    EXPECT_EQ(Scalar(record, 0).text, "\"" + std::string(20, '.') + "ok" + std::string(20, '.') + "\"");
}

TEST(ScalarFormat, EntriesWithoutTheirBytesReadAsEmpty) {
    // The record announces 4 bytes more than it holds and so hands out no data.
    ShortRecord record;
    // Announced as 40 bytes, this would take the short form, but without data the text is just the
    // two quotes, with no dots.
    record.AddText(kParamString, "text", "abcdefghijklmnopqrstuvwxyz0123456789");
    record.AddText(kParamString, "text", "abcdefgh");
    record.SetParamTruncated(1, true);
    record.AddUInt32Array(kParamAttributeIdValuePair, "pair", {kInKind, kVoltage});
    EXPECT_EQ(Scalar(record, 0, true).text, "\"\"");
    // The truncation mark still brings its dots, although there are no halves to put around them.
    EXPECT_EQ(Scalar(record, 1).text, "\"...\"");
    const tScalar pair = Scalar(record, 2);
    // An empty text here means that a terminator was written, since an untouched buffer would read
    // as pattern characters. That differs from a boolean of an unsupported size.
    EXPECT_EQ(pair.text, "");
    EXPECT_EQ(pair.result, 0);
}

// The ID is looked up under the record's interface kind; kind -1 gives the same name as kind 0,
// and kind 1 the graphical one. Without a usable name the 32 bits are printed as a signed number,
// so 0x80000001 becomes -2147483647. A name of 128 bytes is not cut: the number 0x4182 = 16770
// appears instead.
TEST(ScalarFormat, AttributeIdsShowTheirNameOrDecimal) {
    struct tCase {
        int32_t type;
        int32_t kind;
        uint32_t id;
        const char* text;
    } cases[] = {
        {kParamSetAttributeId, 0, kInKind, "IN_KIND"},
        {kParamGetAttributeId, -1, kInKind, "IN_KIND"},
        {kParamGetAttributeId, 1, kInKind, "Input Kind"},
        {kParamSetAttributeId, 0, 5, "5"},
        {kParamSetAttributeId, 0, 0x80000001u, "-2147483647"},
        {kParamGetAttributeId, 0, 0xFFFFFFFFu, "-1"},
        {kParamGetAttributeId, 0, kName128, "16770"},  // a name the buffer cannot hold
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " kind " + std::to_string(c.kind) + " id " + std::to_string(c.id));
        IQoKivoLoggerImpl record;
        record.SetInterfaceKind(c.kind);
        record.AddUInt32(c.type, "id", c.id);
        const tScalar got = Scalar(record, 0);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.result, static_cast<int32_t>(std::strlen(c.text)));
    }
    IQoKivoLoggerImpl record;
    // 127 bytes is the longest name shown, and it comes out complete.
    record.AddUInt32(kParamSetAttributeId, "id", kName127);
    EXPECT_EQ(Scalar(record, 0).text, std::string(127, 'A'));
}

// At index 0 the attribute comes from the call's input record, which must have the attribute
// category and an attribute entry. At a later index the entry before decides alone, and the call
// is no fallback. Value 1 is therefore "Voltage" through the call, "DC_Input" after an entry with
// kCoupling, and plain "1" after an integer entry.
TEST(ScalarFormat, AttributeValueTakesItsAttributeFromTheEntryBeforeOrTheCall) {
    IQoKivoLoggerImpl inKind = AttributeRecord(kInKind);
    TestCall inKindCall(&inKind);
    IQoKivoLoggerImpl otherCategory = AttributeRecord(kInKind);
    // The attribute entry is still there; the category alone makes the call unusable as a source.
    otherCategory.SetCategory(4);
    TestCall otherCategoryCall(&otherCategory);
    IQoKivoLoggerImpl noAttributeEntry;
    noAttributeEntry.SetCategory(kCategoryAttribute);
    // The number equals a known attribute ID, but the entry's type is not an attribute type, so it
    // must not be taken for one.
    noAttributeEntry.AddInt(kParamInt32, "n", static_cast<int32_t>(kInKind));
    TestCall noAttributeEntryCall(&noAttributeEntry);
    TestCall noInputCall(nullptr);
    // ID 0 means "none" when it comes from the call, but is looked up when it stands in the entry
    // before: value 7 is "7" in the first case and "Seven" in the second.
    IQoKivoLoggerImpl zeroId = AttributeRecord(0);
    TestCall zeroIdCall(&zeroId);

    struct tCase {
        const char* what;
        int32_t previousType;  // 0: the value is entry 0
        uint32_t previous;
        uint32_t value;
        const IQoKivoCall* call;
        const char* text;
    } cases[] = {
        {"index 0, the call's attribute", 0, 0, kVoltage, &inKindCall, "Voltage"},
        {"index 0, the call's attribute, unnamed value", 0, 0, kUnnamed, &inKindCall, "99"},
        {"index 0, a call of another category", 0, 0, kVoltage, &otherCategoryCall, "1"},
        {"index 0, a call without attribute entry", 0, 0, kVoltage, &noAttributeEntryCall, "1"},
        {"index 0, a call without input record", 0, 0, kVoltage, &noInputCall, "1"},
        {"index 0, no call", 0, 0, kVoltage, nullptr, "1"},
        {"after type 23, even in a call with an attribute", kParamInt32, kInKind, kVoltage, &inKindCall,
         "1"},
        {"after type 99: that attribute, not the call's", kParamSetAttributeId, kCoupling, kVoltage, &inKindCall,
         "DC_Input"},
        {"after type 100", kParamGetAttributeId, kInKind, kCurrent, nullptr, "Current"},
        {"after type 100 with ID 0: looked up with 0", kParamGetAttributeId, 0, 7, &inKindCall, "Seven"},
        {"all 32 bits set, no attribute", kParamInt32, 0, 0xFFFFFFFFu, nullptr, "-1"},
        // The table names value 7 of attribute 0: only an entry of type 99 or 100 with ID 0 asks for it.
        {"index 0, a call whose attribute ID is 0", 0, 0, 7, &zeroIdCall, "7"},
        {"index 0, a call without attribute entry, value 7", 0, 0, 7, &noAttributeEntryCall, "7"},
        {"after type 99 with ID 0: looked up with 0", kParamSetAttributeId, 0, 7, nullptr, "Seven"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        if (c.previousType != 0) record.AddUInt32(c.previousType, "before", c.previous);
        // The index is 0 or 1 depending on whether an entry was put before the value, and that
        // selects the source of the attribute.
        const int32_t index = record.AddUInt32(kParamAttributeValue, "value", c.value);
        const tScalar got = Scalar(record, index, false, c.call);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(ScalarFormat, AttributeValueUsesTheRecordsInterfaceKind) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    IQoKivoLoggerImpl output;
    // Only the output record has kind 1. The attribute still comes from the input record, but the
    // kind is that of the record being formatted, hence "Volts".
    output.SetInterfaceKind(1);
    output.AddUInt32(kParamAttributeValue, "value", kVoltage);
    EXPECT_EQ(Scalar(output, 0, false, &call).text, "Volts");
}

TEST(ScalarFormat, PairUsesTheRecordsInterfaceKindNotTheCalls) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);  // kind 0
    TestCall call(&input);
    // Low byte first: 10 41 00 00 is 0x4110, followed by the value 1 in four bytes.
    const std::vector<unsigned char> pair = Bytes({0x10, 0x41, 0, 0, 0x01, 0, 0, 0});  // kInKind, kVoltage
    const struct {
        int32_t kind;
        const char* text;
    } cases[] = {{1, "Volts"}, {0, "Voltage"}};
    // Kind 1 differs from the input record's kind and changes the name, which shows that the
    // call's record does not decide it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        IQoKivoLoggerImpl output;
        output.SetInterfaceKind(c.kind);
        output.AddParam(kParamAttributeIdValuePair, "pair", pair.data(), static_cast<uint32_t>(pair.size()));
        EXPECT_EQ(Scalar(output, 0, false, &call).text, c.text);
    }
}

// A pair carries its own attribute ID, so no call is needed. The first four bytes are the ID and
// the next four the value; fewer than 8 bytes give an empty text and the result 0, and bytes after
// the eighth are ignored.
TEST(ScalarFormat, PairShowsOnlyTheValuesName) {
    struct tCase {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* text;
    } cases[] = {
        {"named value", Bytes({0x10, 0x41, 0, 0, 0x01, 0, 0, 0}), "Voltage"},
        {"unnamed value in decimal", Bytes({0x10, 0x41, 0, 0, 5, 0, 0, 0}), "5"},
        {"all bits set", Bytes({0x10, 0x41, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), "-1"},
        {"more than a pair: the first two elements", Bytes({0x10, 0x41, 0, 0, 0x02, 0, 0, 0, 1, 2, 3, 4}),
         "Current"},
        {"only the attribute ID: no value to show", Bytes({0x10, 0x41, 0, 0}), ""},
        {"seven bytes", Bytes({0x10, 0x41, 0, 0, 0x01, 0, 0}), ""},
        {"no bytes", Bytes({}), ""},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        record.AddParam(kParamAttributeIdValuePair, "pair", c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        const tScalar got = Scalar(record, 0);
        EXPECT_EQ(got.text, c.text);
        EXPECT_EQ(got.result, static_cast<int32_t>(std::strlen(c.text)));
    }
}

TEST(ScalarFormat, OtherTypesGoToTheHostWithoutTheCall) {
    IQoKivoLoggerImpl input = AttributeRecord(kInKind);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    record.AddInt(kParamInt32, "n", 1);
    record.AddUInt32Array(kParamAttributeValueArray, "values", {kVoltage, kCurrent});
    record.AddInt(kParamSessionHandle, "session", 0x1234);

    // Index 0 is left out because the formatter writes 32-bit integers itself.
    for (int32_t index : {1, 2}) {
        SCOPED_TRACE(index);
        tText expected;
        int32_t extra = 0;
        // The expected text comes from a direct call with a null call argument, as the formatter
        // is expected to make it.
        const int32_t expectedResult =
            CVisaFormat::HostFormat().FormatCallArgScalar(&record, index, expected.bytes, true, &extra, nullptr);
        // Taken after the direct call, so a higher count below can only come from the formatter's
        // own request.
        const unsigned long before = standin::LastBaseCall().count;
        tText text;
        const int32_t result = GetDaqFormat()->FormatCallArgScalar(&record, index, text.bytes, true, &extra, &call);
        const standin::tBaseFormatCall& base = standin::LastBaseCall();
        EXPECT_GT(base.count, before) << "the host's formatter was not asked";
        EXPECT_STREQ(base.operation, "FormatCallArgScalar");
        EXPECT_EQ(base.index, index);
        EXPECT_EQ(base.call, nullptr) << "the call must not be handed on";
        EXPECT_EQ(result, expectedResult);
        EXPECT_EQ(text.Str(), expected.Str());
    }
}

TEST(ScalarFormat, HostFallbackGetsTheArgumentsAsGiven) {
    IQoKivoLoggerImpl input = AttributeRecord(0x4100);
    TestCall call(&input);
    IQoKivoLoggerImpl record;
    record.AddInt(kParamInt32, "sampleCount", 8);
    // At index 1, so that a changed index would show.
    record.AddInt(kParamSessionHandle, "session", 0x4711);
    for (const bool shortForm : {false, true}) {
        SCOPED_TRACE(shortForm ? "short form" : "long form");
        tText text;
        int32_t extra = 0;
        GetDaqFormat()->FormatCallArgScalar(&record, 1, text.bytes, shortForm, &extra, &call);
        const standin::tBaseFormatCall& base = standin::LastBaseCall();
        EXPECT_STREQ(base.operation, "FormatCallArgScalar");
        EXPECT_EQ(base.record, &record);
        EXPECT_EQ(base.index, 1);
        // The host writes straight into the caller's buffer, and extra is likewise passed through
        // as the same pointer.
        EXPECT_EQ(base.text, text.bytes);
        EXPECT_EQ(base.shortForm, shortForm);
        EXPECT_EQ(base.extra, &extra);
        EXPECT_EQ(base.call, nullptr) << "the call must not be handed on";
    }
}

}  // namespace
