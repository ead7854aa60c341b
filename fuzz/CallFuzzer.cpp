// A call built from the input, with records and a buffer list pointing anywhere the host could point,
// driven through its descriptions, page lists, buffer listing, properties and copies, and through the
// property-page exports that the VIs call.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "exports/DaqExports.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzRecords.h"
#include "host/CKivoUtility.h"
#include "host/IQoKivoLogger.h"

using namespace nQoKivoLog210;

namespace {

// The same lists the call gives, as the VIs receive them through the exports.
void CheckExports(IQoKivoCall& call, int32_t bufferCount) {
    // The exports take no call argument, so the one they are to answer for is set here first, and
    // line for line the same call is asked directly for the expected lists.
    IQoKivoListCtrl::SetCurrentPropertyCall(&call);
    LStrArray* names = nullptr;
    LStrArray* values = nullptr;

    std::vector<std::string> expectedNames;
    std::vector<std::string> expectedValues;
    // The lists are compared only when the call has an input record; without one the export is
    // still run, but its result is not judged.
    const bool hasInput = call.GetInputLogger() != nullptr;
    call.SetPageInputParamData(expectedNames, expectedValues);
    Daq_Input_GetParamData(&names, &values);
    if (hasInput) {
        FUZZ_CHECK(CKivoUtility::VexaToStrings(&names) == expectedNames);
        FUZZ_CHECK(CKivoUtility::VexaToStrings(&values) == expectedValues);
    }
    // Disposed whether or not they were compared, since the same two handles are passed to the
    // next export.
    CKivoUtility::DisposeVexa(&names);
    CKivoUtility::DisposeVexa(&values);

    expectedNames.clear();
    expectedValues.clear();
    const bool hasOutput = call.GetOutputLogger() != nullptr;
    call.SetPageOutputParamData(expectedNames, expectedValues);
    Daq_Output_GetParamData(&names, &values);
    if (hasOutput) {
        FUZZ_CHECK(CKivoUtility::VexaToStrings(&names) == expectedNames);
        FUZZ_CHECK(CKivoUtility::VexaToStrings(&values) == expectedValues);
    }
    CKivoUtility::DisposeVexa(&names);
    CKivoUtility::DisposeVexa(&values);

    LStr* status = nullptr;
    LStr* description = nullptr;
    Daq_Output_GetRetvalData(&status, &description);
    CKivoUtility::DisposeVexa(&status);
    CKivoUtility::DisposeVexa(&description);

    Daq_Buffer_GetBufferData(&names);
    // One name per buffer added, even when buffers share a name or point at no entry.
    FUZZ_CHECK(CKivoUtility::VexaToStrings(&names).size() == static_cast<size_t>(bufferCount));
    CKivoUtility::DisposeVexa(&names);
    // Runs one step past both ends: with 2 buffers the indexes are -1, 0, 1 and 2, so the first
    // and last name no buffer.
    for (int32_t i = -1; i <= bufferCount; ++i) {
        LStr* text = nullptr;
        LStrArray* lines = nullptr;
        Daq_Buffer_GetParamData(i, &text, &lines);
        CKivoUtility::DisposeVexa(&text);
        CKivoUtility::DisposeVexa(&lines);
    }
    // Handles that already hold lists are replaced, not appended to.
    Daq_Input_GetParamData(&names, &values);
    Daq_Input_GetParamData(&names, &values);
    CKivoUtility::DisposeVexa(&names);
    CKivoUtility::DisposeVexa(&values);
    // Cleared before returning, because the caller owns the call and destroys it at the end of the
    // input.
    IQoKivoListCtrl::SetCurrentPropertyCall(nullptr);
}

// Runs on the original call and on its copy. Both continue reading the same input, so the optional
// index below can differ between them; bufferCount must be the number of buffers added.
void DrivePages(IQoKivoCall& call, int32_t bufferCount, FuzzInput& in) {
    std::vector<std::string> names = {"stale"};
    std::vector<std::string> values = {"stale"};
    call.SetPageInputParamData(names, values);
    FUZZ_CHECK(names.size() == values.size());
    call.SetPageOutputParamData(names, values);
    FUZZ_CHECK(names.size() == values.size());
    std::string status;
    std::string description;
    call.SetPageRetvalData(status, description);
    // The old entry shows whether the list is replaced: with 0 buffers, a leftover "stale" would
    // make the size 1 and fail the check.
    std::vector<std::string> bufferNames = {"stale"};
    call.SetPageBufferData(bufferNames);
    FUZZ_CHECK(bufferNames.size() == static_cast<size_t>(bufferCount));
    for (int32_t i = -1; i <= bufferCount; ++i) {
        std::string text;
        std::vector<std::string> lines;
        call.SetPageBufferParamData(i, text, lines);
    }
    // Taken for 16 of the 256 byte values; an exhausted input reads as 0 and skips it.
    if (in.Byte() >= 0xF0) {
        std::string text;
        std::vector<std::string> lines;
        call.SetPageBufferParamData(in.I32(), text, lines);
    }
    std::string title = "Title";
    std::vector<std::string> pages;
    call.ShowProperties(title, pages);
    // The plug-in adds each of its pages at most once.
    for (const char* page : {"Daq_Input.vi", "Daq_Output.vi", "Daq_Buffer.vi"}) {
        int seen = 0;
        // Pages are matched by the end of their path, whatever folder precedes it. The length test
        // must come first, as the unsigned subtraction would wrap for a shorter path.
        for (const std::string& path : pages)
            if (path.size() >= std::strlen(page) && path.compare(path.size() - std::strlen(page), std::string::npos, page) == 0)
                ++seen;
        FUZZ_CHECK(seen <= 1);
    }
    for (int column = kColumnNumber; column <= kColumnName; ++column)
        call.FormatColumnText(static_cast<eColumnId>(column));
    std::vector<char*> buffers;
    std::vector<int> sizes;
    call.GetBuffers(buffers, sizes);
    call.GetTextDisplayColor();
    call.ErrorReturned();
    int32_t first = 0;
    int32_t second = 0;
    call.GetAuxiliaryPair(first, second);
    call.GetAuxiliaryCode(first, second);
    for (int32_t type : fuzzrecords::kTypes) call.IsBufferType(type);
}

}  // namespace

// libFuzzer calls this once before the first input, so the descriptions are shared by all runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzrecords::FillStatusDescriptions();
    return 0;
}

// The order of the reads is the input's format: moving one changes what every saved input means.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // Both records are declared before the call, and so outlive it and its copy.
    std::unique_ptr<IQoKivoLoggerImpl> input = fuzzrecords::MakeRecord(in);
    std::unique_ptr<IQoKivoLoggerImpl> output = fuzzrecords::MakeRecord(in);
    std::unique_ptr<IQoKivoCall> call(KivoNewCall());
    FUZZ_CHECK(call != nullptr);
    auto* daqCall = dynamic_cast<CDaqCall*>(call.get());
    FUZZ_CHECK(daqCall != nullptr);

    // Bit 0 gives the input record, bit 1 the output, and bit 2 picks the non-matching path: 3 is
    // a matched pair, 6 an unmatched output alone, 4 neither.
    const uint8_t sides = in.Byte();
    bool complete = false;
    if (sides & 1) call->ProcessLoggerInput(input.get(), complete);
    if (sides & 2) {
        if (sides & 4)
            call->ProcessLoggerNonMatchingOutput(output.get(), complete);
        else
            call->ProcessLoggerMatchingOutput(output.get());
    }
    const int32_t bufferCount = in.Byte() % 6;
    for (int32_t i = 0; i < bufferCount; ++i) {
        const uint8_t choice = in.Byte();
        // "data" is also a name MakeRecord gives to entries, so a buffer can share its name with
        // one.
        const std::string name = choice & 1 ? std::string("data") : in.Text(20);
        const int32_t direction = in.Pick(fuzzrecords::kDirections);
        const uint8_t at = in.Byte();
        // Usually -1 to 24: a byte of 0 gives -1 and 25 gives 24. Records hold at most 23 entries,
        // so this falls both inside and just outside them.
        const int32_t paramIndex = at < 0xF0 ? static_cast<int32_t>(at % 26) - 1 : in.I32();
        daqCall->AddBuffer(name, direction, paramIndex);
    }
    call->FormatCallDescriptionInput();
    call->FormatCallDescriptionOutput();
    DrivePages(*call, bufferCount, in);
    CheckExports(*call, bufferCount);

    std::unique_ptr<IQoKivoCall> copy(call->Clone());
    // A null copy is accepted; any other must list as many buffers as the original.
    if (copy != nullptr) {
        FUZZ_CHECK(copy->GetFormat() == call->GetFormat());
        DrivePages(*copy, bufferCount, in);
    }
    return 0;
}
