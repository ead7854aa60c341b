// The five page functions of the built plug-in, loaded as the host loads it: the current property call's
// data in the VI's handles, and one heap shared by the plug-in and its host.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compat/Win32Api.h"
#include "exports/DaqExports.h"
#include "host/CKivoUtility.h"
#include "host/CVISACall.h"
#include "host/CVXCall.h"
#include "host/IQoKivoCall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "plugin/PluginPath.h"

using namespace nQoKivoLog210;
using Texts = std::vector<std::string>;

namespace {

// GetProcAddress gives null for a name that is not exported, and the casts keep that null, so
// SetUp can assert each pointer separately. The step through void* converts the generic procedure
// type to tFunction without a compiler warning about unrelated function types.
template <typename tFunction>
tFunction Export(HMODULE plugin, const char* name) {
    return reinterpret_cast<tFunction>(reinterpret_cast<void*>(GetProcAddress(plugin, name)));
}

// The plug-in, loaded once for the program, with its six entry points.
class PageExports : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. gtest does not skip the tests when this
    // returns early, so a failed load leaves every pointer null and the first assertion in SetUp
    // reports it for each test.
    static void SetUpTestSuite() {
        plugin = LoadLibraryA(kivotest::kPluginPath);
        if (plugin == nullptr) return;
        newCall = Export<tKivoNewCall>(plugin, "KivoNewCall");
        inputParams = Export<tGetParamData>(plugin, "Daq_Input_GetParamData");
        outputParams = Export<tGetParamData>(plugin, "Daq_Output_GetParamData");
        retval = Export<tGetRetvalData>(plugin, "Daq_Output_GetRetvalData");
        bufferNames = Export<tGetBufferData>(plugin, "Daq_Buffer_GetBufferData");
        bufferParams = Export<tGetBufferParamData>(plugin, "Daq_Buffer_GetParamData");
    }

    // A fatal assertion here keeps the test body from running, so the bodies can call the six
    // function pointers and use the call without checking them.
    void SetUp() override {
        ASSERT_NE(plugin, nullptr) << "the built plug-in must load from " << kivotest::kPluginPath;
        ASSERT_NE(newCall, nullptr);
        ASSERT_NE(inputParams, nullptr);
        ASSERT_NE(outputParams, nullptr);
        ASSERT_NE(retval, nullptr);
        ASSERT_NE(bufferNames, nullptr);
        ASSERT_NE(bufferParams, nullptr);
        // KivoNewCall returns a raw pointer that the unique_ptr takes over. The object made by the
        // plug-in is therefore deleted by the test program, which works because both use one heap.
        call.reset(newCall());
        ASSERT_NE(call, nullptr);
        // The page functions have no parameter for the call; they find it through this pointer. It
        // must be set before an export can deliver anything.
        IQoKivoListCtrl::SetCurrentPropertyCall(call.get());
    }

    // The current pointer is cleared before the call is destroyed, so it does not go on naming a
    // deleted object.
    void TearDown() override {
        IQoKivoListCtrl::SetCurrentPropertyCall(nullptr);
        call.reset();
        // All six handles are disposed whichever of them the test used, so the untouched ones are
        // passed while still null. The addresses are passed, not the handles.
        for (LStrArray** h : {&names, &values, &list}) CKivoUtility::DisposeVexa(h);
        for (LStr** h : {&status, &description, &text}) CKivoUtility::DisposeVexa(h);
        // A test that fills the host's status table leaves it empty, also when one of its assertions fails.
        CQOKivoLocalization::ClearStatusDescriptors();
    }

    // Hands both records to the current call. The tests add their entries to input and output
    // before they call this. The value that comes back in complete is not examined.
    void Attach() {
        bool complete = false;
        call->ProcessLoggerInput(&input, complete);
        call->ProcessLoggerMatchingOutput(&output);
    }

    static HMODULE plugin;
    static tKivoNewCall newCall;
    static tGetParamData inputParams;
    static tGetParamData outputParams;
    static tGetRetvalData retval;
    static tGetBufferData bufferNames;
    static tGetBufferParamData bufferParams;

    // Both records are declared before call. Members are destroyed in reverse order, so the
    // records outlive the call that was given their addresses.
    IQoKivoLoggerImpl input;
    IQoKivoLoggerImpl output;
    std::unique_ptr<IQoKivoCall> call;
    // The VI's handles, empty until an export fills them.
    LStrArray* names = nullptr;
    LStrArray* values = nullptr;
    LStrArray* list = nullptr;
    LStr* status = nullptr;
    LStr* description = nullptr;
    LStr* text = nullptr;
};

HMODULE PageExports::plugin = nullptr;
tKivoNewCall PageExports::newCall = nullptr;
tGetParamData PageExports::inputParams = nullptr;
tGetParamData PageExports::outputParams = nullptr;
tGetRetvalData PageExports::retval = nullptr;
tGetBufferData PageExports::bufferNames = nullptr;
tGetBufferParamData PageExports::bufferParams = nullptr;

// The parameter is a reference, so &handle is the address of the fixture's own handle, as the
// conversion functions expect, and not that of a copy.
Texts Read(LStrArray* const& handle) { return CKivoUtility::VexaToStrings(&handle); }
std::string Read(LStr* const& handle) { return CKivoUtility::VexaToString(&handle); }

}  // namespace

TEST_F(PageExports, InputAndOutputListsIntoTheirHandles) {
    // Entries are listed in the order they were added. An integer appears in decimal and the bool
    // 0 as "False".
    input.AddInt(kParamInt32, "sampleCount", 100);
    input.AddInt(kParamBool, "autoStart", 0);
    output.AddInt(kParamInt32, "samplesRead", 42);
    Attach();
    for (int round = 0; round < 2; ++round) {  // nothing is cached: the same data each time
        SCOPED_TRACE(round);
        inputParams(&names, &values);
        EXPECT_EQ(Read(names), (Texts{"sampleCount", "autoStart"}));
        EXPECT_EQ(Read(values), (Texts{"100", "False"}));
        // The one output entry goes into the handles that just held two input entries, so the list
        // has to shrink. In the second round it has to grow from one entry back to two.
        outputParams(&names, &values);
        EXPECT_EQ(Read(names), Texts{"samplesRead"});
        EXPECT_EQ(Read(values), Texts{"42"});
    }
}

TEST_F(PageExports, NoDisplayableEntriesGiveTwoEmptyLists) {
    // AddInt returns the index of the new entry, which is what SetParamIgnored needs to hide it.
    const int32_t ignored = input.AddInt(kParamInt32, "hidden", 1);
    input.SetParamIgnored(ignored, true);
    input.AddText(kParamString, "unmatched", "abc");
    Attach();
    // The handles start with old contents so that an emptied list can be told from one the export
    // did not write. With a current call but nothing to show, the old texts have to go.
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"old name"}, &names));
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"old value"}, &values));
    inputParams(&names, &values);
    EXPECT_EQ(Read(names), Texts{});
    EXPECT_EQ(Read(values), Texts{});
}

TEST_F(PageExports, NamesAreConvertedBeforeValues) {
    input.AddInt(kParamInt32, "count", 7);
    Attach();
    // One handle for both lists: what the second conversion wrote stays.
    inputParams(&list, &list);
    // Had the values been converted first, the shared handle would now hold "count".
    EXPECT_EQ(Read(list), Texts{"7"});
}

TEST_F(PageExports, StatusIsConvertedBeforeTheDescriptionEvenAnEmptyOne) {
    output.AddInt(kParamInt32, "status", -1042);
    // Makes entry 0, the -1042, the return value from which the status text is taken.
    output.SetReturnValueIndex(0);
    Attach();
    // The status table has no text for -1042 yet, so the description is empty while the status is
    // still shown as a number.
    retval(&status, &description);
    EXPECT_EQ(Read(status), "-1042");
    EXPECT_EQ(Read(description), "");
    // One handle for both texts: the empty description, converted last, is what stays.
    retval(&text, &text);
    ASSERT_NE(text, nullptr) << "the empty description must still be converted";
    // If an empty description were skipped, the shared handle would still read "-1042".
    EXPECT_EQ(Read(text), "");

    // The description is looked up at the time of the export: an entry added after Attach shows in
    // the next call, with the status text unchanged.
    CQOKivoLocalization::SetStatusDescriptor(-1042, "The channel name is not known on this device.");
    retval(&status, &description);
    EXPECT_EQ(Read(status), "-1042");
    EXPECT_EQ(Read(description), "The channel name is not known on this device.");
}

TEST_F(PageExports, BufferNamesAndTheListingOfAnAttributeValueArray) {
    output.AddUInt32Array(kParamAttributeValueArray, "values", {0x1A, 0x2B});
    output.AddText(kParamString, "message", "hello");
    Attach();
    // AddBuffer is reached through CVISACall. Casting to a reference throws std::bad_cast if the
    // plug-in made another type of call, so the test would fail here.
    auto& host = dynamic_cast<CVISACall&>(*call);
    // The last arguments, 0 and 1, match the positions of the two output entries: the value array
    // and the message.
    host.AddBuffer("readArray", 1, 0);
    host.AddBuffer("message", 1, 1);

    bufferNames(&names);
    // The attribute value array is listed as "Attribute Value", not by its buffer name; the name
    // "readArray" appears as the text for buffer 0 below.
    EXPECT_EQ(Read(names), (Texts{"Attribute Value", "message"}));

    bufferParams(0, &text, &list);
    EXPECT_EQ(Read(text), "readArray");
    // A line holds the element index in eight digits, a colon, two spaces and the value in eight
    // hexadecimal digits, so 0x2B at index 1 gives "00000001:  0000002B".
    EXPECT_EQ(Read(list), (Texts{"00000000:  0000001A", "00000001:  0000002B"}));
}

TEST_F(PageExports, BufferIndexOutsideTheListGivesEmptyHandles) {
    output.AddUInt32Array(kParamAttributeValueArray, "values", {1});
    Attach();
    dynamic_cast<CVISACall&>(*call).AddBuffer("values", 1, 0);
    // The one buffer has index 0, so 1 is the first index past the end, -1 lies below the list and
    // 1000 far beyond it.
    for (int32_t index : {1, -1, 1000}) {
        SCOPED_TRACE(index);
        // Refilled in each round, since the round before emptied both handles. A bad index clears
        // the old contents, unlike a missing current call, which keeps them.
        ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("old"), &text));
        ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"old"}, &list));
        bufferParams(index, &text, &list);
        EXPECT_EQ(Read(text), "");
        EXPECT_EQ(Read(list), Texts{});
    }
}

TEST_F(PageExports, WithoutACurrentCallTheHandlesAreLeftAlone) {
    input.AddInt(kParamInt32, "count", 7);
    output.AddInt(kParamInt32, "status", 0);
    Attach();
    dynamic_cast<CVISACall&>(*call).AddBuffer("values", 1, 0);
    // The call still exists with its entries and a buffer. Only the current pointer is gone, so
    // the kept texts cannot come from a lack of data.
    IQoKivoListCtrl::SetCurrentPropertyCall(nullptr);
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept name"}, &names));
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept value"}, &values));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept status"), &status));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept description"), &description));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept text"), &text));
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept line"}, &list));

    inputParams(&names, &values);
    outputParams(&names, &values);
    retval(&status, &description);
    bufferNames(&names);
    bufferParams(0, &text, &list);

    EXPECT_EQ(Read(names), Texts{"kept name"});
    EXPECT_EQ(Read(values), Texts{"kept value"});
    EXPECT_EQ(Read(status), "kept status");
    EXPECT_EQ(Read(description), "kept description");
    EXPECT_EQ(Read(text), "kept text");
    EXPECT_EQ(Read(list), Texts{"kept line"});
}

namespace {

// What a host's operation throws when it fails; no type the plug-in could know.
struct tHostFault {
    int code;
};

// A call of the host's whose page operations fail.
class FailingCall : public CVXCall {
public:
    void SetPageInputParamData(std::vector<std::string>&, std::vector<std::string>&) override { Fail(); }
    void SetPageOutputParamData(std::vector<std::string>&, std::vector<std::string>&) override { Fail(); }
    void SetPageRetvalData(std::string&, std::string&) override { Fail(); }
    void SetPageBufferData(std::vector<std::string>&) override { Fail(); }
    void SetPageBufferParamData(int, std::string&, std::vector<std::string>&) const override { Fail(); }

private:
    // Static, so that the const override can call it too. The thrown type does not derive from
    // std::exception, so a handler for that class would not stop it; the export has to catch
    // everything.
    [[noreturn]] static void Fail() { throw tHostFault{-1001}; }
};

}  // namespace

TEST_F(PageExports, AnExceptionFromTheHostStopsAtEachExportAndLeavesTheHandles) {
    FailingCall failing;
    // The call from SetUp stays alive but is no longer the current one, so the exports reach the
    // overrides above.
    IQoKivoListCtrl::SetCurrentPropertyCall(&failing);
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept name"}, &names));
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept value"}, &values));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept status"), &status));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept description"), &description));
    ASSERT_TRUE(CKivoUtility::StringToVexa(std::string("kept text"), &text));
    ASSERT_TRUE(CKivoUtility::StringToVexa(Texts{"kept line"}, &list));

    // These checks do not end the test, so all five exports are tried even when an earlier one
    // lets the exception through.
    EXPECT_NO_THROW(inputParams(&names, &values));
    EXPECT_NO_THROW(outputParams(&names, &values));
    EXPECT_NO_THROW(retval(&status, &description));
    EXPECT_NO_THROW(bufferNames(&names));
    EXPECT_NO_THROW(bufferParams(0, &text, &list));

    EXPECT_EQ(Read(names), Texts{"kept name"});
    EXPECT_EQ(Read(values), Texts{"kept value"});
    EXPECT_EQ(Read(status), "kept status");
    EXPECT_EQ(Read(description), "kept description");
    EXPECT_EQ(Read(text), "kept text");
    EXPECT_EQ(Read(list), Texts{"kept line"});
}

TEST_F(PageExports, PlugInAndHostShareOneHeap) {
    // Texts longer than any in-place buffer of std::string, so each one lives on the heap.
    const std::string longName(200, 'n');
    const std::string interfaceName(300, 'i');
    input.AddInt(kParamInt32, longName.c_str(), 1);
    input.SetInterfaceName(interfaceName.c_str());
    dynamic_cast<CQOCall&>(*call).SetCallName("acqReadSamples");
    Attach();

    // Blocks the plug-in allocated, destroyed and grown here.
    Texts names(3, std::string(100, 'x'));  // blocks of ours, which the plug-in frees when it empties the list
    Texts values;
    // Called on the object and not through an export, so std::string and std::vector objects
    // themselves cross between the plug-in and the test program.
    call->SetPageInputParamData(names, values);
    // Fatal, because front() below needs a list that is not empty.
    ASSERT_EQ(names, Texts{longName});
    names.front() += std::string(500, 'y');  // grows, and frees, the plug-in's block
    names.clear();
    values.clear();

    // A block of ours that the plug-in grows, and the plug-in's block that we free.
    std::string title(100, 't');
    // The finished title has 14 + 2 + 300 = 316 characters, more than the room reserved here, so
    // the plug-in has to free this block and allocate a larger one.
    title.reserve(150);
    Texts pages;
    call->ShowProperties(title, pages);
    EXPECT_EQ(title, "acqReadSamples: " + interfaceName) << "the host's title, then the plug-in's suffix";
    EXPECT_EQ(pages.size(), 2u);
    title.clear();
    // clear() alone keeps the capacity. Shrinking the empty string lets the library free, in the
    // test program, the block the plug-in allocated.
    title.shrink_to_fit();
    pages.clear();
    pages.shrink_to_fit();
}
