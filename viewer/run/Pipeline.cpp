// The pool of threads that takes the trace's calls through their work and writes the results in the trace's
// order.
#include "viewer/run/Pipeline.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "viewer/input/KeptBuffer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kivo::viewer {

namespace {

bool Empty(const tBatch& batch) { return batch.size == 0 && !batch.fault; }

// A rendered call's buffers are kept for the next batch, unless a long call made them large.
void Trim(tRenderedCall& call) {
    GiveBackIfLarge(call.list);
    GiveBackIfLarge(call.pages);
}

// The writer reads calls that other cores rendered: each cache line of them is a wait of some hundred cycles
// when it is first touched. Asking for a call's lines a few calls ahead lets those waits overlap.
constexpr std::size_t kPrefetchAhead = 4;
constexpr std::size_t kPrefetchLines = 4;

void Prefetch(const std::string& text) {
    const std::size_t lines = std::min(kPrefetchLines, (text.size() + 63) / 64);
    for (std::size_t line = 0; line < lines; ++line) __builtin_prefetch(text.data() + 64 * line);
}

void Prefetch(const tRenderedCall& call) {
    Prefetch(call.list);
    Prefetch(call.pages);
    Prefetch(call.pageList);
}

// The list that was given back last, or a new one.
template <typename T>
std::vector<T> Take(std::vector<std::vector<T>>& spare) {
    if (spare.empty()) return {};
    std::vector<T> taken = std::move(spare.back());
    spare.pop_back();
    return taken;
}

// Never more than were in use at once, which the room kept for them holds: giving back takes no memory.
template <typename T>
void GiveBack(std::vector<std::vector<T>>& spare, std::vector<T>& list) {
    if (list.capacity() != 0 && spare.size() < spare.capacity()) spare.push_back(std::move(list));
}

tBatchTexts Take(std::vector<tBatchTexts>& spare) {
    if (spare.empty()) return {};
    tBatchTexts taken = std::move(spare.back());
    spare.pop_back();
    return taken;
}

// A batch's texts are kept up to about a full batch's bytes; a batch of longer calls gives its buffer back.
void GiveBack(std::vector<tBatchTexts>& spare, tBatchTexts& texts) {
    if (texts.bytes.capacity() > 2 * Pipeline::kBatchBytes) std::string().swap(texts.bytes);
    texts.Clear();
    if (texts.places.capacity() != 0 && spare.size() < spare.capacity()) spare.push_back(std::move(texts));
}

// The C library gives each thread a heap of its own, up to eight per core, and each keeps what its thread
// freed: more jobs than cores would add heaps, not speed. At most one per core: threads beyond the cores
// share them.
void ShareHeapsBeyondTheCores() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, static_cast<int>(Cores()));
#endif
}

}  // namespace

unsigned Cores() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

unsigned DefaultJobs() {
    // Beside the workers, the reader (which cuts the calls out of the trace) and the writer are each busy
    // for a twentieth to a tenth of the workers' time. On a few cores they fit in between; on many they
    // need cores of their own, or the workers take those cores, keep them waiting, and then wait for them.
    // They are left a tenth of the cores, rounded: 13 workers on 15 cores, 7 on 8, and every core up to 4.
    const unsigned cores = Cores();
    return cores - (cores + 5) / 10;
}

Pipeline::Pipeline(tPipelineStages stages, unsigned jobs)
    : stages(std::move(stages)), jobs(jobs == 0 ? 1 : jobs),
      // Two batches for each core, one being worked on and one waiting, keep every core busy; more only
      // hold the calls' memory. Two more for the writer and the reader of a single job.
      window(2 * static_cast<std::size_t>(std::min(this->jobs, Cores())) + 2) {
    // The open batch and those queued, at most.
    spareTexts.reserve(window + 1);
    spareCalls.reserve(window + 1);
    spareRendered.reserve(window + 1);
}

Pipeline::~Pipeline() { Close(); }

bool Pipeline::Add(const tCallText& text) {
    if (halted) return false;
    if (Empty(open)) open.first = text.index;
    try {
        if (jobs == 1) {
            if (!readerDecoder) readerDecoder = stages.makeDecoder();
            if (open.calls.size() == open.size) open.calls.emplace_back();
            readerDecoder(text, open.calls[open.size]);  // a call that fails is not counted
        } else {
            // The reader keeps its own buffer for the next call.
            open.texts.Add(text);
        }
        ++open.size;
    } catch (...) {
        // The calls before it are shown first.
        open.fault = std::current_exception();
        Submit();
        return false;
    }
    return (open.size < kBatchCalls && open.texts.bytes.size() < kBatchBytes) || Submit();
}

bool Pipeline::Submit() {
    std::unique_lock<std::mutex> lock(guard);
    // A session stopped by a fault reads no more of the trace, also while no batch is open.
    if (stopping || readerSide) return false;
    if (Empty(open)) return true;
    if (!started) {
        started = true;
        lock.unlock();
        if (!Start()) return false;
        lock.lock();
    }
    toReader.wait(lock, [&] { return batches.size() < window || stopping; });
    if (stopping) return false;
    try {
        if (stages.queueing) stages.queueing();
        // One step: a batch is either queued, where a worker finds it, or not queued at all.
        batches.push_back(std::move(open));
    } catch (...) {
        // Its calls come after every batch queued: their faults, if any, come first.
        readerSide = std::current_exception();
        halted = true;
        open = tBatch();
        return false;
    }
    open = tBatch();
    open.texts = Take(spareTexts);
    open.calls = Take(spareCalls);
    toWorkers.notify_one();
    return true;
}

void Pipeline::Read(const tTraceInput& input, const tTraceHandler& handler) {
    const tTraceInput reading = [&](char* buffer, std::size_t size) {
        return Submit() ? input(buffer, size) : kInputStopped;
    };
    std::exception_ptr readerFault;
    try {
        ReadTrace(reading, handler);
    } catch (...) {
        readerFault = std::current_exception();
    }
    Finish(readerFault);
}

void Pipeline::Finish(std::exception_ptr readerFault) {
    Submit();
    Close();
    const std::exception_ptr first = fault ? fault : readerSide ? readerSide : readerFault;
    if (first) {
        try {
            stages.end(false);
        } catch (...) {
            // The fault that stopped the session is the one to report, not what ending the output met after it.
        }
        std::rethrow_exception(first);
    }
    stages.end(true);
}

// On the reader's thread, before any batch is queued.
bool Pipeline::Start() {
    try {
        if (stages.start) stages.start();
        ShareHeapsBeyondTheCores();
        threads.reserve(jobs + 1);
        try {
            threads.emplace_back([this] { WriteInOrder(); });
            for (unsigned i = 0; i < jobs; ++i) threads.emplace_back([this] { Work(); });
        } catch (const std::system_error& error) {
            throw std::runtime_error("cannot start " + std::to_string(jobs) +
                                     " threads for the plug-in's work (--jobs): " + error.what());
        }
        return true;
    } catch (...) {
        // The threads already running end with nothing to do.
        std::unique_lock<std::mutex> lock(guard);
        readerSide = std::current_exception();
        stopping = true;
        halted = true;
        lock.unlock();
        toWorkers.notify_all();
        toWriter.notify_all();
        return false;
    }
}

void Pipeline::Close() {
    {
        const std::lock_guard<std::mutex> lock(guard);
        closed = true;
    }
    toWorkers.notify_all();
    toWriter.notify_all();
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    batches.clear();
    spareTexts.clear();
    spareCalls.clear();
    spareRendered.clear();
}

void Pipeline::Work() {
    // Each worker's decoder and call keep their buffers from one call to the next.
    const tDecoder decode = stages.makeDecoder();
    const tRunner run = stages.makeRunner();
    tTraceCall traced;
    tCallResult result;
    std::unique_lock<std::mutex> lock(guard);
    for (;;) {
        toWorkers.wait(lock, [&] { return taken < Queued() || closed || stopping; });
        if (stopping || taken == Queued()) return;
        // The queue keeps its batches in place while others join and leave it.
        tBatch& work = At(taken++);
        work.rendered = Take(spareRendered);
        lock.unlock();
        Render(work, decode, run, traced, result);
        lock.lock();
        // The reader's buffers go back to it as soon as they are read.
        GiveBack(spareTexts, work.texts);
        GiveBack(spareCalls, work.calls);
        work.done = true;
        if (&work == &batches.front()) toWriter.notify_one();
    }
}

// A fault of the reader's check stays the batch's fault unless an earlier call fails here.
void Pipeline::Render(tBatch& work, const tDecoder& decode, const tRunner& run, tTraceCall& traced,
                      tCallResult& result) const {
    try {
        std::vector<tRenderedCall>& rendered = work.rendered;
        if (rendered.size() < work.size) rendered.resize(work.size);
        for (std::size_t i = 0; i < work.size; ++i) {
            const int number = static_cast<int>(work.first + i + 1);
            if (jobs == 1) {
                run(work.calls[i], number, result);
            } else {
                decode(work.texts.View(work.first, i), traced);
                run(traced, number, result);
            }
            stages.render(result, rendered[i]);
            // A long call's result is not kept for the next call.
            if (rendered[i].pages.capacity() > kKeptBytes) result = tCallResult();
            work.renderedSize = i + 1;
        }
    } catch (...) {
        work.fault = std::current_exception();
    }
}

void Pipeline::WriteInOrder() {
    std::unique_lock<std::mutex> lock(guard);
    bool unflushed = false;
    for (;;) {
        if (stopping) return;
        if (!batches.empty() && batches.front().done) {
            tBatch& next = batches.front();
            lock.unlock();
            std::exception_ptr stop = next.fault;
            try {
                for (std::size_t i = 0; i < next.renderedSize; ++i) {
                    if (i + kPrefetchAhead < next.renderedSize) Prefetch(next.rendered[i + kPrefetchAhead]);
                    stages.write(std::move(next.rendered[i]));
                }
            } catch (...) {
                stop = std::current_exception();
            }
            unflushed = true;
            for (tRenderedCall& call : next.rendered) Trim(call);
            lock.lock();
            GiveBack(spareRendered, next.rendered);
            batches.pop_front();
            ++retired;
            toReader.notify_one();
            if (stop) return StopAt(stop, lock);
            continue;
        }
        if (closed && batches.empty()) return;
        // Whatever is ready is on its way to the reader of the output before this thread waits.
        if (unflushed) {
            unflushed = false;
            lock.unlock();
            try {
                if (stages.flush) stages.flush();
            } catch (...) {
                lock.lock();
                return StopAt(std::current_exception(), lock);
            }
            lock.lock();
            continue;
        }
        toWriter.wait(lock, [&] {
            return (!batches.empty() && batches.front().done) || (closed && batches.empty()) || stopping;
        });
    }
}

// Nothing after the fault is written: the workers take no more batches, and the reader reads no more.
void Pipeline::StopAt(std::exception_ptr stop, std::unique_lock<std::mutex>& lock) {
    fault = std::move(stop);
    stopping = true;
    halted = true;
    lock.unlock();
    toWorkers.notify_all();
    toReader.notify_all();
    if (stages.stopInput) stages.stopInput();
}

}  // namespace kivo::viewer
