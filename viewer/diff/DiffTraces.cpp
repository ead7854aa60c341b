// kivo-view diff GOOD BAD: each run read through the plug-in on the pool, keeping a key's hash of each call
// shown; the two lists aligned; then the calls of the hunks and their context read again to show them.
#include "viewer/diff/DiffTraces.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "host/CKivoUtility.h"
#include "viewer/ConsoleText.h"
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

void InstallStatusTable(const tStatusTable& table) {
    CQOKivoLocalization::ClearStatusDescriptors();
    for (const auto& [status, description] : table) {
        CQOKivoLocalization::SetStatusDescriptor(status, Utf8ToAnsi(description));
    }
}

// The host has one status table for the process, and the plug-in reads it for every call: the two runs go
// through the plug-in side by side only when their tables are the same; else the bad run waits for the good
// one to end, and then puts its own table in. Alone (one job), each run puts its table in as it comes.
class StatusTables {
public:
    explicit StatusTables(bool sideBySide) : sideBySide(sideBySide) {}

    // On the run's reader thread, before its first call goes through the plug-in (a trace without a table
    // has an empty one). False: the other run has stopped at a fault, so this one need not go on.
    bool Arrive(int side, tStatusTable table) {
        if (!sideBySide) {
            InstallStatusTable(table);
            return true;
        }
        std::unique_lock<std::mutex> lock(guard);
        tables[side] = std::move(table);
        changed.notify_all();
        const int other = 1 - side;
        changed.wait(lock, [&] { return tables[other].has_value() || ended[other]; });
        if (!decided) {
            decided = true;
            shared = tables[0] && tables[1] && Sorted(*tables[0]) == Sorted(*tables[1]);
            if (shared) InstallStatusTable(*tables[side]);
        }
        if (shared) return true;
        if (side == 0) {
            InstallStatusTable(*tables[0]);
            return true;
        }
        changed.wait(lock, [&] { return ended[0]; });
        if (failed[0]) return false;
        InstallStatusTable(*tables[1]);
        return true;
    }

    // The run has read its whole trace, or stopped at a fault.
    void End(int side, bool fault) {
        const std::lock_guard<std::mutex> lock(guard);
        ended[side] = true;
        failed[side] = fault;
        changed.notify_all();
    }

private:
    static tStatusTable Sorted(tStatusTable table) {
        std::sort(table.begin(), table.end());
        return table;
    }

    const bool sideBySide;
    std::mutex guard;
    std::condition_variable changed;
    std::optional<tStatusTable> tables[2];
    bool ended[2] = {false, false};
    bool failed[2] = {false, false};
    bool decided = false;
    bool shared = false;
};

// The first reading: each call through the plug-in with its handles left out, on the pool, and the hash of
// its key kept for each call that the filters let through.
void ReadKeys(const tPluginEntries& entries, tRun& run, int side, const tCallFilter& filter, unsigned jobs,
              StatusTables& tables) {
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
    stages.makeDecoder = [] {
        auto state = std::make_shared<DecodeState>();
        return tDecoder([state](const tCallView& text, tTraceCall& into) {
            DecodeCall(text, into, *state);
            LeaveOutHandles(into);
        });
    };
    stages.makeRunner = [&entries] {
        auto records = std::make_shared<tCallRecords>();
        return tRunner([&entries, records](const tTraceCall& traced, int number, tCallResult& into) {
            RunCall(entries, traced, number, into, *records);
        });
    };
    stages.render = [&filter](const tCallResult& result, tRenderedCall& into) {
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
    tTraceHandler handler;
    bool arrived = false;
    handler.statusDescriptions = [&](tStatusTable&& table) {
        arrived = true;
        return tables.Arrive(side, std::move(table));
    };
    handler.call = [&](tCallText&& text) {
        if (!arrived && !(arrived = true, tables.Arrive(side, {}))) return false;
        return pipeline.Add(std::move(text));
    };
    pipeline.Read(input, handler);
}

// The second reading: only the calls wanted (in order) decoded and kept, with the run's status table; the
// reading stops after the last of them.
struct tWantedCalls {
    tStatusTable table;
    std::vector<std::pair<int, tTraceCall>> calls;
};

void ReadWanted(tRun& run, const std::vector<int>& wanted, tWantedCalls& into) {
    if (wanted.empty()) return;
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
    std::size_t next = 0;
    tTraceHandler handler;
    handler.statusDescriptions = [&into](tStatusTable&& table) {
        into.table = std::move(table);
        return true;
    };
    handler.call = [&](tCallText&& text) {
        const int number = static_cast<int>(text.index + 1);
        if (number != wanted[next]) return true;
        into.calls.emplace_back(number, tTraceCall());
        DecodeCall(text, into.calls.back().second, state);
        while (next < wanted.size() && wanted[next] <= number) ++next;
        return next < wanted.size();
    };
    ReadTrace(input, handler);
}

// The wanted calls of one run through the plug-in, with their handles and without, under its status table.
void RunWanted(const tPluginEntries& entries, tRun& run, tWantedCalls& wanted) {
    InstallStatusTable(wanted.table);
    tCallRecords records;
    for (auto& [number, traced] : wanted.calls) {
        tDiffCall call;
        RunCall(entries, traced, number, call.shown, records);
        LeaveOutHandles(traced);
        RunCall(entries, traced, number, call.compared, records);
        run.shown.emplace(number, std::move(call));
    }
    wanted.calls.clear();
}

// Runs work(side) for both runs, side by side on two threads or one after the other; a fault is that of
// the good run first, then the bad one, each named by its file.
void ForBothRuns(bool sideBySide, tRun (&runs)[2], const std::function<void(int side)>& work) {
    std::exception_ptr faults[2];
    const auto guarded = [&](int side) {
        try {
            work(side);
        } catch (const TraceError& error) {
            faults[side] = std::make_exception_ptr(tRunFault{runs[side].name + ": " + error.what()});
        } catch (...) {
            faults[side] = std::current_exception();
        }
    };
    if (sideBySide) {
        std::thread bad(guarded, 1);
        guarded(0);
        bad.join();
    } else {
        guarded(0);
        if (!faults[0]) guarded(1);
    }
    for (const std::exception_ptr& fault : faults) {
        if (fault) std::rethrow_exception(fault);
    }
}

}  // namespace

int DiffTraces(const tOptions& request) {
    const auto fail = [](const std::string& message) { PrintMessage(message); };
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
        // With more than one job the two runs are read side by side, each with half of the jobs: each reader
        // is one thread, and the plug-in's work of a run takes fewer threads than the cores. So by default
        // the two take the cores between them, where viewing one run leaves some to its reader and writer.
        const unsigned jobs = request.jobs == 0 ? Cores() : request.jobs;
        const bool sideBySide = jobs > 1;
        MakeFirstCall(entries);
        StatusTables tables(sideBySide);
        ForBothRuns(sideBySide, runs, [&](int side) {
            try {
                ReadKeys(entries, runs[side], side, request.filter, sideBySide ? std::max(1u, jobs / 2) : jobs,
                         tables);
            } catch (...) {
                tables.End(side, true);
                throw;
            }
            tables.End(side, false);
        });
        // Asked while the plug-in, which holds the database it bound, is still loaded, as the viewer does.
        if (runs[0].read + runs[1].read > 0) {
            const std::string warning = DatabaseWarning(request.attributes);
            if (!warning.empty()) fail(warning);
        }
        const std::vector<tHunk> hunks = AlignCalls(runs[0].keys, runs[1].keys);

        tRowSource source;
        source.goodSize = runs[0].keys.size();
        source.badSize = runs[1].keys.size();
        source.numberOf = [&runs](int side, std::size_t index) { return runs[side].Number(index); };
        source.callOf = [&runs](int side, int number) { return &runs[side].shown.at(number); };
        std::vector<int> wanted[2];
        RowNumbers(hunks, source, wanted[0], wanted[1]);
        tWantedCalls calls[2];
        ForBothRuns(sideBySide, runs, [&](int side) { ReadWanted(runs[side], wanted[side], calls[side]); });
        for (int side = 0; side < 2; ++side) RunWanted(entries, runs[side], calls[side]);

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
