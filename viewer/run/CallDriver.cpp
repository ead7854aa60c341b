// How the host drives one traced call through the plug-in: the call object, its records and buffers, its
// description, status and colour, and its property pages through the page exports.
#include "viewer/run/CallDriver.h"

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
#include "viewer/run/GeneralPage.h"

namespace kivo::viewer {
namespace {

using nQoKivoLog210::CVISACall;
using nQoKivoLog210::IQoKivoCall;
using nQoKivoLog210::IQoKivoListCtrl;
using nQoKivoLog210::IQoKivoLoggerImpl;

bool EndsWith(const std::string& text, const char* tail) {
    const std::string_view end(tail);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The trace's texts are UTF-8; the names the host holds are in the system ANSI code page. An entry's data
// are the bytes the trace gives, a "text" value's UTF-8 bytes included: they go to the host unchanged.
void Fill(IQoKivoLoggerImpl& record, const tTraceRecord& trace) {
    record.SetCategory(trace.category);
    record.SetInterfaceKind(trace.interfaceKind);
    record.SetInterfaceName(Utf8ToAnsi(trace.interfaceName).c_str());
    record.SetReturnValueIndex(trace.returnIndex);
    record.SetErrorStatus(trace.errorStatus);
    record.ReserveParams(trace.params.size());
    for (const tTraceParam& param : trace.params) {
        const std::string name = param.name ? Utf8ToAnsi(*param.name) : std::string();
        const int32_t index = record.AddParam(param.type, param.name ? name.c_str() : nullptr, param.data.data(),
                                              static_cast<uint32_t>(param.data.size()));
        if (param.truncated) record.SetParamTruncated(index, true);
        if (param.dataFormat != 0) record.SetParamDataFormat(index, param.dataFormat);
        if (param.ignored) record.SetParamIgnored(index, true);
    }
}

std::vector<std::string> ToUtf8(std::vector<std::string> texts) {
    for (std::string& text : texts) AnsiToUtf8InPlace(text);
    return texts;
}

std::string ToUtf8(std::string text) {
    AnsiToUtf8InPlace(text);
    return text;
}

// Handles as a page VI holds them: empty until an export fills them, released when the page is done. Their
// texts are converted where the handles hold them, each copied once.
struct tTextHandle {
    LStr* block = nullptr;
    ~tTextHandle() { CKivoUtility::DisposeVexa(&block); }
    std::string Read() const { return AnsiToUtf8(CKivoUtility::VexaText(&block)); }
};

struct tListHandle {
    LStrArray* block = nullptr;
    ~tListHandle() { CKivoUtility::DisposeVexa(&block); }
    std::vector<std::string> Read() const {
        std::vector<std::string> texts;
        const int32_t count = CKivoUtility::VexaCount(&block);
        texts.reserve(static_cast<std::size_t>(count));
        for (int32_t i = 0; i < count; ++i) texts.push_back(AnsiToUtf8(CKivoUtility::VexaText(&block, i)));
        return texts;
    }
};

// The current property call is set only while the pages run, as it is while the host shows them; the host
// keeps it for each thread.
struct tCurrentPropertyCall {
    explicit tCurrentPropertyCall(IQoKivoCall* call) { IQoKivoListCtrl::SetCurrentPropertyCall(call); }
    ~tCurrentPropertyCall() { IQoKivoListCtrl::SetCurrentPropertyCall(nullptr); }
};

void RunPages(const tPluginEntries& entries, IQoKivoCall* call, tCallResult& result) {
    const tCurrentPropertyCall current(call);
    for (const std::string& page : result.pages) {
        if (EndsWith(page, kInputPagePath) && !result.hasInputPage) {
            result.hasInputPage = true;
            tListHandle names, values;
            entries.inputParamData(&names.block, &values.block);
            result.input.names = names.Read();
            result.input.values = values.Read();
        } else if (EndsWith(page, kOutputPagePath) && !result.hasOutputPage) {
            result.hasOutputPage = true;
            tListHandle names, values;
            entries.outputParamData(&names.block, &values.block);
            result.output.names = names.Read();
            result.output.values = values.Read();
            tTextHandle status, description;
            entries.outputRetvalData(&status.block, &description.block);
            result.status = status.Read();
            result.statusDescription = description.Read();
        } else if (EndsWith(page, kBufferPagePath) && !result.hasBufferPage) {
            result.hasBufferPage = true;
            tListHandle names;
            entries.bufferData(&names.block);
            result.bufferNames = names.Read();
            // The buffer page lists the contents of each buffer it named, by its position in the list.
            for (std::size_t i = 0; i < result.bufferNames.size(); ++i) {
                tTextHandle text;
                tListHandle lines;
                entries.bufferParamData(static_cast<int32_t>(i), &text.block, &lines.block);
                result.buffers.push_back(tBufferListing{text.Read(), lines.Read()});
            }
        }
    }
}

struct tCallDeleter {
    void operator()(IQoKivoCall* call) const { delete call; }
};

}  // namespace

void MakeFirstCall(const tPluginEntries& entries) {
    std::unique_ptr<IQoKivoCall, tCallDeleter> first(entries.newCall());
}

tCallResult RunCall(const tPluginEntries& entries, const tTraceCall& traced, int number,
                    const tTraceSession& session) {
    // The records belong to the host and outlive the call that reads them.
    IQoKivoLoggerImpl input;
    IQoKivoLoggerImpl output;
    std::unique_ptr<IQoKivoCall, tCallDeleter> call(entries.newCall());
    if (!call) throw PluginError("the plug-in made no call object for call " + std::to_string(number));
    auto* host = dynamic_cast<CVISACall*>(call.get());
    if (host == nullptr) {
        throw PluginError("the plug-in's call object is not a driver call (call " + std::to_string(number) + ")");
    }

    call->SetNumber(number);
    host->SetCallName(Utf8ToAnsi(traced.name));
    for (const tTraceBuffer& buffer : traced.buffers) {
        host->AddBuffer(Utf8ToAnsi(buffer.name), buffer.direction, buffer.param);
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
    GiveGeneralPage(*host, input, traced, session);

    tCallResult result;
    result.number = number;
    result.name = traced.name;
    result.description = ToUtf8(call->FormatColumnText(nQoKivoLog210::kColumnDescription));
    result.statusColumn = ToUtf8(call->FormatColumnText(nQoKivoLog210::kColumnStatus));
    result.color = call->GetTextDisplayColor();
    result.error = result.color == kErrorTextColor || (traced.output && traced.output->errorStatus);
    std::string title;
    std::vector<std::string> pages;
    call->ShowProperties(title, pages);
    result.title = ToUtf8(std::move(title));
    result.pages = ToUtf8(std::move(pages));
    RunPages(entries, call.get(), result);
    TakeGeneralPage(traced, result);

    call.reset();  // destroyed through its virtual destructor, before its records go
    return result;
}

}  // namespace kivo::viewer
