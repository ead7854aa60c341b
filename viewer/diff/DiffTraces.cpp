// kivo-view diff GOOD BAD: each run read through the plug-in on the pool, keeping a key's hash of each call
// shown; the two lists aligned; then the calls of the hunks and their context read again to show them.
#include "viewer/diff/DiffTraces.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "host/CKivoUtility.h"
#include "viewer/FileNames.h"
#include "viewer/Utf8.h"
#include "viewer/diff/CallAlignment.h"
#include "viewer/diff/CallKey.h"
#include "viewer/diff/DiffReport.h"
#include "viewer/input/CallDecoder.h"
#include "viewer/input/FileInput.h"
#include "viewer/load/DatabasePreload.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/output/Renderers.h"
#include "viewer/run/CallDriver.h"
#include "viewer/run/Pipeline.h"

namespace kivo::viewer {
namespace {

struct tFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using tFile = std::unique_ptr<std::FILE, tFileCloser>;

// A trace that cannot be read or used: the message names the file.
struct tRunFault {
    std::string message;
};

// One run: its file, and what is kept of its calls while the runs are aligned.
struct tRun {
    std::string path;  // "-": standard input
    std::string name;  // in messages and in the report
    tFile opened;
    std::FILE* file = nullptr;
    // Standard input cannot be read twice: what the first reading takes of it is kept in a file of its own.
    tFile copy;
    std::vector<uint64_t> keys;   // of the calls that the filters let through, in order
    std::vector<int> numbers;     // their numbers, where the filters leave calls out
    bool numbered = false;
    std::size_t read = 0;         // calls read
    std::map<int, tDiffCall> shown;  // the calls of the hunks and their context

    int Number(std::size_t index) const { return numbered ? numbers[index] : static_cast<int>(index + 1); }
};

void OpenRun(tRun& run) {
    if (run.path == "-") {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        run.file = stdin;
        run.copy.reset(std::tmpfile());
        if (!run.copy) throw tRunFault{run.name + ": cannot keep a copy to read twice: " + std::strerror(errno)};
        return;
    }
    run.opened.reset(OpenFile(run.path, "rb"));
    if (!run.opened) throw tRunFault{run.name + ": cannot open: " + std::strerror(errno)};
    run.file = run.opened.get();
}

// The host's status table is the run's own while its calls go through the plug-in.
tTraceHandler StatusTable() {
    tTraceHandler handler;
    handler.statusDescriptions = [](tStatusTable&& table) {
        CQOKivoLocalization::ClearStatusDescriptors();
        for (const auto& [status, description] : table) {
            CQOKivoLocalization::SetStatusDescriptor(status, Utf8ToAnsi(description));
        }
        return true;
    };
    return handler;
}

// The first reading: each call through the plug-in with its handles left out, on the pool, and the hash of
// its key kept for each call that the filters let through.
void ReadKeys(const tPluginEntries& entries, tRun& run, const tCallFilter& filter, unsigned jobs) {
    CQOKivoLocalization::ClearStatusDescriptors();
    FileInput source(run.file);
    std::FILE* copy = run.copy.get();
    const tTraceInput input = [&](char* buffer, std::size_t size) {
        const std::size_t got = source.Read(buffer, size);
        if (copy != nullptr && got != 0 && got != kInputStopped && std::fwrite(buffer, 1, got, copy) != got) {
            throw TraceError("cannot keep a copy to read twice: " + std::string(std::strerror(errno)));
        }
        return got;
    };
    run.numbered = filter.Active();
    tPipelineStages stages;
    stages.start = [&entries] { MakeFirstCall(entries); };
    stages.makeDecoder = [] {
        auto state = std::make_shared<DecodeState>();
        return tDecoder([state](const tCallText& text, tTraceCall& into) {
            DecodeCall(text, into, *state);
            LeaveOutHandles(into);
        });
    };
    stages.render = [&](const tTraceCall& traced, int number, tRenderedCall& into) {
        const tCallResult result = RunCall(entries, traced, number);
        into.shown = filter.Accepts(result);
        if (!into.shown) return;
        const uint64_t key = CallKey(result);
        into.list.assign(reinterpret_cast<const char*>(&key), sizeof key);
    };
    stages.write = [&](tRenderedCall&& call) {
        ++run.read;
        if (!call.shown) return;
        uint64_t key;
        std::memcpy(&key, call.list.data(), sizeof key);
        run.keys.push_back(key);
        if (run.numbered) run.numbers.push_back(static_cast<int>(run.read));
    };
    stages.end = [](bool) {};
    stages.stopInput = [&source] { source.Stop(); };
    Pipeline pipeline(std::move(stages), jobs);
    tTraceHandler handler = StatusTable();
    handler.call = [&pipeline](tCallText&& text) { return pipeline.Add(std::move(text)); };
    const tTraceInput reading = [&](char* buffer, std::size_t size) {
        return pipeline.Submit() ? input(buffer, size) : kInputStopped;
    };
    std::exception_ptr readerFault;
    try {
        ReadTrace(reading, handler);
    } catch (...) {
        readerFault = std::current_exception();
    }
    pipeline.Finish(readerFault);
}

// The second reading: only the calls wanted (in order) through the plug-in, with their handles and without,
// on this thread; the reading stops after the last of them.
void ReadShown(const tPluginEntries& entries, tRun& run, const std::vector<int>& wanted) {
    if (wanted.empty()) return;
    CQOKivoLocalization::ClearStatusDescriptors();
    std::FILE* file = run.copy.get();
    if (file != nullptr) {
        if (std::fflush(file) != 0) throw TraceError("cannot keep a copy to read twice: " + std::string(std::strerror(errno)));
        std::rewind(file);
    } else {
        run.opened.reset(OpenFile(run.path, "rb"));
        if (!run.opened) throw tRunFault{run.name + ": cannot open again: " + std::strerror(errno)};
        file = run.opened.get();
    }
    FileInput source(file);
    const tTraceInput input = [&source](char* buffer, std::size_t size) { return source.Read(buffer, size); };
    DecodeState state;
    tTraceCall traced;
    std::size_t next = 0;
    tTraceHandler handler = StatusTable();
    handler.call = [&](tCallText&& text) {
        const int number = static_cast<int>(text.index + 1);
        if (number != wanted[next]) return true;
        DecodeCall(text, traced, state);
        tDiffCall call;
        call.shown = RunCall(entries, traced, number);
        LeaveOutHandles(traced);
        call.compared = RunCall(entries, traced, number);
        run.shown.emplace(number, std::move(call));
        while (next < wanted.size() && wanted[next] <= number) ++next;
        return next < wanted.size();
    };
    ReadTrace(input, handler);
}

}  // namespace

int DiffTraces(const tOptions& request) {
    const auto fail = [](const std::string& message) { std::fprintf(stderr, "kivo-view: %s\n", message.c_str()); };
    tRun runs[2];
    runs[0].path = request.trace;
    runs[1].path = request.otherTrace;
    try {
        for (tRun& run : runs) {
            run.name = run.path == "-" ? "standard input" : run.path;
            OpenRun(run);
        }
        const DatabasePreload database(request.database);
        const Plugin plugin(request.plugin);
        const tPluginEntries& entries = plugin.Entries();
        const unsigned jobs = request.jobs == 0 ? DefaultJobs() : request.jobs;
        for (tRun& run : runs) {
            try {
                ReadKeys(entries, run, request.filter, jobs);
            } catch (const TraceError& error) {
                throw tRunFault{run.name + ": " + error.what()};
            }
        }
        const std::vector<tHunk> hunks = AlignCalls(runs[0].keys, runs[1].keys);

        tRowSource source;
        source.goodSize = runs[0].keys.size();
        source.badSize = runs[1].keys.size();
        source.numberOf = [&runs](int side, std::size_t index) { return runs[side].Number(index); };
        source.callOf = [&runs](int side, int number) { return &runs[side].shown.at(number); };
        std::vector<int> wanted[2];
        RowNumbers(hunks, source, wanted[0], wanted[1]);
        for (int side = 0; side < 2; ++side) {
            try {
                ReadShown(entries, runs[side], wanted[side]);
            } catch (const TraceError& error) {
                throw tRunFault{runs[side].name + ": " + error.what()};
            }
        }

        tDiffReport report;
        report.goodName = runs[0].name;
        report.badName = runs[1].name;
        report.goodCalls = runs[0].keys.size();
        report.badCalls = runs[1].keys.size();
        report.same = hunks.empty();
        if (!hunks.empty()) {
            const tHunk& first = hunks.front();
            report.firstGood = first.goodFirst < source.goodSize ? runs[0].Number(first.goodFirst) : 0;
            report.firstBad = first.badFirst < source.badSize ? runs[1].Number(first.badFirst) : 0;
        }
        report.hunks = MakeHunks(hunks, source);
        const std::string text = request.format == "json"   ? DiffJson(report)
                                 : request.format == "html" ? DiffPage(report)
                                                            : DiffText(report);
        Output out(stdout);
        out.Write(text);
        out.Flush();
        if (request.timings) {
            std::fprintf(stderr, "kivo-view: diff of %zu and %zu calls, %zu hunks\n", runs[0].read, runs[1].read,
                         hunks.size());
        }
        return report.same ? 0 : kDiffDifferent;
    } catch (const tRunFault& fault) {
        fail(fault.message);
    } catch (const PluginError& error) {
        fail(error.what());
    } catch (const DatabaseError& error) {
        fail(error.what());
    } catch (const WriteError& error) {
        fail(error.what());
    } catch (const std::bad_alloc&) {
        fail("out of memory");
    } catch (const std::exception& error) {
        fail(error.what());
    }
    return kDiffTrouble;
}

}  // namespace kivo::viewer
