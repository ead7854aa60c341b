// How the host drives one traced call through the plug-in: the call object, its records and buffers, its
// description, status and colour, and its property pages through the page exports.
#include "viewer/run/CallDriver.h"

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/CKivoUtility.h"
#include "host/CVISACall.h"
#include "host/IQoKivoLogger.h"
#include "host/KivoPluginEntries.h"
#include "viewer/Utf8.h"
#include "viewer/Utf8Sequence.h"
#include "viewer/run/GeneralPage.h"

namespace kivo::viewer {
namespace {

using nQoKivoLog210::CVISACall;
using nQoKivoLog210::IQoKivoCall;
using nQoKivoLog210::IQoKivoListCtrl;
using nQoKivoLog210::IQoKivoLoggerImpl;

// The host's page paths are constants: their lengths are known here, and each page is compared with them.
template <std::size_t N>
bool EndsWith(const std::string& text, const char (&tail)[N]) {
    constexpr std::size_t length = N - 1;
    return text.size() >= length && std::memcmp(text.data() + text.size() - length, tail, length) == 0;
}

// The trace's texts are UTF-8; the names the host holds are in the system ANSI code page, where an ASCII
// text is the same: nearly every name goes to the host as the trace has it, and only the others are
// converted, into `converted`.
const std::string& AnsiOf(const std::string& utf8, std::string& converted) {
    if (IsAscii(utf8)) return utf8;
    converted = Utf8ToAnsi(utf8);
    return converted;
}

// An entry's data are the bytes the trace gives, a "text" value's UTF-8 bytes included: they go to the host
// unchanged.
void Fill(IQoKivoLoggerImpl& record, const tTraceRecord& trace) {
    std::string converted;
    record.SetCategory(trace.category);
    record.SetInterfaceKind(trace.interfaceKind);
    record.SetInterfaceName(AnsiOf(trace.interfaceName, converted).c_str());
    record.SetReturnValueIndex(trace.returnIndex);
    record.SetErrorStatus(trace.errorStatus);
    record.ReserveParams(trace.params.size());
    for (const tTraceParam& param : trace.params) {
        const char* name = param.name ? AnsiOf(*param.name, converted).c_str() : nullptr;
        const int32_t index = record.AddParam(param.type, name, param.data.data(),
                                              static_cast<uint32_t>(param.data.size()));
        if (param.truncated) record.SetParamTruncated(index, true);
        if (param.dataFormat != 0) record.SetParamDataFormat(index, param.dataFormat);
        if (param.ignored) record.SetParamIgnored(index, true);
    }
}

// The results' texts are written over those of the call run before, into the buffers they have.
void Assign(std::string& into, std::string_view ansi) { AssignAnsiAsUtf8(into, ansi); }

void Assign(std::vector<std::string>& into, const std::vector<std::string>& ansi) {
    into.resize(ansi.size());
    for (std::size_t i = 0; i < ansi.size(); ++i) Assign(into[i], ansi[i]);
}

// Handles as a page VI holds them: empty until an export fills them, released when the page is done. Their
// texts are converted where they are copied to.
struct tTextHandle {
    LStr* block = nullptr;
    ~tTextHandle() { CKivoUtility::DisposeVexa(&block); }
    void Read(std::string& into) const { Assign(into, CKivoUtility::VexaText(&block)); }
};

struct tListHandle {
    LStrArray* block = nullptr;
    ~tListHandle() { CKivoUtility::DisposeVexa(&block); }
    void Read(std::vector<std::string>& into) const {
        const int32_t count = CKivoUtility::VexaCount(&block);
        into.resize(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) Assign(into[static_cast<std::size_t>(i)], CKivoUtility::VexaText(&block, i));
    }
};

void Clear(tNameValueTable& table) {
    table.names.clear();
    table.values.clear();
}

// The current property call is set only while the pages run, as it is while the host shows them; the host
// keeps it for each thread.
struct tCurrentPropertyCall {
    explicit tCurrentPropertyCall(IQoKivoCall* call) { IQoKivoListCtrl::SetCurrentPropertyCall(call); }
    ~tCurrentPropertyCall() { IQoKivoListCtrl::SetCurrentPropertyCall(nullptr); }
};

void RunPages(const tPluginEntries& entries, IQoKivoCall* call, tCallResult& result) {
    const tCurrentPropertyCall current(call);
    result.hasInputPage = false;
    result.hasOutputPage = false;
    result.hasBufferPage = false;
    std::size_t buffers = 0;
    for (const std::string& page : result.pages) {
        if (EndsWith(page, kInputPagePath) && !result.hasInputPage) {
            result.hasInputPage = true;
            tListHandle names, values;
            entries.inputParamData(&names.block, &values.block);
            names.Read(result.input.names);
            values.Read(result.input.values);
        } else if (EndsWith(page, kOutputPagePath) && !result.hasOutputPage) {
            result.hasOutputPage = true;
            tListHandle names, values;
            entries.outputParamData(&names.block, &values.block);
            names.Read(result.output.names);
            values.Read(result.output.values);
            tTextHandle status, description;
            entries.outputRetvalData(&status.block, &description.block);
            status.Read(result.status);
            description.Read(result.statusDescription);
        } else if (EndsWith(page, kBufferPagePath) && !result.hasBufferPage) {
            result.hasBufferPage = true;
            tListHandle names;
            entries.bufferData(&names.block);
            names.Read(result.bufferNames);
            // The buffer page lists the contents of each buffer it named, by its position in the list.
            buffers = result.bufferNames.size();
            if (result.buffers.size() < buffers) result.buffers.resize(buffers);
            for (std::size_t i = 0; i < buffers; ++i) {
                tTextHandle text;
                tListHandle lines;
                entries.bufferParamData(static_cast<int32_t>(i), &text.block, &lines.block);
                text.Read(result.buffers[i].text);
                lines.Read(result.buffers[i].lines);
            }
        }
    }
    // What the call run before showed on pages this one has not.
    if (!result.hasInputPage) Clear(result.input);
    if (!result.hasOutputPage) {
        Clear(result.output);
        result.status.clear();
        result.statusDescription.clear();
    }
    if (!result.hasBufferPage) result.bufferNames.clear();
    result.buffers.resize(buffers);
}

struct tCallDeleter {
    void operator()(IQoKivoCall* call) const { delete call; }
};

}  // namespace

void MakeFirstCall(const tPluginEntries& entries) {
    std::unique_ptr<IQoKivoCall, tCallDeleter> first(entries.newCall());
}

void RunCall(const tPluginEntries& entries, const tTraceCall& traced, int number, tCallResult& result,
             tCallRecords& records, const tTraceSession& session, tShown shown) {
    // The records belong to the host and outlive the call that reads them.
    IQoKivoLoggerImpl& input = records.input;
    IQoKivoLoggerImpl& output = records.output;
    input.Clear();
    output.Clear();
    std::unique_ptr<IQoKivoCall, tCallDeleter> call(entries.newCall());
    if (!call) throw PluginError("the plug-in made no call object for call " + std::to_string(number));
    auto* host = dynamic_cast<CVISACall*>(call.get());
    if (host == nullptr) {
        throw PluginError("the plug-in's call object is not a driver call (call " + std::to_string(number) + ")");
    }

    call->SetNumber(number);
    std::string converted;
    host->SetCallName(AnsiOf(traced.name, converted));
    for (const tTraceBuffer& buffer : traced.buffers) {
        host->AddBuffer(AnsiOf(buffer.name, converted), buffer.direction, buffer.param);
    }
    if (traced.input) {
        Fill(input, *traced.input);
        bool complete = false;
        call->ProcessLoggerInput(&input, complete);
    }
    if (traced.output) {
        Fill(output, *traced.output);
        call->ProcessLoggerMatchingOutput(&output);
    }
    GiveGeneralPage(*host, input, traced, session, records.times);

    result.number = number;
    result.name = traced.name;
    Assign(result.description, call->FormatColumnText(nQoKivoLog210::kColumnDescription));
    Assign(result.statusColumn, call->FormatColumnText(nQoKivoLog210::kColumnStatus));
    result.color = call->GetTextDisplayColor();
    result.error = result.color == kErrorTextColor || (traced.output && traced.output->errorStatus);
    if (shown == tShown::kLineAndPages) {
        // The host hands the call an empty title and list, which it writes and appends to.
        records.title.clear();
        records.pages.clear();
        call->ShowProperties(records.title, records.pages);
        Assign(result.title, records.title);
        Assign(result.pages, records.pages);
    } else {
        result.title.clear();
        result.pages.clear();
    }
    // Without pages this clears what the call run before showed on them.
    RunPages(entries, call.get(), result);
    TakeGeneralPage(traced, records.times, result);

    call.reset();  // destroyed through its virtual destructor, before its records go
}

}  // namespace kivo::viewer
