// The call class: which types are buffers, the shared formatter, the text colour, the two description
// forms and the auxiliary answers.
#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "call/DaqCall.h"
#include "format/DaqFormat.h"
#include "host/CVXCall.h"
#include "TracedCall.h"

using namespace nQoKivoLog210;
using calltest::TracedCall;

namespace {
// The next allocation without exceptions on this thread finds no memory.
thread_local bool noMemoryForTheNextCall = false;
}  // namespace

// The program's allocation without exceptions, which the plug-in's calls are made with; it can be made to
// fail once.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    // The flag is cleared as the failure is delivered, so exactly one allocation fails. A test can
    // also tell from the cleared flag that this overload was really used.
    if (noMemoryForTheNextCall) {
        noMemoryForTheNextCall = false;
        return nullptr;
    }
    // The ordinary operator new reports a lack of memory by throwing. This overload is noexcept,
    // so an exception that left it would end the program; it becomes null instead.
    try {
        return ::operator new(size);  // the block that the program's operator delete returns
    } catch (...) {
        return nullptr;
    }
}

namespace {
// Whether the allocation above is the program's: a memory checker puts its own in place of it.
bool OwnAllocationInUse() {
    noMemoryForTheNextCall = true;
    // With the flag set, the program's own overload must answer null, while a replacement knows
    // nothing of the flag and returns a block. The volatile pointer makes the compiler store the
    // result and read it back.
    void* volatile probe = ::operator new(1, std::nothrow);
    const bool own = probe == nullptr;
    // A replaced allocation leaves the flag set, so it is cleared by hand before it can fail a
    // later one. The delete that follows fits both outcomes, since deleting null does nothing.
    noMemoryForTheNextCall = false;
    ::operator delete(probe);
    return own;
}
}  // namespace

TEST(DaqCall, WithoutMemoryNewCallsAndClonesAreNull) {
    // Where another allocation is in place the flag has no effect, and the expectations of null
    // below would fail without saying anything about the calls.
    if (!OwnAllocationInUse()) GTEST_SKIP() << "the program's allocation was replaced, by a memory checker";
    std::unique_ptr<IQoKivoCall> call(NewDaqCall());
    ASSERT_NE(call, nullptr);
    // Set directly before the allocation under test, because any other allocation without
    // exceptions in between would use up the failure.
    noMemoryForTheNextCall = true;
    EXPECT_EQ(NewDaqCall(), nullptr);
    EXPECT_FALSE(noMemoryForTheNextCall) << "the call must be made without exceptions";
    noMemoryForTheNextCall = true;
    EXPECT_EQ(call->Clone(), nullptr);
    EXPECT_FALSE(noMemoryForTheNextCall) << "the clone must be made without exceptions";
    // The flag is used up by now, so the same source call can be cloned: the failed attempt did it
    // no harm.
    std::unique_ptr<IQoKivoCall> clone(call->Clone());
    EXPECT_NE(clone, nullptr) << "memory again, a clone again";
}

TEST(DaqCall, CloneHandsTheHostsCopyFailureOn) {
    TracedCall traced("acqReadSamples");
    traced.Attach();
    // Here the memory for the clone is found but the host's copy constructor fails. The exception
    // must pass through Clone, unlike a failed allocation, which gives null.
    CQOCall::FailNextCopy();
    EXPECT_THROW(traced.call->Clone(), std::bad_alloc);
    // The failure holds for one copy only, so the second attempt must succeed and carry the name,
    // which shows that the source is intact.
    std::unique_ptr<IQoKivoCall> clone(traced.call->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetCallName(), "acqReadSamples");
}

TEST(DaqCall, WithoutAnErrorTheTextHasTheHostsColourForTheCall) {
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error ? "error status" : "no error status");
        TracedCall traced;
        // A colour that differs from the error red, so the result shows which source was used. It
        // is set before the records are attached and must outlast that.
        dynamic_cast<CQOCall&>(*traced.call).SetTextDisplayColor(0x00A05A2Cul);
        traced.output.SetErrorStatus(error);
        traced.Attach();
        EXPECT_EQ(traced.call->GetTextDisplayColor(), error ? 0x3030FFul : 0x00A05A2Cul);
    }
}

TEST(DaqCall, BufferTypesAreExactlyTheTenArrayAndStringCodes) {
    std::unique_ptr<IQoKivoCall> call(NewDaqCall());
    ASSERT_NE(call, nullptr);
    // The types are written as plain numbers, so the test also notices a constant that changes its
    // value. Neighbours of the buffer codes, such as 3, 21, 101 and 103, catch a test by range,
    // and -1 and 1000 cover values outside the codes.
    const struct {
        int32_t type;
        bool buffer;
    } cases[] = {{2, true},    {4, true},    {6, true},    {8, true},    {10, true},  {12, true},
                 {18, true},   {20, true},   {41, true},   {102, true},  {0, false},  {1, false},
                 {3, false},   {21, false},  {23, false},  {99, false},  {100, false}, {101, false},
                 {103, false}, {-1, false},  {1000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(call->IsBufferType(c.type), c.buffer);
    }
}

TEST(DaqCall, ErrorStatusColoursTheTextRedOtherwiseTheHostsColour) {
    enum eOutput { kNoOutput, kNoError, kError };
    const struct {
        const char* label;
        eOutput output;
        bool red;
    } cases[] = {{"no output record", kNoOutput, false},
                 {"no error status", kNoError, false},
                 {"error status", kError, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TracedCall traced;
        CVXCall host;  // what the host's own class shows for the same records
        bool complete = false;
        traced.output.SetErrorStatus(c.output == kError);
        traced.AttachInput();
        // The host's call gets the same records in the same order as the plug-in's, so that the
        // two colours compared below belong to the same state.
        host.ProcessLoggerInput(&traced.input, complete);
        if (c.output != kNoOutput) {
            traced.AttachOutput();
            host.ProcessLoggerMatchingOutput(&traced.output);
        }
        // Red is expected as a fixed value. The other cases are compared with the host's answer,
        // so the test does not depend on which default colour the host has.
        if (c.red)
            EXPECT_EQ(traced.call->GetTextDisplayColor(), 0x3030FFul);
        else
            EXPECT_EQ(traced.call->GetTextDisplayColor(), host.GetTextDisplayColor());
    }
}

TEST(DaqCall, CallsAndClonesShareOneFormatter) {
    std::unique_ptr<IQoKivoCall> first(NewDaqCall());
    std::unique_ptr<IQoKivoCall> second(NewDaqCall());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::unique_ptr<IQoKivoCall> firstClone(first->Clone());
    std::unique_ptr<IQoKivoCall> secondClone(second->Clone());
    ASSERT_NE(firstClone, nullptr);
    ASSERT_NE(secondClone, nullptr);
    // The copy must keep the derived type; a clone made by the host's class would fail this cast.
    ASSERT_NE(dynamic_cast<CDaqCall*>(firstClone.get()), nullptr) << "a clone is the plug-in's call";

    CVisaGenericFormat* shared = first->GetFormat();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, &CVisaFormat::HostFormat()) << "the call must not use the host's own formatter";
    for (IQoKivoCall* call : {first.get(), second.get(), firstClone.get(), secondClone.get()}) {
        EXPECT_EQ(call->GetFormat(), shared);
        // The formatter is reached in two ways, GetFormat and Formatter, and both must name one
        // object. The cast to the base type makes the two pointers comparable.
        EXPECT_EQ(static_cast<CVisaGenericFormat*>(dynamic_cast<CDaqCall&>(*call).Formatter()), shared);
    }
}

TEST(DaqCall, CloneKeepsTheRecordsBuffersAndName) {
    TracedCall traced("acqReadBytes");
    traced.input.AddInt(kParamInt32, "count", 5);
    traced.Attach();
    traced.AddBuffer("samples", 1, 0);
    std::unique_ptr<IQoKivoCall> clone(traced.call->Clone());
    ASSERT_NE(clone, nullptr);
    // Equal pointers show that the clone refers to the same records and does not copy them. They
    // belong to traced, which is declared first and so outlives the clone.
    EXPECT_EQ(clone->GetInputLogger(), &traced.input);
    EXPECT_EQ(clone->GetOutputLogger(), &traced.output);
    EXPECT_EQ(clone->GetCallName(), "acqReadBytes");
    std::vector<std::string> names;
    clone->SetPageBufferData(names);
    // The buffer was added to the original before cloning, so its name can only come from the
    // copied buffer list.
    EXPECT_EQ(names, std::vector<std::string>{"samples"});
}

TEST(DaqCall, DescriptionFormFollowsEachSidesInterfaceKind) {
    // Kind 1 takes the graphical-language form, every other kind the C-binding form, each side by its own
    // record's kind.
    const struct {
        int32_t inputKind;
        int32_t outputKind;
        const char* input;
        const char* output;
    } cases[] = {
        {1, 1, "[acqReadSamples] {5}", "[acqReadSamples] {5} => {7}"},
        {1, 0, "[acqReadSamples] {5}", "acqReadSamples(5) -> (7)"},
        {0, 1, "acqReadSamples(5)", "[acqReadSamples] {5} => {7}"},
        {0, 0, "acqReadSamples(5)", "acqReadSamples(5) -> (7)"},
        {-1, -1, "acqReadSamples(5)", "acqReadSamples(5) -> (7)"},
        {-1, 1, "acqReadSamples(5)", "[acqReadSamples] {5} => {7}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.inputKind) + "/" + std::to_string(c.outputKind));
        TracedCall traced;
        traced.input.AddInt(kParamInt32, "count", 5);
        traced.input.SetInterfaceKind(c.inputKind);
        traced.output.AddInt(kParamInt32, "read", 7);
        traced.output.SetInterfaceKind(c.outputKind);
        traced.AttachInput();
        EXPECT_EQ(traced.Description(), c.input);
        // The output description repeats the input values, and the output record's kind decides
        // the form of the whole text. With kinds 1 and 0 the input reads "[acqReadSamples] {5}",
        // yet the output reads "acqReadSamples(5) -> (7)".
        traced.AttachOutput();
        EXPECT_EQ(traced.Description(), c.output);
        // The form is chosen afresh: the same call after its input record changes kind.
        traced.input.SetInterfaceKind(c.inputKind == 1 ? 0 : 1);
        // The output record is still attached here, but its kind must not affect the input
        // description. Input kind 1 changes to 0 and every other kind to 1, so each row sees the
        // form switch.
        traced.call->FormatCallDescriptionInput();
        EXPECT_EQ(traced.Description(), c.inputKind == 1 ? "acqReadSamples(5)" : "[acqReadSamples] {5}");
    }
}

TEST(DaqCall, DescriptionWithoutItsRecordTakesTheCBindingForm) {
    TracedCall traced;
    // No record is attached, so there is no kind to read and no parameter to list: the parentheses
    // stay empty and only the name is shown.
    traced.call->FormatCallDescriptionInput();
    EXPECT_EQ(traced.Description(), "acqReadSamples()");
    traced.call->FormatCallDescriptionOutput();
    EXPECT_EQ(traced.Description(), "acqReadSamples() -> ()");
}

TEST(DaqCall, AuxiliaryAnswersAreFixed) {
    std::unique_ptr<IQoKivoCall> call(NewDaqCall());
    ASSERT_NE(call, nullptr);
    const int32_t arguments[][2] = {{0, 0}, {1, -1}, {INT32_MIN, INT32_MAX}};
    for (const auto& a : arguments) {
        SCOPED_TRACE(std::to_string(a[0]) + ", " + std::to_string(a[1]));
        EXPECT_EQ(call->GetAuxiliaryCode(a[0], a[1]), 2);
        // Start values other than 0 prove that the call writes both zeros: the first row begins
        // with 3 and -3. The offsets point inward, so INT32_MIN + 3 and INT32_MAX - 3 do not
        // overflow.
        int32_t first = a[0] + 3;
        int32_t second = a[1] - 3;
        call->GetAuxiliaryPair(first, second);
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
    }
}

TEST(DaqCall, DestroyingEveryCallLeavesTheFormatter) {
    CVisaGenericFormat* shared = nullptr;
    {
        std::unique_ptr<IQoKivoCall> call(NewDaqCall());
        ASSERT_NE(call, nullptr);
        std::unique_ptr<IQoKivoCall> clone(call->Clone());
        // Only the pointer leaves this block; the call and its clone are both destroyed at its
        // end.
        shared = call->GetFormat();
    }
    // An assertion rather than an expectation, because the pointer is used below and the test must
    // stop if it no longer names the formatter.
    ASSERT_EQ(GetDaqFormat(), shared) << "the one formatter survives its calls";
    // Still usable: a new call gets it and formats through it.
    TracedCall traced;
    traced.input.AddInt(kParamInt32, "count", -12);
    traced.AttachInput();
    EXPECT_EQ(traced.call->GetFormat(), shared);
    char text[128] = "";
    // The result is the length without the terminator, 3 for "-12".
    EXPECT_EQ(shared->FormatCallArgScalar(&traced.input, 0, text, false, nullptr, traced.call), 3);
    EXPECT_STREQ(text, "-12");
}
