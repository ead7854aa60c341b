// The host's side of a traced session: what the host does with each captured call and its pages, on a pool
// of threads, with the output in the trace's order.
#include "viewer/run/SessionRunner.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/CKivoUtility.h"
#include "host/CVISACall.h"
#include "host/IQoKivoLogger.h"
#include "viewer/Utf8.h"

namespace kivo::viewer {
namespace {

using nQoKivoLog210::CVISACall;
using nQoKivoLog210::IQoKivoCall;
using nQoKivoLog210::IQoKivoListCtrl;
using nQoKivoLog210::IQoKivoLoggerImpl;

constexpr const char kInputPage[] = "PropPagesDaq.vxb/Daq_Input.vi";
constexpr const char kOutputPage[] = "PropPagesDaq.vxb/Daq_Output.vi";
constexpr const char kBufferPage[] = "PropPagesDaq.vxb/Daq_Buffer.vi";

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
    for (std::string& text : texts) text = AnsiToUtf8(text);
    return texts;
}

// Handles as a page VI holds them: empty until an export fills them, released when the page is done.
struct tTextHandle {
    LStr* block = nullptr;
    ~tTextHandle() { CKivoUtility::DisposeVexa(&block); }
    std::string Read() const { return AnsiToUtf8(CKivoUtility::VexaToString(&block)); }
};

struct tListHandle {
    LStrArray* block = nullptr;
    ~tListHandle() { CKivoUtility::DisposeVexa(&block); }
    std::vector<std::string> Read() const { return ToUtf8(CKivoUtility::VexaToStrings(&block)); }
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
        if (EndsWith(page, kInputPage) && !result.hasInputPage) {
            result.hasInputPage = true;
            tListHandle names, values;
            entries.inputParamData(&names.block, &values.block);
            result.input.names = names.Read();
            result.input.values = values.Read();
        } else if (EndsWith(page, kOutputPage) && !result.hasOutputPage) {
            result.hasOutputPage = true;
            tListHandle names, values;
            entries.outputParamData(&names.block, &values.block);
            result.output.names = names.Read();
            result.output.values = values.Read();
            tTextHandle status, description;
            entries.outputRetvalData(&status.block, &description.block);
            result.status = status.Read();
            result.statusDescription = description.Read();
        } else if (EndsWith(page, kBufferPage) && !result.hasBufferPage) {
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

// Calls read together, between two reads of the trace: the unit of work of the pool, so that the threads
// meet once for many calls.
struct tBatch {
    std::size_t first = 0;                // the index of its first call in the trace
    std::vector<tCallText> texts;         // calls still to be checked,
    std::vector<tTraceCall> calls;        // or checked already
    std::vector<tRenderedCall> rendered;  // the calls before the fault, if there is one
    std::exception_ptr fault;
    bool done = false;
};

constexpr std::size_t kBatchCalls = 256;

// The pool: workers take batches in the order they were read and render their calls; the one writer takes
// them in the same order, so that the output's order is restored here and nowhere else. At most a few
// batches per worker are in flight: memory does not grow with the trace.
class Pipeline {
public:
    Pipeline(const tPluginEntries& entries, Renderer& renderer, Output& out, unsigned jobs, const tProgress& progress)
        : entries(entries), renderer(renderer), out(out), jobs(jobs == 0 ? 1 : jobs), progress(progress),
          // No more batches wait than the cores can work on: more jobs than cores add threads, not memory.
          window(4 * static_cast<std::size_t>(std::min(this->jobs, DefaultJobs()))) {}

    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    ~Pipeline() { Close(); }

    // On the reader's thread. With one worker the reader checks each call itself, so that reading, the
    // plug-in's work and writing run side by side; with more, the workers check their calls.
    // False when the session has stopped.
    bool Add(tCallText&& text) {
        if (!batch) {
            batch = std::make_unique<tBatch>();
            batch->first = text.index;
        }
        if (jobs == 1) {
            try {
                DecodeCall(text, batch->calls.emplace_back(), readerState);
            } catch (const TraceError&) {
                // The calls before it are shown first.
                batch->calls.pop_back();
                batch->fault = std::current_exception();
                Submit();
                return false;
            }
        } else {
            batch->texts.push_back(std::move(text));
        }
        if (batch->texts.size() + batch->calls.size() >= kBatchCalls) return Submit();
        return true;
    }

    // Hands on the calls read so far; on the reader's thread, before it waits for more of the trace. False
    // when the session has stopped.
    bool Submit() {
        std::unique_lock<std::mutex> lock(guard);
        // A session stopped by a fault reads no more of the trace, also while no batch is open.
        if (stopping) return false;
        if (!batch || (batch->texts.empty() && batch->calls.empty() && !batch->fault)) return true;
        if (threads.empty()) {
            lock.unlock();
            Start();
            lock.lock();
        }
        toReader.wait(lock, [&] { return inFlight.size() < window || stopping; });
        if (stopping) return false;
        inFlight.push_back(batch.get());
        pending.push_back(batch.release());
        toWorkers.notify_one();
        return true;
    }

    // After the reader has ended (readerFault when it ended at a fault): waits for every call handed on, and
    // throws the first fault in the trace's order.
    void Finish(std::exception_ptr readerFault) {
        // When the session has stopped, the fault of a call before is the one reported.
        Submit();
        Close();
        std::exception_ptr first = fault ? fault : readerFault;
        if (first) {
            try {
                renderer.End(out, false);
                out.Flush();
            } catch (const WriteError&) {
                // The fault that stopped the session is the one to report.
            }
            std::rethrow_exception(first);
        }
        renderer.End(out, true);
        out.Flush();
    }

private:
    // The first call object of the library creates its shared formatter and binds the attribute database:
    // it is made here, before any worker runs.
    void Start() {
        std::unique_ptr<IQoKivoCall, tCallDeleter> first(entries.newCall());
        first.reset();
        try {
            threads.emplace_back([this] { WriteInOrder(); });
            for (unsigned i = 0; i < jobs; ++i) threads.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            // The system gives no more threads: the session stops before any call is handed on, and the
            // threads already running end with nothing to do.
            {
                const std::lock_guard<std::mutex> lock(guard);
                stopping = true;
            }
            toWorkers.notify_all();
            toWriter.notify_all();
            throw std::runtime_error("cannot start " + std::to_string(jobs) +
                                     " threads for the plug-in's work (--jobs): " + error.what());
        }
    }

    void Close() {
        {
            const std::lock_guard<std::mutex> lock(guard);
            closed = true;
        }
        toWorkers.notify_all();
        toWriter.notify_all();
        for (std::thread& thread : threads) thread.join();
        threads.clear();
        for (tBatch* left : inFlight) delete left;
        inFlight.clear();
        pending.clear();
    }

    void Work() {
        DecodeState state;
        tTraceCall traced;
        std::unique_lock<std::mutex> lock(guard);
        for (;;) {
            toWorkers.wait(lock, [&] { return !pending.empty() || closed || stopping; });
            if (stopping || pending.empty()) return;
            tBatch* work = pending.front();
            pending.pop_front();
            lock.unlock();
            Render(*work, state, traced);
            lock.lock();
            work->done = true;
            if (work == inFlight.front()) toWriter.notify_one();
        }
    }

    // A fault of the reader's check stays the batch's fault unless an earlier call fails here.
    void Render(tBatch& work, DecodeState& state, tTraceCall& traced) const {
        const std::size_t count = work.texts.size() + work.calls.size();
        try {
            work.rendered.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                const int number = static_cast<int>(work.first + i + 1);
                if (work.texts.empty()) {
                    work.rendered.push_back(renderer.Render(RunCall(entries, work.calls[i], number)));
                } else {
                    DecodeCall(work.texts[i], traced, state);
                    work.rendered.push_back(renderer.Render(RunCall(entries, traced, number)));
                }
            }
        } catch (...) {
            work.fault = std::current_exception();
        }
        std::vector<tCallText>().swap(work.texts);
        std::vector<tTraceCall>().swap(work.calls);
    }

    void WriteInOrder() {
        std::unique_lock<std::mutex> lock(guard);
        bool unflushed = false;
        for (;;) {
            while (!inFlight.empty() && inFlight.front()->done) {
                tBatch* next = inFlight.front();
                lock.unlock();
                std::exception_ptr stop = next->fault;
                try {
                    for (tRenderedCall& call : next->rendered) {
                        renderer.Write(std::move(call), out);
                        if (progress) progress(++written);
                    }
                } catch (...) {
                    stop = std::current_exception();
                }
                unflushed = true;
                lock.lock();
                inFlight.pop_front();
                delete next;
                toReader.notify_one();
                if (stop) {
                    fault = stop;
                    stopping = true;
                    toWorkers.notify_all();
                    toReader.notify_all();
                    return;
                }
            }
            if (closed && inFlight.empty()) return;
            // Whatever is ready is on its way to the reader of the output before this thread waits.
            if (unflushed) {
                unflushed = false;
                lock.unlock();
                try {
                    out.Flush();
                } catch (...) {
                    lock.lock();
                    fault = std::current_exception();
                    stopping = true;
                    toWorkers.notify_all();
                    toReader.notify_all();
                    return;
                }
                lock.lock();
                continue;
            }
            toWriter.wait(lock, [&] { return (!inFlight.empty() && inFlight.front()->done) || (closed && inFlight.empty()); });
        }
    }

    const tPluginEntries& entries;
    Renderer& renderer;
    Output& out;
    const unsigned jobs;
    const tProgress& progress;
    const std::size_t window;  // batches in flight at most

    std::unique_ptr<tBatch> batch;  // being filled by the reader
    DecodeState readerState;        // the reader's, when it checks the calls itself
    std::mutex guard;
    std::condition_variable toWorkers, toWriter, toReader;
    std::deque<tBatch*> inFlight;  // in the trace's order, until written
    std::deque<tBatch*> pending;   // not yet taken by a worker
    std::vector<std::thread> threads;
    bool closed = false;
    bool stopping = false;
    std::exception_ptr fault;  // of the writer: the first in the trace's order
    std::size_t written = 0;
};

}  // namespace

unsigned DefaultJobs() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

tCallResult RunCall(const tPluginEntries& entries, const tTraceCall& traced, int number) {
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

    tCallResult result;
    result.number = number;
    result.name = traced.name;
    result.description = AnsiToUtf8(call->FormatColumnText(nQoKivoLog210::kColumnDescription));
    result.statusColumn = AnsiToUtf8(call->FormatColumnText(nQoKivoLog210::kColumnStatus));
    result.color = call->GetTextDisplayColor();
    result.error = result.color == kErrorColor || (traced.output && traced.output->errorStatus);
    std::string title;
    std::vector<std::string> pages;
    call->ShowProperties(title, pages);
    result.title = AnsiToUtf8(title);
    result.pages = ToUtf8(std::move(pages));
    RunPages(entries, call.get(), result);

    call.reset();  // destroyed through its virtual destructor, before its records go
    return result;
}

void RunSession(const Plugin& plugin, const tTraceInput& input, Renderer& renderer, Output& out,
                const tSessionOptions& options, const tProgress& progress) {
    CQOKivoLocalization::ClearStatusDescriptors();
    renderer.Begin(out);
    Pipeline pipeline(plugin.Entries(), renderer, out, options.jobs, progress);
    tTraceHandler handler;
    // The table is read before the first call, while no worker runs.
    handler.statusDescriptions = [](tStatusTable&& table) {
        CQOKivoLocalization::ClearStatusDescriptors();
        for (const auto& [status, description] : table) {
            CQOKivoLocalization::SetStatusDescriptor(status, Utf8ToAnsi(description));
        }
        return true;
    };
    handler.call = [&pipeline](tCallText&& text) { return pipeline.Add(std::move(text)); };
    // The calls read so far go to the workers before the reader waits for more of the trace; a session
    // stopped by a call handed on earlier reads no more (its fault is the one reported).
    const tTraceInput reading = [&](char* buffer, std::size_t size) {
        if (!pipeline.Submit()) return kInputStopped;
        return input(buffer, size);
    };
    std::exception_ptr readerFault;
    try {
        ReadTrace(reading, handler);
    } catch (...) {
        readerFault = std::current_exception();
    }
    pipeline.Finish(readerFault);
}

}  // namespace kivo::viewer
