// The viewer's pool of threads without the plug-in: the calls written in the trace's order for any number of
// jobs, the first fault in that order reported with nothing written after it, and no wait that never ends
// when the output or the queue fails.
#include "viewer/run/Pipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using kivo::viewer::Pipeline;
using kivo::viewer::tCallResult;
using kivo::viewer::tCallText;
using kivo::viewer::tCallView;
using kivo::viewer::tDecoder;
using kivo::viewer::tRunner;
using kivo::viewer::tPipelineStages;
using kivo::viewer::tRenderedCall;
using kivo::viewer::tTraceCall;
using kivo::viewer::TraceError;
using kivo::viewer::WriteError;

constexpr std::size_t kNone = 0;  // call numbers count from 1

struct tCase {
    const char* what;
    unsigned jobs;
    std::size_t calls;
    // Where something fails, by call number (kNone: nothing), or for the queue by batch (from 1; the reader
    // hands on a batch every 100 calls).
    std::size_t decodeFails;
    std::size_t renderFails;
    std::size_t readerFails;  // the reader ends at this call with a fault of the trace
    std::size_t writeFails;
    std::size_t queueFails;
    bool endFails;
    bool slowWriter;
    // What the session must show.
    std::size_t written;
    const char* fault;  // empty: none
    bool complete;      // what the end of the output is told
    bool readerStopsEarly;
};

// clang-format off
const tCase kCases[] = {
    // what                                      jobs  calls  decode render reader write  queue  end    slow   written fault             complete early
    {"trace order, 1 job",                          1,  3000, kNone, kNone, kNone, kNone, kNone, false, false, 3000, "",                true,  false},
    {"trace order, 2 jobs",                         2,  3000, kNone, kNone, kNone, kNone, kNone, false, false, 3000, "",                true,  false},
    {"trace order, 3 jobs",                         3,  3000, kNone, kNone, kNone, kNone, kNone, false, false, 3000, "",                true,  false},
    {"trace order, 8 jobs",                         8,  3000, kNone, kNone, kNone, kNone, kNone, false, false, 3000, "",                true,  false},
    {"trace order, 64 jobs",                       64,  3000, kNone, kNone, kNone, kNone, kNone, false, false, 3000, "",                true,  false},
    {"no calls",                                    8,     0, kNone, kNone, kNone, kNone, kNone, false, false,    0, "",                true,  false},
    {"a slow writer holds the reader back",         8,  2000, kNone, kNone, kNone, kNone, kNone, false, true,  2000, "",                true,  false},
    // The first fault in the trace's order wins, whichever thread finds it first.
    {"a check fails, 1 job",                        1,  3000,   300,  2000, kNone, kNone, kNone, false, false,  299, "decode 300",      false, true},
    {"a render fails, 1 job",                       1,  3000,  2000,   300, kNone, kNone, kNone, false, false,  299, "render 300",      false, true},
    {"a check fails before a render",               8,  3000,   300,  2000, kNone, kNone, kNone, false, false,  299, "decode 300",      false, false},
    {"a render fails before a check",               8,  3000,  2000,   300, kNone, kNone, kNone, false, false,  299, "render 300",      false, false},
    {"in one batch, the earlier call",              8,  3000,   302,   301, kNone, kNone, kNone, false, false,  300, "render 301",      false, false},
    {"a call's fault before the reader's",          8,  3000, kNone,    40,   900, kNone, kNone, false, false,   39, "render 40",       false, false},
    {"the reader's fault after its calls",          8,  3000, kNone, kNone,   900, kNone, kNone, false, false,  899, "read 900",        false, false},
    // A closed output: the calls before it, and the reader stops.
    {"a closed output, 1 job",                      1, 100000, kNone, kNone, kNone,   10, kNone, false, false,    9, "closed",          false, true},
    {"a closed output, 8 jobs",                     8, 100000, kNone, kNone, kNone,   10, kNone, false, false,    9, "closed",          false, true},
    {"ending the output fails after the fault",     8,  3000, kNone, kNone, kNone,    10, kNone, true,  false,    9, "closed",          false, false},
    {"ending the output fails",                     8,  3000, kNone, kNone, kNone, kNone, kNone, true,  false, 3000, "std::bad_alloc",  true,  false},
    // A batch that cannot be queued: those before it are written, and nothing waits for it.
    {"the queue fails, 1 job",                      1,  3000, kNone, kNone, kNone, kNone,     3, false, false,  200, "std::bad_alloc",  false, true},
    {"the queue fails, 8 jobs",                     8,  3000, kNone, kNone, kNone, kNone,     3, false, false,  200, "std::bad_alloc",  false, true},
    {"the queue fails after a call's fault",        8,  3000, kNone,   100, kNone, kNone,     2, false, false,   99, "render 100",      false, true},
};
// clang-format on

struct tOutcome {
    std::vector<std::string> written;
    std::string fault;
    std::vector<bool> ends;        // what each end was told: complete or not
    std::size_t added = 0;         // calls the reader handed on
    std::size_t mostUnwritten = 0;  // calls handed on and not yet written, at most
};

tOutcome Run(const tCase& test) {
    tOutcome outcome;
    std::atomic<std::size_t> writtenCount{0};
    std::size_t batches = 0;
    tPipelineStages stages;
    stages.makeDecoder = [&] {
        return tDecoder([&](const tCallView& text, tTraceCall& call) {
            if (text.index + 1 == test.decodeFails) throw TraceError("decode " + std::to_string(text.index + 1));
            call.name = text.json;
        });
    };
    // The call's own text, from its slot in a batch that may have held other calls before.
    stages.makeRunner = [] {
        return tRunner([](const tTraceCall& call, int number, tCallResult& into) {
            into.number = number;
            into.name = call.name;
        });
    };
    stages.render = [&](const tCallResult& call, tRenderedCall& into) {
        if (static_cast<std::size_t>(call.number) == test.renderFails) throw std::runtime_error("render " + call.name);
        into.list = call.name;
    };
    stages.write = [&](tRenderedCall&& call) {
        if (outcome.written.size() + 1 == test.writeFails) throw WriteError("closed");
        if (test.slowWriter) std::this_thread::sleep_for(std::chrono::microseconds(500));
        outcome.written.push_back(std::move(call.list));
        ++writtenCount;
    };
    stages.end = [&](bool complete) {
        outcome.ends.push_back(complete);
        if (test.endFails) throw std::bad_alloc();
    };
    stages.queueing = [&] {
        if (++batches == test.queueFails) throw std::bad_alloc();
    };

    std::exception_ptr readerFault;
    {
        Pipeline pipeline(stages, test.jobs);
        for (std::size_t i = 0; i < test.calls; ++i) {
            // The reader hands on what it has read before it reads more, here every 100 calls.
            if (i % 100 == 0 && !pipeline.Submit()) break;
            if (i + 1 == test.readerFails) {
                readerFault = std::make_exception_ptr(TraceError("read " + std::to_string(i + 1)));
                break;
            }
            tCallText text;
            text.index = i;
            text.json = std::to_string(i + 1);
            ++outcome.added;
            outcome.mostUnwritten = std::max(outcome.mostUnwritten, outcome.added - writtenCount);
            if (!pipeline.Add(std::move(text))) break;
        }
        try {
            pipeline.Finish(readerFault);
        } catch (const std::exception& error) {
            outcome.fault = error.what();
        }
    }
    return outcome;
}

// A session that never ends fails the test instead of holding it up.
tOutcome RunWithin(const tCase& test, std::chrono::seconds limit) {
    auto done = std::make_shared<std::promise<tOutcome>>();
    std::future<tOutcome> outcome = done->get_future();
    std::thread([done, test] { done->set_value(Run(test)); }).detach();
    if (outcome.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "FAILED: \"%s\" did not end within %lld s\n", test.what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::abort();
    }
    return outcome.get();
}

TEST(Pipeline, WritesInTraceOrderUpToTheFirstFault) {
    for (const tCase& test : kCases) {
        SCOPED_TRACE(test.what);
        const tOutcome outcome = RunWithin(test, std::chrono::seconds(20));
        ASSERT_EQ(outcome.written.size(), test.written);
        for (std::size_t i = 0; i < outcome.written.size(); ++i) {
            ASSERT_EQ(outcome.written[i], std::to_string(i + 1)) << "written out of the trace's order";
        }
        EXPECT_EQ(outcome.fault, test.fault);
        EXPECT_EQ(outcome.ends, std::vector<bool>{test.complete}) << "the output is ended once";
        if (test.readerStopsEarly) {
            EXPECT_LT(outcome.added, test.calls) << "the reader went on after the fault";
        }
        // Memory: no more calls wait than a few batches for each core.
        const std::size_t cores = std::min<std::size_t>(test.jobs, kivo::viewer::Cores());
        EXPECT_LE(outcome.mostUnwritten, (2 * cores + 4) * Pipeline::kBatchCalls);
    }
}

// A pool that cannot start (the first call object, or the threads) hands on nothing: the reader stops, and the
// fault is reported once the output is ended.
TEST(Pipeline, StopsWhenItCannotStart) {
    std::vector<bool> ends;
    std::size_t written = 0;
    tPipelineStages stages;
    stages.start = [] { throw std::runtime_error("cannot start"); };
    stages.makeDecoder = [] { return tDecoder([](const tCallView&, tTraceCall&) {}); };
    stages.makeRunner = [] { return tRunner([](const tTraceCall&, int, tCallResult&) {}); };
    stages.render = [](const tCallResult&, tRenderedCall&) {};
    stages.write = [&written](tRenderedCall&&) { ++written; };
    stages.end = [&ends](bool complete) { ends.push_back(complete); };
    Pipeline pipeline(stages, 4);
    tCallText text;
    EXPECT_TRUE(pipeline.Add(std::move(text))) << "nothing is started before the first batch is handed on";
    EXPECT_FALSE(pipeline.Submit());
    EXPECT_FALSE(pipeline.Add(tCallText())) << "the reader reads on";
    try {
        pipeline.Finish(nullptr);
        ADD_FAILURE() << "no fault";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cannot start");
    }
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(ends, std::vector<bool>{false});
}

// A session stopped at a fault ends the reader's wait for more of the trace; a session that ends well
// leaves the input alone.
TEST(Pipeline, StopsTheInputAtAFault) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "the output fails" : "no fault");
        std::atomic<int> stops{0};
        tPipelineStages stages;
        stages.makeDecoder = [] { return tDecoder([](const tCallView&, tTraceCall&) {}); };
        stages.makeRunner = [] { return tRunner([](const tTraceCall&, int, tCallResult&) {}); };
    stages.render = [](const tCallResult&, tRenderedCall&) {};
        stages.write = [fails](tRenderedCall&&) {
            if (fails) throw WriteError("closed");
        };
        stages.end = [](bool) {};
        stages.stopInput = [&stops] { ++stops; };
        Pipeline pipeline(stages, 4);
        tCallText text;
        EXPECT_TRUE(pipeline.Add(std::move(text)));
        EXPECT_TRUE(pipeline.Submit());
        if (fails) {
            // The writer stops the input on its own thread, while the reader would wait for the trace.
            for (int i = 0; i < 6000 && stops == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(stops, 1);
            EXPECT_FALSE(pipeline.Submit()) << "the reader reads on after the fault";
            EXPECT_THROW(pipeline.Finish(nullptr), WriteError);
        } else {
            pipeline.Finish(nullptr);
            EXPECT_EQ(stops, 0);
        }
    }
}

}  // namespace
