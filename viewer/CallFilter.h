// Which calls the viewer shows: a filter that says yes or no to a call's result, and a sink that passes
// only the calls it accepts on to the next one. Calls keep their numbers from the trace.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// A range of call numbers, both ends included: "15", "100-200", "5000-".
struct tCallRange {
    int first = 1;
    std::optional<int> last;  // none: to the end of the trace
};

// A filter option's value that cannot be used, with the reason.
class FilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "15", "100-200" or "5000-"; throws FilterError for anything else.
tCallRange ParseCallRange(const std::string& text);

// A status as the status page shows it: a 32-bit number in decimal, without a sign before a positive one
// or zeros before its digits ("0", "-1017", "1003"); throws FilterError for anything else, which could
// match no call.
std::string ParseStatus(const std::string& text);

// A thread's number: decimal, 32 bits, without a sign or zeros before its digits; throws FilterError.
uint32_t ParseThread(const std::string& text);

// A duration with its unit, 250us, 5ms or 1.5s, to microseconds; a bare number is refused, since it could
// mean any unit. Throws FilterError.
uint64_t ParseSlowerThan(const std::string& text);

// A shell pattern over the whole name: '*' any run of characters, '?' one character, every other character
// only itself (a '*' or '?' in the name is matched by the wildcards like any other character).
bool MatchesGlob(const std::string& pattern, const std::string& name);

// The rule of --name and of the page's name box: a pattern without '*' or '?' matches any part of the name
// (as grep does); with them it must match the whole name (as the shell does).
bool MatchesName(const std::string& pattern, const std::string& name);

// The status a call returned as its pages show it (the status page, else the call list's status
// column); empty for a call without one.
const std::string& StatusText(const tCallResult& call);

// What --find searches of a buffer's listing: the ASCII columns of its lines run together, so that a text
// that crosses from one line of 16 bytes to the next is found, and of a line without that column (an array
// the plug-in lists one element a line) the text after its offset, on a line of its own.
std::string BufferText(const tBufferListing& buffer);

struct tCallFilter {
    bool errors = false;                  // only the calls shown as failing
    std::vector<std::string> names;       // any of these patterns
    std::vector<tCallRange> ranges;       // any of these ranges
    std::optional<std::string> status;    // this status text
    std::optional<std::string> find;      // occurs in the description, a parameter value, the status description
                                          // or a buffer's text (BufferText)
    std::vector<uint32_t> threads;        // made on any of these threads
    std::optional<uint64_t> slowerThan;   // took longer than so many microseconds
    bool ignoreCase = false;              // names and find match whatever the letters' case (FoldCase)

    bool Active() const {
        return errors || !names.empty() || !ranges.empty() || status || find || !threads.empty() || slowerThan;
    }
    // All the given conditions hold.
    bool Accepts(const tCallResult& call) const;
};

// The filters as the command line gives them ("--errors --name 'acqGet*'"), for a page to say how it was
// made; empty when none is set.
std::string DescribeFilters(const tCallFilter& filter);

// Hands the calls that the filter accepts to the next renderer; the others are neither rendered nor written.
class FilteringRenderer : public Renderer {
public:
    FilteringRenderer(tCallFilter filter, Renderer& next) : filter(std::move(filter)), next(next) {}

    // On any thread: a call that the filter leaves out is not rendered at all.
    void Render(const tCallResult& call, tRenderedCall& into) const override;
    // The status and the text a call is filtered by are read from its pages.
    bool ReadsPages() const override { return next.ReadsPages() || filter.status || filter.find; }
    void Begin(Output& out) override { next.Begin(out); }
    void Session(const tTraceSession& session) override { next.Session(session); }
    void Write(tRenderedCall&& call, Output& out) override;
    void End(Output& out, bool complete) override { next.End(out, complete); }

    std::size_t Seen() const { return seen; }
    std::size_t Passed() const { return passed; }

private:
    tCallFilter filter;
    Renderer& next;
    std::size_t seen = 0;
    std::size_t passed = 0;
};

}  // namespace kivo::viewer
