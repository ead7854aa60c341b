// The summary of a session: counts per function and per status, as text and as JSON.
#include "viewer/output/Summary.h"

#include <algorithm>

#include "viewer/CallFilter.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {
namespace {

void AppendRight(std::string& out, const std::string& text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += text;
}

void AppendLeft(std::string& out, const std::string& text, std::size_t width) {
    out += text;
    const std::size_t shown = DisplayWidth(text);
    if (shown < width) out.append(width - shown, ' ');
}

constexpr std::size_t kCountWidth = 7;

}  // namespace

tSummaryEntry SummaryEntry(const tCallResult& call) {
    tSummaryEntry entry;
    SummaryEntry(call, entry);
    return entry;
}

void SummaryEntry(const tCallResult& call, tSummaryEntry& into) {
    into.name = call.name;
    into.error = call.error;
    into.status = StatusText(call);
    into.description = call.statusDescription;
}

void Summary::Add(const tSummaryEntry& call) {
    ++calls;
    if (call.error) ++failures;

    auto function = functionIndex.find(call.name);
    if (function == functionIndex.end()) {
        function = functionIndex.emplace(call.name, functions.size()).first;
        functions.push_back(tFunction{call.name});
    }
    tFunction& counts = functions[function->second];
    ++counts.calls;
    if (call.error) ++counts.failures;

    const std::string& status = call.status;
    if (status.empty()) return;
    auto entry = statusIndex.find(status);
    if (entry == statusIndex.end()) {
        entry = statusIndex.emplace(status, statuses.size()).first;
        statuses.push_back(tStatus{status, call.description});
    }
    ++statuses[entry->second].count;
}

std::string Summary::Text() const {
    std::string out = "Calls " + std::to_string(calls) + ", failing " + std::to_string(failures) + "\n";
    if (!functions.empty()) {
        const std::string rule = std::string(kCountWidth, '-') + "  " + std::string(kCountWidth, '-') + "  " +
                                 std::string(16, '-') + "\n";
        out += "\n  calls   failed  function\n" + rule;
        for (const tFunction& function : functions) {
            AppendRight(out, std::to_string(function.calls), kCountWidth);
            out += "  ";
            AppendRight(out, std::to_string(function.failures), kCountWidth);
            out += "  " + Visible(function.name) + "\n";
        }
        out += rule;
        AppendRight(out, std::to_string(calls), kCountWidth);
        out += "  ";
        AppendRight(out, std::to_string(failures), kCountWidth);
        out += "  total\n";
    }
    if (!statuses.empty()) {
        std::size_t widest = std::string("status").size();
        for (const tStatus& status : statuses) widest = std::max(widest, DisplayWidth(Visible(status.status)));
        out += "\n  calls  ";
        AppendLeft(out, "status", widest);
        out += "  description\n" + std::string(kCountWidth, '-') + "  " + std::string(widest, '-') + "  " +
               std::string(16, '-') + "\n";
        for (const tStatus& status : statuses) {
            AppendRight(out, std::to_string(status.count), kCountWidth);
            out += "  ";
            if (status.description.empty()) {
                out += Visible(status.status);
            } else {
                AppendLeft(out, Visible(status.status), widest);
                out += "  " + Visible(status.description);
            }
            out += "\n";
        }
    }
    return out;
}

std::string Summary::Json(int indent, bool compact) const {
    const std::string pad = compact ? "" : std::string(static_cast<std::size_t>(indent), ' ');
    const std::string nl = compact ? "" : "\n";
    const std::string in1 = compact ? "" : pad + "  ";
    const std::string in2 = compact ? "" : pad + "    ";
    const std::string sp = compact ? "" : " ";
    std::string out = "{" + nl;
    out += in1 + "\"calls\":" + sp + std::to_string(calls) + "," + nl;
    out += in1 + "\"failures\":" + sp + std::to_string(failures) + "," + nl;
    out += in1 + "\"functions\":" + sp + "[";
    for (std::size_t i = 0; i < functions.size(); ++i) {
        out += (i == 0 ? "" : ",") + nl + in2 + "{\"name\":" + sp;
        AppendJsonString(out, functions[i].name, compact);
        out += "," + sp + "\"calls\":" + sp + std::to_string(functions[i].calls) + "," + sp +
               "\"failures\":" + sp + std::to_string(functions[i].failures) + "}";
    }
    out += (functions.empty() ? "" : nl + in1) + "]," + nl;
    out += in1 + "\"statuses\":" + sp + "[";
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        out += (i == 0 ? "" : ",") + nl + in2 + "{\"status\":" + sp;
        AppendJsonString(out, statuses[i].status, compact);
        out += "," + sp + "\"count\":" + sp + std::to_string(statuses[i].count) + "," + sp + "\"description\":" + sp;
        AppendJsonString(out, statuses[i].description, compact);
        out += "}";
    }
    out += (statuses.empty() ? "" : nl + in1) + "]" + nl + pad + "}";
    return out;
}

}  // namespace kivo::viewer
