// A session in numbers, as a tracer's summary gives them: the calls and the failing calls, per function
// and per status.
#pragma once

#include <cstddef>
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
};

tSummaryEntry SummaryEntry(const tCallResult& call);
// The same into an entry whose buffers are reused.
void SummaryEntry(const tCallResult& call, tSummaryEntry& into);

class Summary {
public:
    struct tFunction {
        std::string name;
        std::size_t calls = 0;
        std::size_t failures = 0;
    };
    struct tStatus {
        std::string status;       // the status text, as the pages show it
        std::string description;  // the plug-in's description of it, from the first call that returned it
        std::size_t count = 0;
    };

    void Add(const tSummaryEntry& call);
    void Add(const tCallResult& call) { Add(SummaryEntry(call)); }

    std::size_t Calls() const { return calls; }
    std::size_t Failures() const { return failures; }
    // In the order of each one's first call.
    const std::vector<tFunction>& Functions() const { return functions; }
    const std::vector<tStatus>& Statuses() const { return statuses; }

    // Two tables, the way a tracer's summary of a run reads.
    std::string Text() const;
    // {"calls": N, "failures": N, "functions": [...], "statuses": [...]}: one function or status a line
    // at the given indent (in spaces), or all on one line (compact, for a page's data).
    std::string Json(int indent, bool compact) const;

private:
    std::size_t calls = 0;
    std::size_t failures = 0;
    std::vector<tFunction> functions;
    std::unordered_map<std::string, std::size_t> functionIndex;
    std::vector<tStatus> statuses;
    std::unordered_map<std::string, std::size_t> statusIndex;
};

}  // namespace kivo::viewer
