// The summary of a session: counts per function and per status, as text and as JSON.
#include "viewer/output/Summary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "viewer/CallFilter.h"
#include "viewer/output/TextForms.h"
#include "viewer/output/TimeForms.h"

namespace kivo::viewer {
namespace {

// Width is counted in bytes here, in characters in AppendLeft. "42" at width 7 gets five blanks
// before it; a text wider than its column is written whole and pushes the rest of the row to the
// right.
void AppendRight(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

// Pads by characters, not bytes: a two-byte UTF-8 letter takes one column, so the blanks after it
// still line up.
void AppendLeft(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    const std::size_t shown = DisplayWidth(text);
    if (shown < width) out.append(width - shown, ' ');
}

constexpr std::size_t kCountWidth = 7;
constexpr std::size_t kTimeWidth = 10;  // "999.999 ms"

// A call without a duration changes neither the total nor the maximum.
void Count(Summary::tTime& time, const std::optional<uint64_t>& duration) {
    if (!duration) return;
    // A sum beyond 64 bits of microseconds (half a million years) stays at the largest.
    time.total = *duration > UINT64_MAX - time.total ? UINT64_MAX : time.total + *duration;
    time.max = std::max(time.max, *duration);
}

// A percentage with two decimals: 1 of 3 gives "33.33". A whole of zero, as when each duration is
// 0, gives "0.00" instead of a division by zero. A row's total never exceeds the session's, so the
// longest result is "100.00", which fits the buffer and the column.
std::string Share(uint64_t part, uint64_t whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole));
    return text;
}

// The share, total, average and maximum of a row's time, each column followed by two blanks.
void AppendTimes(std::string& out, const Summary::tTime& time, std::size_t calls, uint64_t whole) {
    AppendRight(out, Share(time.total, whole), kCountWidth);
    out += "  ";
    AppendRight(out, FormatDuration(time.total), kTimeWidth);
    out += "  ";
    // Divides by all the row's calls, with or without a duration: 10, 20 and none average to 10.
    AppendRight(out, FormatDuration(calls == 0 ? 0 : time.total / calls), kTimeWidth);
    out += "  ";
    AppendRight(out, FormatDuration(time.max), kTimeWidth);
    out += "  ";
}

// Must match the columns of AppendTimes and TimesRule: widths 7, 10, 10 and 10, each followed by
// two blanks. A change to kCountWidth or kTimeWidth needs this text changed too.
const char kTimesHeading[] = " % time       total     average     maximum  ";

std::string TimesRule() {
    const std::string time(kTimeWidth, '-');
    return std::string(kCountWidth, '-') + "  " + time + "  " + time + "  " + time + "  ";
}

// Status texts in the order of their numbers, where both are numbers.
bool StatusBefore(const std::string& a, const std::string& b) {
    char* endA = nullptr;
    char* endB = nullptr;
    const long long numberA = std::strtoll(a.c_str(), &endA, 10);
    const long long numberB = std::strtoll(b.c_str(), &endB, 10);
    // A number must take up the whole text. The empty text is ruled out separately, since its end
    // pointer also stands at the final zero byte. As numbers "9" comes before "10"; as texts it
    // would come after.
    if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0') return numberA < numberB;
    return a < b;
}

// These overloads give the three row types one interface, so that Sorted can be a single template
// although a status keeps its calls in count.
std::size_t CallsOf(const Summary::tFunction& row) { return row.calls; }
std::size_t CallsOf(const Summary::tStatus& row) { return row.count; }
std::size_t CallsOf(const Summary::tThread& row) { return row.calls; }
bool NameBefore(const Summary::tFunction& a, const Summary::tFunction& b) { return a.name < b.name; }
bool NameBefore(const Summary::tStatus& a, const Summary::tStatus& b) { return StatusBefore(a.status, b.status); }
bool NameBefore(const Summary::tThread& a, const Summary::tThread& b) { return a.thread < b.thread; }

}  // namespace

// The match is exact, in lower case. kAsCalled has no word of its own: Order picks it when no sort
// was given and no call had a duration.
std::optional<tSummarySort> ParseSummarySort(const std::string& text) {
    if (text == "calls") return tSummarySort::kCalls;
    if (text == "time") return tSummarySort::kTime;
    if (text == "failures") return tSummarySort::kFailures;
    if (text == "name") return tSummarySort::kName;
    return std::nullopt;
}

// Returns pointers into rows, which stay in first-call order. They hold only until the next Add,
// which may move the rows, so Text and Json use them at once and keep none.
template <typename Row>
std::vector<const Row*> Summary::Sorted(const std::vector<Row>& rows) const {
    std::vector<const Row*> order;
    order.reserve(rows.size());
    for (const Row& row : rows) order.push_back(&row);
    const tSummarySort by = Order();
    // Stability keeps rows that compare equal in the order of their first calls. With kAsCalled
    // each pair compares equal, so nothing moves; the same happens with kTime when no call has a
    // duration, as the totals are all 0.
    std::stable_sort(order.begin(), order.end(), [by](const Row* a, const Row* b) {
        switch (by) {
            case tSummarySort::kCalls: return CallsOf(*a) > CallsOf(*b);
            case tSummarySort::kTime: return a->time.total > b->time.total;
            case tSummarySort::kFailures: return a->failures > b->failures;
            case tSummarySort::kName: return NameBefore(*a, *b);
            case tSummarySort::kAsCalled: break;
        }
        return false;
    });
    return order;
}

tSummaryEntry SummaryEntry(const tCallResult& call) {
    tSummaryEntry entry;
    SummaryEntry(call, entry);
    return entry;
}

// Every field is assigned, so an entry that held another call keeps nothing of it.
void SummaryEntry(const tCallResult& call, tSummaryEntry& into) {
    into.name = call.name;
    into.error = call.error;
    into.status = StatusText(call);
    into.description = call.statusDescription;
    into.duration = call.duration;
    into.thread = call.thread;
}

// Counts the call once for the session, once for its function, and once for its thread and its
// status where it has them. The function rows therefore add up to the session's calls, while the
// thread and status rows may add up to fewer.
void Summary::Add(const tSummaryEntry& call) {
    ++calls;
    if (call.error) ++failures;
    // Never reset: one call with a duration gives the whole summary its time columns and makes
    // time the default order.
    if (call.duration) timed = true;
    Count(time, call.duration);
    if (call.thread) {
        auto thread = threadIndex.find(*call.thread);
        if (thread == threadIndex.end()) {
            // The map holds a position, not a pointer, because the vector moves its rows as it
            // grows. The size before push_back is the position of the new row.
            thread = threadIndex.emplace(*call.thread, threads.size()).first;
            threads.push_back(tThread{*call.thread, 0, 0, {}});
        }
        // Taken after push_back, which could leave an earlier reference dangling.
        tThread& row = threads[thread->second];
        ++row.calls;
        if (call.error) ++row.failures;
        Count(row.time, call.duration);
    }

    auto function = functionIndex.find(call.name);
    if (function == functionIndex.end()) {
        function = functionIndex.emplace(call.name, functions.size()).first;
        functions.push_back(tFunction{call.name, 0, 0, {}});
    }
    tFunction& counts = functions[function->second];
    ++counts.calls;
    if (call.error) ++counts.failures;
    Count(counts.time, call.duration);

    const std::string& status = call.status;
    // Leaves the function early, so anything to be counted for every call must come before this.
    if (status.empty()) return;
    auto entry = statusIndex.find(status);
    if (entry == statusIndex.end()) {
        entry = statusIndex.emplace(status, statuses.size()).first;
        statuses.push_back(tStatus{status, call.description, 0, 0, {}});
    }
    tStatus& returned = statuses[entry->second];
    ++returned.count;
    if (call.error) ++returned.failures;
    Count(returned.time, call.duration);
}

std::string Summary::Text() const {
    std::string out = "Calls " + std::to_string(calls) + ", failing " + std::to_string(failures);
    if (timed) out += ", time " + FormatDuration(time.total);
    // SummaryRenderer inserts its note about a stopped trace before the first line end, so the
    // counts must stay one line at the top. Without calls, this line is the whole text.
    out += "\n";
    // Empty without durations, so the headings and rules below are put together the same way in
    // both cases.
    const std::string times = timed ? kTimesHeading : "";
    const std::string timesRule = timed ? TimesRule() : "";
    const std::string counts = std::string(kCountWidth, '-') + "  " + std::string(kCountWidth, '-') + "  ";
    if (!functions.empty()) {
        const std::string rule = timesRule + counts + std::string(16, '-') + "\n";
        out += "\n" + times + "  calls   failed  function\n" + rule;
        for (const tFunction* function : Sorted(functions)) {
            // The share is of the session's time, not of the largest row, so the rows add up to
            // about 100.
            if (timed) AppendTimes(out, function->time, function->calls, time.total);
            AppendRight(out, std::to_string(function->calls), kCountWidth);
            out += "  ";
            AppendRight(out, std::to_string(function->failures), kCountWidth);
            // Visible writes control characters as marks, a line end as "^J", so a name cannot
            // break the table or steer the terminal.
            out += "  " + Visible(function->name) + "\n";
        }
        out += rule;
        if (timed) AppendTimes(out, time, calls, time.total);
        AppendRight(out, std::to_string(calls), kCountWidth);
        out += "  ";
        AppendRight(out, std::to_string(failures), kCountWidth);
        out += "  total\n";
    }
    if (!statuses.empty()) {
        // At least as wide as the heading. The statuses are measured as Visible writes them, where
        // a control character takes two columns instead of one.
        std::size_t widest = std::string("status").size();
        for (const tStatus& status : statuses) widest = std::max(widest, DisplayWidth(Visible(status.status)));
        // With the times, the same columns as the functions'.
        out += "\n" + times + "  calls  " + (timed ? " failed  " : "");
        AppendLeft(out, "status", widest);
        out += "  description\n" + timesRule + std::string(kCountWidth, '-') + "  " +
               (timed ? std::string(kCountWidth, '-') + "  " : "") + std::string(widest, '-') + "  " +
               std::string(16, '-') + "\n";
        for (const tStatus* status : Sorted(statuses)) {
            if (timed) AppendTimes(out, status->time, status->count, time.total);
            AppendRight(out, std::to_string(status->count), kCountWidth);
            out += "  ";
            if (timed) {
                AppendRight(out, std::to_string(status->failures), kCountWidth);
                out += "  ";
            }
            // Without a description there is no padding, so the line has no trailing blanks.
            if (status->description.empty()) {
                out += Visible(status->status);
            } else {
                AppendLeft(out, Visible(status->status), widest);
                out += "  " + Visible(status->description);
            }
            out += "\n";
        }
    }
    // Ten dashes cover the largest 32-bit thread number, 4294967295.
    if (!threads.empty()) {
        out += "\n" + times + "  calls   failed  thread\n" + timesRule + counts + std::string(10, '-') + "\n";
        for (const tThread* thread : Sorted(threads)) {
            if (timed) AppendTimes(out, thread->time, thread->calls, time.total);
            AppendRight(out, std::to_string(thread->calls), kCountWidth);
            out += "  ";
            AppendRight(out, std::to_string(thread->failures), kCountWidth);
            out += "  " + std::to_string(thread->thread) + "\n";
        }
    }
    return out;
}

// The opening brace gets no indent, since it follows the caller's key. With indent 2 the members
// stand at 4, the rows at 6 and the closing brace at 2. Compact leaves all of these empty and
// ignores indent.
std::string Summary::Json(int indent, bool compact) const {
    const std::string pad = compact ? "" : std::string(static_cast<std::size_t>(indent), ' ');
    const std::string nl = compact ? "" : "\n";
    const std::string in1 = compact ? "" : pad + "  ";
    const std::string in2 = compact ? "" : pad + "    ";
    const std::string sp = compact ? "" : " ";
    std::string out = "{" + nl;
    out += in1 + "\"calls\":" + sp + std::to_string(calls) + "," + nl;
    out += in1 + "\"failures\":" + sp + std::to_string(failures) + "," + nl;
    if (timed) out += in1 + "\"totalMicroseconds\":" + sp + std::to_string(time.total) + "," + nl;
    // Starts with a comma, so it must follow another member of the same object. It appends nothing
    // when no call has a duration.
    const auto times = [&](const tTime& of) {
        if (!timed) return;
        out += "," + sp + "\"totalMicroseconds\":" + sp + std::to_string(of.total) + "," + sp +
               "\"maxMicroseconds\":" + sp + std::to_string(of.max);
    };
    out += in1 + "\"functions\":" + sp + "[";
    const std::vector<const tFunction*> sortedFunctions = Sorted(functions);
    for (std::size_t i = 0; i < sortedFunctions.size(); ++i) {
        const tFunction& function = *sortedFunctions[i];
        // The comma goes before each row but the first, so none is left after the last.
        out += (i == 0 ? "" : ",") + nl + in2 + "{\"name\":" + sp;
        AppendJsonString(out, function.name, compact);
        out += "," + sp + "\"calls\":" + sp + std::to_string(function.calls) + "," + sp +
               "\"failures\":" + sp + std::to_string(function.failures);
        times(function.time);
        out += "}";
    }
    // An empty table closes on the same line, as "[]".
    out += (functions.empty() ? "" : nl + in1) + "]," + nl;
    out += in1 + "\"statuses\":" + sp + "[";
    const std::vector<const tStatus*> sortedStatuses = Sorted(statuses);
    for (std::size_t i = 0; i < sortedStatuses.size(); ++i) {
        const tStatus& status = *sortedStatuses[i];
        out += (i == 0 ? "" : ",") + nl + in2 + "{\"status\":" + sp;
        AppendJsonString(out, status.status, compact);
        out += "," + sp + "\"count\":" + sp + std::to_string(status.count) + "," + sp + "\"description\":" + sp;
        AppendJsonString(out, status.description, compact);
        // As in the text, the failures per status appear only with durations.
        if (timed) out += "," + sp + "\"failures\":" + sp + std::to_string(status.failures);
        times(status.time);
        out += "}";
    }
    // No comma here, as this may be the last member; the thread table brings its own.
    out += (statuses.empty() ? "" : nl + in1) + "]";
    // Only a trace that names the threads has the table.
    if (!threads.empty()) {
        out += "," + nl + in1 + "\"threads\":" + sp + "[";
        const std::vector<const tThread*> sortedThreads = Sorted(threads);
        for (std::size_t i = 0; i < sortedThreads.size(); ++i) {
            const tThread& thread = *sortedThreads[i];
            out += (i == 0 ? "" : ",") + nl + in2 + "{\"thread\":" + sp + std::to_string(thread.thread) + "," + sp +
                   "\"calls\":" + sp + std::to_string(thread.calls) + "," + sp + "\"failures\":" + sp +
                   std::to_string(thread.failures);
            times(thread.time);
            out += "}";
        }
        out += nl + in1 + "]";
    }
    out += nl + pad + "}";
    return out;
}

}  // namespace kivo::viewer
