// The property pages a call names, after the host's own, and the interface name at the end of its title.
#include <gtest/gtest.h>

#include "TracedCall.h"

using namespace nQoKivoLog210;
using calltest::TracedCall;
using Texts = std::vector<std::string>;

namespace {
const char kGeneral[] = "C:/QoKivo/PropPagesGeneral.vxb/General.vi";  // the host's page
const char kInput[] = "C:/QoKivo/PropPagesDaq.vxb/Daq_Input.vi";
const char kOutput[] = "C:/QoKivo/PropPagesDaq.vxb/Daq_Output.vi";
const char kBuffer[] = "C:/QoKivo/PropPagesDaq.vxb/Daq_Buffer.vi";
}  // namespace

// The input page needs an attached input record with entries and an interface kind other than -1.
// The output page needs an output record with entries, the buffer page at least one buffer. The
// title suffix needs the input record, a kind other than -1 and a name that is not null, but no
// entries.
TEST(PropertyPages, PagesAfterTheHostsInOrderAndTheInterfaceInTheTitle) {
    // kAbsent leaves the record unattached, kEmpty attaches it without entries, and kFilled adds
    // one entry first.
    enum eRecord { kAbsent, kEmpty, kFilled };
    const struct {
        const char* label;
        eRecord input;
        int32_t kind;
        // Null and empty differ: null gives no suffix, while an empty name still adds the
        // separator, giving "acqReadSamples: ".
        const char* interfaceName;
        eRecord output;
        bool buffers;
        Texts pages;
        const char* title;
    } cases[] = {
        {"everything", kFilled, 0, "rack0/in0", kFilled, true, {kGeneral, kInput, kOutput, kBuffer},
         "acqReadSamples: rack0/in0"},
        {"graphical binding", kFilled, 1, "rack0", kFilled, true, {kGeneral, kInput, kOutput, kBuffer},
         "acqReadSamples: rack0"},
        {"no interface", kFilled, -1, "rack0", kFilled, true, {kGeneral, kOutput, kBuffer}, "acqReadSamples"},
        {"input without entries", kEmpty, 1, "rack0", kFilled, true, {kGeneral, kOutput, kBuffer},
         "acqReadSamples: rack0"},
        {"no output record", kFilled, 0, "rack0", kAbsent, true, {kGeneral, kInput, kBuffer}, "acqReadSamples: rack0"},
        {"output without entries", kFilled, 0, "rack0", kEmpty, true, {kGeneral, kInput, kBuffer},
         "acqReadSamples: rack0"},
        {"no buffers though both records hold buffer entries", kFilled, 0, "rack0", kFilled, false,
         {kGeneral, kInput, kOutput}, "acqReadSamples: rack0"},
        {"no input record", kAbsent, 0, "rack0", kFilled, true, {kGeneral, kOutput, kBuffer}, "acqReadSamples"},
        {"empty interface name", kFilled, 0, "", kFilled, false, {kGeneral, kInput, kOutput}, "acqReadSamples: "},
        {"null interface name", kFilled, 0, nullptr, kFilled, false, {kGeneral, kInput, kOutput}, "acqReadSamples"},
        {"no records, no buffers", kAbsent, 0, "rack0", kAbsent, false, {kGeneral}, "acqReadSamples"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        traced.input.SetInterfaceKind(c.kind);
        traced.output.SetInterfaceKind(c.kind);  // the output page does not depend on it
        traced.input.SetInterfaceName(c.interfaceName);
        // This string has no size entry to pair with, and the output's array is a buffer type too.
        // The pages are offered because the records have entries, whether or not the lists would
        // show them.
        if (c.input == kFilled) traced.input.AddText(kParamString, "data", "abc");
        if (c.output == kFilled) traced.output.AddUInt32Array(kParamAttributeValueArray, "values", {1});
        if (c.input != kAbsent) traced.AttachInput();
        if (c.output != kAbsent) traced.AttachOutput();
        if (c.buffers) traced.AddBuffer("data", 2, 0);
        // Must be gone afterwards: the title is built anew from the call's name and not added to
        // what was passed in.
        std::string title = "before";
        Texts pages;
        traced.call->ShowProperties(title, pages);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(title, c.title);
    }
}

// The two records hold opposite kinds or different names, so reading the wrong one shows. With
// input -1 and output 0 there is neither input page nor suffix; with the kinds the other way round
// both appear.
TEST(PropertyPages, TheInputRecordsInterfaceKindDecidesTheInputPageAndTheTitle) {
    const struct {
        int32_t inputKind;
        int32_t outputKind;
        Texts pages;
        const char* title;
    } cases[] = {
        {-1, 0, {kGeneral, kOutput}, "acqReadSamples"},
        {-1, 1, {kGeneral, kOutput}, "acqReadSamples"},
        {0, -1, {kGeneral, kInput, kOutput}, "acqReadSamples: rack0/in0"},
        {1, -1, {kGeneral, kInput, kOutput}, "acqReadSamples: rack0/in0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input kind " << c.inputKind << ", output kind " << c.outputKind);
        TracedCall traced("acqReadSamples");
        traced.input.SetInterfaceKind(c.inputKind);
        traced.output.SetInterfaceKind(c.outputKind);
        traced.input.SetInterfaceName("rack0/in0");
        // Must not turn up in any title; the suffix is taken from the input record's name.
        traced.output.SetInterfaceName("rack0/out0");
        traced.input.AddInt(kParamInt32, "sampleCount", 8);
        traced.output.AddInt(kParamInt32, "samplesRead", 8);
        traced.Attach();
        std::string title;
        Texts pages;
        traced.call->ShowProperties(title, pages);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(title, c.title);
    }
}

// Pages are appended, so a caller who wants a fresh list must empty it first. The title is not
// cumulative: a second request yields one suffix, not "acqReadSamples: rack0: rack0".
TEST(PropertyPages, AskingTwiceAddsThePagesAgainBehindWhatIsThere) {
    TracedCall traced;
    traced.input.SetInterfaceName("rack0");
    traced.input.AddInt(kParamInt32, "count", 1);
    // Attaches the output record as well, but it has no entries, so each request adds two pages.
    traced.Attach();
    std::string title;
    Texts pages;
    traced.call->ShowProperties(title, pages);
    traced.call->ShowProperties(title, pages);
    EXPECT_EQ(pages, (Texts{kGeneral, kInput, kGeneral, kInput}));
    EXPECT_EQ(title, "acqReadSamples: rack0") << "the host's title comes first, then one suffix";
}
