// The lists of the property pages: which entries of the records are listed, under which label, with
// which value text; the status and its description; the buffer names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/CKivoUtility.h"
#include "host/CVisaFormat.h"
#include "HostStatusTable.h"
#include "TracedCall.h"
#include "standin/vv/BaseFormatCalls.h"

using namespace nQoKivoLog210;
using calltest::kInGain;
using calltest::kGateMode;
using calltest::tLists;
using calltest::TracedCall;
using Texts = std::vector<std::string>;

namespace {

// One entry of a test record: a 32-bit value, or text when type is a string.
struct tEntry {
    // Decides how the value is written and which label rules apply. Whether a number or a text is
    // stored beside it depends on the text field, not on the type.
    int32_t type;
    const char* name;
    uint32_t value = 0;
    // Null makes Fill store value as a 32-bit number. A non-null text is stored instead and value
    // is then unused, which is why the string rows carry a 0 there.
    const char* text = nullptr;
    // An ignored entry keeps its place in the record, so the entry behind it still has it as its
    // neighbour when labels are chosen.
    bool ignored = false;
};

// Appends the entries in the order given, so in a fresh record the position inside the braces is
// the entry's index, the number that SetReturnValueIndex refers to. Null and empty names are
// passed on as they are, because several rows test how the lists treat them.
void Fill(IQoKivoLoggerImpl& record, const std::vector<tEntry>& entries) {
    for (const tEntry& e : entries) {
        const int32_t index = e.text != nullptr ? record.AddText(e.type, e.name, e.text)
                                                : record.AddUInt32(e.type, e.name, e.value);
        record.SetParamIgnored(index, e.ignored);
    }
}

}  // namespace

// The last entry is listed as "Attribute Value" instead of "v" because it follows a set ID, and
// its 1 reads "Low" because the test database gives that name to value 1 of IN_GAIN.
TEST(InputList, ListsAreEmptiedFirstSoAskingTwiceGivesTheSameLists) {
    TracedCall traced;
    Fill(traced.input, {{kParamInt32, "count", 5}, {kParamSetAttributeId, "attr", kInGain}, {101, "v", 1}});
    traced.Attach();
    tLists lists;
    // The two lists start with different lengths, so a leftover in either one would also shift the
    // expected texts.
    lists.names = {"stale"};
    lists.values = {"stale", "older"};
    // The second round starts from the three lines of the first. If the lists were only appended
    // to, it would end with six.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        traced.call->SetPageInputParamData(lists.names, lists.values);
        EXPECT_EQ(lists.names, (Texts{"count", "Attribute Name", "Attribute Value"}));
        EXPECT_EQ(lists.values, (Texts{"5", "IN_GAIN", "Low"}));
    }
}

// A label depends on the entry's own type and on the type of the entry directly before it. An ID
// entry is always "Attribute Name"; otherwise a set ID just before it gives "Attribute Value";
// otherwise the entry's own name is used, and an entry without one is left out.
TEST(InputList, LabelsOfAttributeEntriesAndTheirNeighbours) {
    // Label and value text are decided separately. The count of 9 behind GATE_MODE takes the value
    // label but is written as a plain number, while the attribute value 2 behind IN_GAIN becomes
    // "High". Behind the unknown ID 4242 the value 3 stays a number too.
    const struct {
        const char* label;
        std::vector<tEntry> entries;
        Texts names;
        Texts values;
    } cases[] = {
        {"value set after its attribute ID takes the value label whatever its name",
         {{kParamSetAttributeId, "attribute", kInGain}, {kParamAttributeValue, "newValue", 2}},
         {"Attribute Name", "Attribute Value"},
         {"IN_GAIN", "High"}},
        {"entry after a set ID takes the value label whatever its type",
         {{kParamSetAttributeId, "attribute", kGateMode}, {kParamInt32, "count", 9}},
         {"Attribute Name", "Attribute Value"},
         {"GATE_MODE", "9"}},
        {"entry after a read ID keeps its own name",
         {{kParamGetAttributeId, "attribute", kInGain}, {kParamInt32, "bufferSize", 64}},
         {"Attribute Name", "bufferSize"},
         {"IN_GAIN", "64"}},
        {"entry after an ignored set ID still takes the value label",
         {{kParamSetAttributeId, "attribute", kInGain, nullptr, true}, {kParamInt32, "count", 7}},
         {"Attribute Value"},
         {"7"}},
        {"an ID that the database does not know shows its number",
         {{kParamSetAttributeId, "attribute", 4242}, {kParamAttributeValue, "v", 3}},
         {"Attribute Name", "Attribute Value"},
         {"4242", "3"}},
        {"entry at index 0 takes its own name",
         {{kParamInt32, "first", 3}},
         {"first"},
         {"3"}},
        {"a set ID right after a set ID is an attribute name, not the value",
         {{kParamSetAttributeId, "attribute", kInGain}, {kParamSetAttributeId, "other", kGateMode}},
         {"Attribute Name", "Attribute Name"},
         {"IN_GAIN", "GATE_MODE"}},
        {"a read ID right after a set ID is an attribute name, not the value",
         {{kParamSetAttributeId, "attribute", kInGain}, {kParamGetAttributeId, "other", kGateMode}},
         {"Attribute Name", "Attribute Name"},
         {"IN_GAIN", "GATE_MODE"}},
        {"a nameless entry after a set ID is listed under the value label",
         {{kParamSetAttributeId, "attribute", kInGain}, {kParamAttributeValue, nullptr, 2}},
         {"Attribute Name", "Attribute Value"},
         {"IN_GAIN", "High"}},
        {"entries without a name or with an empty one are left out",
         {{kParamInt32, "kept", 1}, {kParamInt32, nullptr, 2}, {kParamInt32, "", 3}, {kParamBool, "on", 1}},
         {"kept", "on"},
         {"1", "True"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        Fill(traced.input, c.entries);
        // The category is the same for all rows, so the differences between them come from the
        // types, names and order of the entries alone.
        traced.input.SetCategory(kCategoryAttribute);
        traced.Attach();
        const tLists lists = traced.InputLists();
        EXPECT_EQ(lists.names, c.names);
        EXPECT_EQ(lists.values, c.values);
    }
}

// Leaving the entry out of the list is not enough: the formatter must not be called for it either.
// The names alone could not show that, so the test counts the calls that reach the host's
// formatter.
TEST(InputList, IgnoredEntryIsNeverFormatted) {
    // Type 3 is one that the plug-in's formatter hands to the host's, which notes every call it gets.
    for (bool ignored : {false, true}) {
        // The listed round is the control. Without it, a count that never moved would pass the
        // ignored round for the wrong reason.
        SCOPED_TRACE(ignored ? "ignored" : "listed");
        TracedCall traced;
        Fill(traced.input, {{3, "handedOn", 1, nullptr, ignored}, {kParamInt32, "count", 4}});
        traced.Attach();
        // The counter is shared and is not reset here, so only the difference across this one
        // request says anything. Nothing that formats may come between the two readings.
        const unsigned long before = standin::LastBaseCall().count;
        const tLists lists = traced.InputLists();
        const unsigned long after = standin::LastBaseCall().count;
        if (ignored) {
            EXPECT_EQ(lists.names, Texts{"count"});
            EXPECT_EQ(after, before) << "the formatter was asked for an ignored entry";
        } else {
            EXPECT_EQ(lists.names, (Texts{"handedOn", "count"}));
            EXPECT_EQ(after, before + 1) << "the probe must see a formatted entry";
        }
    }
}

// A buffer entry is compared with the input entry right behind it first, then with the output
// entries in order, and the first match ends the search. A plain size name puts "&" before the
// buffer's name, a '*' name leaves it bare, and no match drops the entry.
TEST(InputList, BufferEntryIsListedOnlyWhenItsNameIsMatched) {
    // The host pairs "data" with "dataSize" and "*dataSize".
    const struct {
        const char* label;
        // Interface kind of the input record. Kind 1 drops the buffer even when a size entry
        // stands in both records; 0 and -1 both allow the pairing.
        int32_t kind;
        std::vector<tEntry> input;
        // False leaves the output record unattached, which differs from an attached record with no
        // entries. Neither may disturb the search for a match.
        bool withOutput;
        // Order matters here. With "other", "*dataSize", "dataSize" the second entry matches
        // first, so the buffer is shown as "data"; had "dataSize" stood before it, the result
        // would be "&data".
        std::vector<tEntry> output;
        Texts names;
    } cases[] = {
        {"matched by the next input entry: with &", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "dataSize", 3}}, true, {},
         {"&data", "dataSize"}},
        {"matched by a '*' name: as it is", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "*dataSize", 3}}, true, {},
         {"data", "*dataSize"}},
        {"graphical binding: never", 1,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "dataSize", 3}}, true, {{kParamInt32, "dataSize", 3}},
         {"dataSize"}},
        {"no interface: matched", -1,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "dataSize", 3}}, true, {},
         {"&data", "dataSize"}},
        {"no match anywhere", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "count", 3}}, true, {{kParamInt32, "other", 1}},
         {"count"}},
        {"matched by an output entry, the first match counts", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "count", 3}}, true,
         {{kParamInt32, "other", 1}, {kParamInt32, "*dataSize", 3}, {kParamInt32, "dataSize", 3}},
         {"data", "count"}},
        {"the next input entry is tried before the output entries", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "*dataSize", 3}}, true, {{kParamInt32, "dataSize", 3}},
         {"data", "*dataSize"}},
        {"the last input entry is not matched by the one before it", 0,
         {{kParamInt32, "dataSize", 3}, {kParamString, "data", 0, "abc"}}, true, {{kParamInt32, "other", 1}},
         {"dataSize"}},
        {"the last input entry is matched by an output entry", 0,
         {{kParamInt32, "count", 3}, {kParamString, "data", 0, "abc"}}, true, {{kParamInt32, "dataSize", 3}},
         {"count", "&data"}},
        {"no output record and no match in the next entry", 0,
         {{kParamString, "data", 0, "abc"}, {kParamInt32, "count", 3}}, false, {},
         {"count"}},
        {"an array buffer is matched like a string", 0,
         {{kParamUInt32Array, "samples", 1}, {kParamInt32, "samplesSize", 1}}, true, {},
         {"&samples", "samplesSize"}},
        {"a nameless buffer pairs with nothing", 0,
         {{kParamString, nullptr, 0, "abc"}, {kParamInt32, "Size", 3}}, true, {},
         {"Size"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        Fill(traced.input, c.input);
        traced.input.SetInterfaceKind(c.kind);
        Fill(traced.output, c.output);
        // The records are attached one by one, because Attach would always hand over the output
        // record as well.
        traced.AttachInput();
        if (c.withOutput) traced.AttachOutput();
        EXPECT_EQ(traced.InputLists().names, c.names);
    }
}

// The quotes are added by the formatting; the record holds just the three letters. The size entry
// is there because an unmatched string would not be listed at all.
TEST(InputList, MatchedStringShowsItsQuotedText) {
    TracedCall traced;
    Fill(traced.input, {{kParamString, "data", 0, "abc"}, {kParamInt32, "dataSize", 3}});
    traced.Attach();
    EXPECT_EQ(traced.InputLists().values, (Texts{"\"abc\"", "3"}));
}

// The text is 2000 characters long. Shown whole it comes to 2002 with its quotes; marked as
// truncated it comes to 2005, because "..." is put between the two halves and not at the end.
TEST(InputList, StringLongerThanTheWorkingBufferIsShownWhole) {
    // Different letters in the two halves make a lost, repeated or swapped part visible in the
    // comparison.
    const std::string head(1000, 'a');
    const std::string tail(1000, 'b');
    for (bool truncated : {false, true}) {
        SCOPED_TRACE(truncated ? "truncated" : "whole");
        TracedCall traced;
        traced.input.AddText(kParamString, "data", head + tail);
        // Index 0 is the text added just above. The flag alone brings in the dots, since the
        // stored text is the same in both rounds.
        traced.input.SetParamTruncated(0, truncated);
        // Pairs with "data" so that the string is listed. Without it the list would hold one line
        // and the size check below would stop the test.
        traced.input.AddInt(kParamInt32, "dataSize", 2000);
        traced.Attach();
        const tLists lists = traced.InputLists();
        // An ASSERT, because the next lines index into the list and must not run on a shorter one.
        ASSERT_EQ(lists.values.size(), 2u);
        EXPECT_EQ(lists.values[0], truncated ? "\"" + head + "..." + tail + "\"" : "\"" + head + tail + "\"");
        EXPECT_EQ(lists.values[1], "2000");
    }
}

// The entry must still take up a line, or names and values would no longer correspond. The 12345
// before it is the text that would show up again if the previous result were not cleared.
TEST(InputList, EntryWithoutTextShowsAnEmptyValueNotThePreviousOne) {
    TracedCall traced;
    traced.input.AddInt(kParamInt32, "count", 12345);
    traced.input.AddInt(kParamBool, "flag", 1, 3);  // a boolean of 3 bytes: the formatter writes nothing
    traced.input.AddInt(kParamInt32, "after", 6);
    traced.Attach();
    const tLists lists = traced.InputLists();
    EXPECT_EQ(lists.names, (Texts{"count", "flag", "after"}));
    EXPECT_EQ(lists.values, (Texts{"12345", "", "6"}));
}

// The status page reads the host's status table.
class OutputList : public HostStatusTable {};
// A second name for the same fixture: TEST_F uses the class name as the suite name, so the status
// tests are reported apart from the list tests.
class RetvalData : public HostStatusTable {};

// Of eight entries two remain. Unlike on the input page, a string is left out here even though
// "dataSize" follows it directly, and an array of attribute values is left out as well.
TEST_F(OutputList, ReturnValueBuffersAndIgnoredEntriesAreNotListed) {
    TracedCall traced;
    Fill(traced.output, {{kParamInt32, "count", 4},
                         {kParamInt32, "status", static_cast<uint32_t>(-1042)},
                         {kParamString, "data", 0, "xy"},
                         {kParamInt32, "dataSize", 2},
                         {kParamAttributeValueArray, "values", 1},
                         {kParamInt32, "hidden", 1, nullptr, true},
                         {kParamInt32, nullptr, 5},
                         {kParamInt32, "", 6}});
    // Index 1 is the "status" entry. It is an ordinary named integer, so nothing but this index
    // keeps it off the list.
    traced.output.SetReturnValueIndex(1);
    traced.Attach();
    tLists lists;
    lists.names = {"stale"};
    lists.values = {"stale"};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        traced.call->SetPageOutputParamData(lists.names, lists.values);
        EXPECT_EQ(lists.names, (Texts{"count", "dataSize"}));
        EXPECT_EQ(lists.values, (Texts{"4", "2"}));
    }
}

// With index -1 an entry called "status" is listed like the others: the name plays no part in
// finding the return value. Its bits were stored unsigned and still read "-1001", because the type
// is a signed integer.
TEST_F(OutputList, WithoutAReturnValueEveryEntryIsListedAndTheStatusIsEmpty) {
    TracedCall traced("acqReadSamples");
    Fill(traced.output, {{kParamInt32, "status", static_cast<uint32_t>(-1001)}, {kParamInt32, "samplesRead", 8}});
    traced.output.SetReturnValueIndex(-1);
    traced.Attach();
    const tLists lists = traced.OutputLists();
    EXPECT_EQ(lists.names, (Texts{"status", "samplesRead"}));
    EXPECT_EQ(lists.values, (Texts{"-1001", "8"}));
    // Gives the number in the record a description, so the unchanged text below shows that the
    // entry was not taken for the status.
    CQOKivoLocalization::SetStatusDescriptor(-1001, "Rack not answering");
    std::string status = "old status";
    std::string description = "as passed";
    // The two texts behave differently: the status is overwritten with an empty string, the
    // description is left alone.
    traced.call->SetPageRetvalData(status, description);
    EXPECT_EQ(status, "") << "the host's status text of a record without a return value";
    EXPECT_EQ(description, "as passed");
}

// The value label needs both the attribute category and a read ID in the input record. The value
// text needs less: a setting call keeps the name "value" but still shows 2 as "High", whereas
// outside the category the number stays "2".
TEST_F(OutputList, FirstEntryIsTheAttributeValueOnlyForAReadingAttributeCall) {
    const struct {
        const char* label;
        int32_t category;
        // Type of the ID entry in the input record, the only thing that tells a reading call from
        // a setting one in these rows.
        int32_t idType;
        Texts names;
        Texts values;
        bool nameless = false;  // the first output entry has no name
    } cases[] = {
        {"reading attribute call", kCategoryAttribute, kParamGetAttributeId, {"Attribute Value", "count"},
         {"High", "3"}},
        {"setting attribute call", kCategoryAttribute, kParamSetAttributeId, {"value", "count"}, {"High", "3"}},
        {"read ID outside the attribute category", 0, kParamGetAttributeId, {"value", "count"}, {"2", "3"}},
        {"reading attribute call, nameless first entry", kCategoryAttribute, kParamGetAttributeId,
         {"Attribute Value", "count"}, {"High", "3"}, true},
        {"setting attribute call, nameless first entry", kCategoryAttribute, kParamSetAttributeId, {"count"},
         {"3"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        traced.input.SetCategory(c.category);
        // The ID stands at index 1 behind "session", so it has to be found by its type and not by
        // being the first entry.
        Fill(traced.input, {{kParamInt32, "session", 1}, {c.idType, "attribute", kInGain}});
        // A nameless first entry appears only where the value label replaces its name; in the
        // setting call it is dropped and "count" is left alone.
        Fill(traced.output, {{kParamAttributeValue, c.nameless ? nullptr : "value", 2}, {kParamInt32, "count", 3}});
        traced.Attach();
        const tLists lists = traced.OutputLists();
        EXPECT_EQ(lists.names, c.names);
        EXPECT_EQ(lists.values, c.values);
    }
}

// A missing record means return at once, before anything is cleared. That differs from a record
// that is attached but empty, which does empty the lists.
TEST(PageLists, CallWithoutTheRecordListsNothingAndKeepsTheTexts) {
    TracedCall traced;  // no records at all
    tLists lists;
    lists.names = {"name"};
    lists.values = {"value"};
    traced.call->SetPageInputParamData(lists.names, lists.values);
    traced.call->SetPageOutputParamData(lists.names, lists.values);
    EXPECT_EQ(lists.names, Texts{"name"});
    EXPECT_EQ(lists.values, Texts{"value"});
    std::string status = "status";
    std::string description = "description";
    traced.call->SetPageRetvalData(status, description);
    EXPECT_EQ(status, "status");
    EXPECT_EQ(description, "description");
}

// The counterpart of the case without records: here the record exists, so the old lines must go
// although no new ones follow.
TEST(PageLists, RecordWithoutEntriesGivesEmptyLists) {
    TracedCall traced;
    traced.Attach();
    // Fresh lists in each round, so that one page cannot profit from the other having emptied
    // them.
    for (bool input : {true, false}) {
        SCOPED_TRACE(input ? "input" : "output");
        tLists lists;
        lists.names = {"stale"};
        lists.values = {"stale"};
        if (input)
            traced.call->SetPageInputParamData(lists.names, lists.values);
        else
            traced.call->SetPageOutputParamData(lists.names, lists.values);
        EXPECT_TRUE(lists.names.empty());
        EXPECT_TRUE(lists.values.empty());
    }
}

// The status is always the number as text. The description is replaced only when the host's table
// has an entry for that number, so -1043, one away from the known -1042, keeps the caller's text,
// and so does 0.
TEST_F(RetvalData, StatusAndItsDescriptionOrTheDescriptionAsPassed) {
    CQOKivoLocalization::SetStatusDescriptor(-1042, "The channel name is not known on this device.");
    const struct {
        int32_t status;
        const char* expectedStatus;
        const char* expectedDescription;
    } cases[] = {{-1042, "-1042", "The channel name is not known on this device."},
                 {-1043, "-1043", "as passed"},
                 {0, "0", "as passed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TracedCall traced;
        traced.output.AddInt(kParamInt32, "status", c.status);
        // Marks the entry just added as the return value; without a return value the status would
        // come back empty.
        traced.output.SetReturnValueIndex(0);
        traced.Attach();
        std::string status = "old status";
        std::string description = "as passed";
        traced.call->SetPageRetvalData(status, description);
        EXPECT_EQ(status, c.expectedStatus);
        EXPECT_EQ(description, c.expectedDescription);
    }
}

// A buffer keeps its own name unless the entry it points to is an array of attribute values. When
// the index lies outside the record, or the record is not attached, there is no entry to look at
// and the name stays.
TEST(BufferNames, OneNamePerBufferTheValueLabelForAttributeValueArrays) {
    const struct {
        const char* label;
        // 2 selects the input record; the other values used here, 0, 1 and 7, select the output
        // record.
        int32_t direction;
        int32_t paramIndex;
        bool withOutput;
        const char* name;
    } cases[] = {
        {"input array of attribute values", 2, 0, true, "Attribute Value"},
        {"input string", 2, 1, true, "inText"},
        {"output array of attribute values", 1, 0, true, "Attribute Value"},
        {"output, direction 0", 0, 1, true, "outText"},
        {"output, direction 7", 7, 0, true, "Attribute Value"},
        {"index outside the record", 2, 9, true, "outside"},
        {"negative index", 1, -1, true, "negative"},
        {"no output record", 1, 0, false, "missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        traced.input.AddUInt32Array(kParamAttributeValueArray, "inValues", {1, 2});
        traced.input.AddText(kParamString, "inText", "abc");
        traced.output.AddUInt32Array(kParamAttributeValueArray, "outValues", {1});
        traced.output.AddText(kParamString, "outText", "xyz");
        traced.AttachInput();
        if (c.withOutput) traced.AttachOutput();
        // Where the label is expected the buffer is called "named", so the label cannot have come
        // from the buffer itself.
        traced.AddBuffer(c.name == std::string("Attribute Value") ? "named" : c.name, c.direction, c.paramIndex);
        // Points to the input string and so keeps its name. It shows that the first buffer's
        // outcome, even a failed lookup, does not carry over to the next one.
        traced.AddBuffer("second", 2, 1);
        Texts names = {"stale"};
        traced.call->SetPageBufferData(names);
        EXPECT_EQ(names, (Texts{c.name, "second"}));
    }
}

// Looking in the wrong record gives the wrong name in each row. For direction 2, index 0, the
// input holds a string, so "rack0/in0 data" stays; the output's entry 0 would have given
// "Attribute Value".
TEST(BufferNames, TheDirectionPicksTheRecordWhoseEntryTypeCounts) {
    // The two records hold different types at the same index.
    const struct {
        int32_t direction;
        int32_t paramIndex;
        const char* name;
    } cases[] = {
        {2, 0, "rack0/in0 data"},
        {2, 1, "Attribute Value"},
        {1, 0, "Attribute Value"},
        {1, 1, "rack0/out0 data"},
        {0, 0, "Attribute Value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << ", index " << c.paramIndex);
        TracedCall traced("acqReadSamples");
        traced.input.AddText(kParamString, "inText", "abc");
        traced.input.AddUInt32Array(kParamAttributeValueArray, "inValues", {1});
        traced.output.AddUInt32Array(kParamAttributeValueArray, "outValues", {1});
        traced.output.AddText(kParamString, "outText", "xyz");
        traced.Attach();
        // Compares the characters, since one side is a std::string; two plain pointers would
        // compare addresses.
        const bool attributeValues = c.name == std::string("Attribute Value");
        traced.AddBuffer(attributeValues ? "rack0 values" : c.name, c.direction, c.paramIndex);
        Texts names;
        traced.call->SetPageBufferData(names);
        EXPECT_EQ(names, Texts{c.name});
    }
}

// The names come from the buffers, not from the records: the attribute value array in the input
// adds no line, and the old one is removed.
TEST(BufferNames, EmptyBufferListGivesNoNames) {
    TracedCall traced;
    traced.input.AddUInt32Array(kParamAttributeValueArray, "values", {1});
    traced.Attach();
    Texts names = {"stale"};
    traced.call->SetPageBufferData(names);
    EXPECT_TRUE(names.empty());
}
