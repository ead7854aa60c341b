// The pool of threads that takes the trace's calls through their work and writes the results in the trace's
// order; what each call's work and writing are is given to it, so that it knows no plug-in.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "viewer/input/TraceModel.h"
#include "viewer/input/TraceReader.h"
#include "viewer/output/Renderers.h"

namespace kivo::viewer {

// The cores (hardware threads) of this machine, at least 1.
unsigned Cores();
// The threads that --jobs means by default: one per core, less those that the reader and the writer keep
// busy.
unsigned DefaultJobs();

// One call's text, checked, into the call given.
using tDecoder = std::function<void(const tCallView&, tTraceCall& into)>;
// One checked call, numbered from 1, through the plug-in, into a call run before.
using tRunner = std::function<void(const tTraceCall&, int number, tCallResult& into)>;

// What the pool does with the calls, and on which thread. Each may throw: the session then stops at that
// call, once every call before it has been written.
struct tPipelineStages {
    // Once, on the reader's thread, before the first worker starts.
    std::function<void()> start;
    // Makes the decoder of one thread: the reader's with one job (so that reading, checking and the
    // plug-in's work run side by side), else each worker's. A decoder checks one call's text into a call
    // whose buffers it reuses, and keeps its own from one call to the next.
    std::function<tDecoder()> makeDecoder;
    // Makes the runner of one worker, which takes the checked calls through the plug-in beside the other
    // workers, and keeps its own from one call to the next.
    std::function<tRunner()> makeRunner;
    // What the plug-in showed of one call to what its renderer shows, on the worker that ran it, where the
    // call's texts are still in the core's cache. into holds a call rendered before, whose buffers it reuses.
    std::function<void(const tCallResult&, tRenderedCall& into)> render;
    // The calls in the trace's order, one at a time, on the writer's thread. What it leaves of a call is
    // rendered into again.
    std::function<void(tRenderedCall&&)> write;
    // On the writer's thread, when it has written all that is ready, before it waits for more.
    std::function<void()> flush;
    // After the last call (complete) or after a fault (not), on the reader's thread.
    std::function<void(bool complete)> end;
    // On the thread that stops the session at a fault: ends the reader's wait for more of the trace. May be
    // empty.
    std::function<void()> stopInput;
    // As each batch joins the queue, which takes memory for it; may throw as the heap does when it runs out.
    // May be empty.
    std::function<void()> queueing;
};

// The texts of a batch's calls, one after the other in one buffer: the reader appends to it and the worker
// reads it whole, where a buffer for each call would be handed from the worker's cache back to the reader's
// call by call.
struct tBatchTexts {
    struct tPlace {
        std::size_t end = 0;  // in bytes, where the next text begins
        uint64_t line = 1;
        uint64_t column = 1;
    };
    std::string bytes;
    std::vector<tPlace> places;

    void Add(const tCallText& text) {
        bytes += text.json;
        places.push_back(tPlace{bytes.size(), text.line, text.column});
    }
    tCallView View(std::size_t first, std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : places[i - 1].end;
        return tCallView(first + i, std::string_view(bytes).substr(begin, places[i].end - begin), places[i].line,
                         places[i].column);
    }
    void Clear() {
        bytes.clear();
        places.clear();
    }
};

// Calls read together, between two reads of the trace: the unit of work of the pool, so that the threads
// meet once for many calls. Its lists come from batches before it, with the buffers of their elements: the
// elements beyond its calls are kept for the batches after it.
struct tBatch {
    std::size_t first = 0;                // the index of its first call in the trace
    std::size_t size = 0;                 // its calls:
    tBatchTexts texts;                    // still to be checked (with more than one job),
    std::vector<tTraceCall> calls;        // or checked already (with one);
    std::vector<tRenderedCall> rendered;  // run and rendered, up to the fault if there is one:
    std::size_t renderedSize = 0;         // so many
    std::exception_ptr fault;
    bool done = false;
};

// The reader adds the calls; workers take the batches in the order they were read and render their calls;
// the one writer takes them in the same order, so that the output's order is restored here and nowhere
// else. No more batches wait than the cores can work on: memory does not grow with the trace, nor with
// more jobs than cores.
class Pipeline {
public:
    static constexpr std::size_t kBatchCalls = 256;
    // A batch is full at so many bytes of text too, so that long calls do not make the window hold more.
    static constexpr std::size_t kBatchBytes = 256 * 1024;

    Pipeline(tPipelineStages stages, unsigned jobs);
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;
    ~Pipeline();

    // On the reader's thread, for each call in the trace's order. False once the session has stopped at a
    // fault: read no more.
    bool Add(const tCallText& text);

    // Hands on the calls added so far; on the reader's thread, before it waits for more of the trace. False
    // once the session has stopped at a fault.
    bool Submit();

    // After the reader has ended (readerFault when it ended at a fault): waits for every call handed on, ends
    // the output, and throws the first fault in the trace's order.
    void Finish(std::exception_ptr readerFault);

    // The whole session: reads the trace from input through handler (whose call adds to this pool),
    // handing the calls on before each wait for more of the trace, then finishes as Finish does.
    void Read(const tTraceInput& input, const tTraceHandler& handler);

private:
    bool Start();
    void Close();
    void Work();
    void Render(tBatch& work, const tDecoder& decode, const tRunner& run, tTraceCall& traced,
                tCallResult& result) const;
    void WriteInOrder();
    void StopAt(std::exception_ptr stop, std::unique_lock<std::mutex>& lock);
    tBatch& At(std::size_t sequence) { return batches[sequence - retired]; }
    std::size_t Queued() const { return retired + batches.size(); }  // batches queued so far

    const tPipelineStages stages;
    const unsigned jobs;
    const std::size_t window;  // batches queued at most

    tBatch open;  // being filled by the reader
    tDecoder readerDecoder;  // with one job
    bool started = false;
    std::mutex guard;
    std::condition_variable toWorkers, toWriter, toReader;
    // Queued and not yet written, in the trace's order; batch number s (from 0) is At(s).
    std::deque<tBatch> batches;
    // Lists of batches before, for the next ones: the texts (or checked calls) once a worker has rendered
    // them, the rendered calls once they are written.
    std::vector<tBatchTexts> spareTexts;
    std::vector<std::vector<tTraceCall>> spareCalls;
    std::vector<std::vector<tRenderedCall>> spareRendered;
    std::size_t taken = 0;    // of the batches queued, those taken by a worker
    std::size_t retired = 0;  // and those written and dropped
    std::vector<std::thread> threads;
    bool closed = false;
    bool stopping = false;
    std::exception_ptr fault;       // of a batch or the output: the first in the trace's order
    std::exception_ptr readerSide;  // of starting or queuing, after every batch queued
    std::atomic<bool> halted{false};  // stopping or readerSide, for the reader to see at each call
};

}  // namespace kivo::viewer
