// A session in numbers, as a tracer's summary gives them: the calls and the failing calls, per function
// and per status.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// What a summary that covers only a part of the trace says after its counts, in the text and on the page.
constexpr const char kStoppedNote[] = "(the trace stopped at a fault after these calls: the rest was not read)";

// What the summary counts of one call.
struct tSummaryEntry {
    std::string name;
    bool error = false;
    std::string status;       // as the pages show it; empty for a call without one
    std::string description;  // the plug-in's description of the status
    std::optional<uint64_t> duration;  // microseconds
    std::optional<uint32_t> thread;
};

// The order of the summary's tables: as the calls came (each row at its first call), or by a count, the
// largest first, or by name. Rows that the order does not tell apart stay in the order they came.
enum class tSummarySort { kAsCalled, kCalls, kTime, kFailures, kName };

// "calls", "time", "failures" or "name"; none for anything else.
std::optional<tSummarySort> ParseSummarySort(const std::string& text);

tSummaryEntry SummaryEntry(const tCallResult& call);
// The same into an entry whose buffers are reused.
void SummaryEntry(const tCallResult& call, tSummaryEntry& into);

class Summary {
public:
    // The time of a row's calls, in microseconds; a call that the trace gives no duration counts as none.
    struct tTime {
        uint64_t total = 0;
        uint64_t max = 0;
    };
    struct tFunction {
        std::string name;
        std::size_t calls = 0;
        std::size_t failures = 0;
        tTime time;
    };
    struct tStatus {
        std::string status;       // the status text, as the pages show it
        std::string description;  // the plug-in's description of it, from the first call that returned it
        std::size_t count = 0;
        std::size_t failures = 0;
        tTime time;
    };
    struct tThread {
        uint32_t thread = 0;
        std::size_t calls = 0;
        std::size_t failures = 0;
        tTime time;
    };

    // sort: the order of the tables; by default by time when the calls have durations, else as they came.
    explicit Summary(std::optional<tSummarySort> sort = std::nullopt) : sort(sort) {}

    void Add(const tSummaryEntry& call);
    void Add(const tCallResult& call) { Add(SummaryEntry(call)); }

    std::size_t Calls() const { return calls; }
    std::size_t Failures() const { return failures; }
    // In the order of each one's first call.
    const std::vector<tFunction>& Functions() const { return functions; }
    const std::vector<tStatus>& Statuses() const { return statuses; }
    const std::vector<tThread>& Threads() const { return threads; }
    bool Timed() const { return timed; }  // some call has a duration
    uint64_t TotalTime() const { return time.total; }

    // Two tables, the way a tracer's summary of a run reads; with the calls' durations, the share of the
    // time, its total, average and maximum on each row, and a third table per thread when the trace names
    // them.
    std::string Text() const;
    // {"calls": N, "failures": N, "functions": [...], "statuses": [...]}: one function or status a line
    // at the given indent (in spaces), or all on one line (compact, for a page's data).
    std::string Json(int indent, bool compact) const;

private:
    tSummarySort Order() const { return sort ? *sort : timed ? tSummarySort::kTime : tSummarySort::kAsCalled; }
    template <typename Row>
    std::vector<const Row*> Sorted(const std::vector<Row>& rows) const;

    std::optional<tSummarySort> sort;
    std::size_t calls = 0;
    std::size_t failures = 0;
    bool timed = false;
    tTime time;
    std::vector<tThread> threads;
    std::unordered_map<uint32_t, std::size_t> threadIndex;
    std::vector<tFunction> functions;
    std::unordered_map<std::string, std::size_t> functionIndex;
    std::vector<tStatus> statuses;
    std::unordered_map<std::string, std::size_t> statusIndex;
};

}  // namespace kivo::viewer
