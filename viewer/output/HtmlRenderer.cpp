// The viewer's HTML output: one self-contained page (no links out) from the template viewer/output/page/page.html.
// The calls travel as compact JSON inside the page, written as they come; the page's script draws the rows
// that are in view and builds a call's pages when it is opened.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/Summary.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {

extern const char kPageTemplate[];

namespace {

// The template's pieces between its markers, in the order they appear.
struct tPage {
    std::string head;    // up to the title in <title>
    std::string header;  // between the two titles
    std::string data;    // up to the calls
    std::string tables;  // after the calls, up to the tables
    std::string script;  // the rest: the script
};

tPage SplitTemplate() {
    const std::string text = kPageTemplate;
    const char* markers[] = {"@@TITLE@@", "@@TITLE@@", "@@CALLS@@", "@@TABLES@@"};
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const char* marker : markers) {
        const std::size_t at = text.find(marker, from);
        pieces.push_back(text.substr(from, at - from));
        from = at + std::strlen(marker);
    }
    pieces.push_back(text.substr(from));
    return tPage{pieces[0], pieces[1], pieces[2], pieces[3], pieces[4]};
}

void AppendList(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += ',';
        AppendJsonString(out, texts[i], true);
    }
    out += ']';
}

void AppendTable(std::string& out, bool present, const tNameValueTable& table) {
    if (!present) {
        out += "null";
        return;
    }
    out += '[';
    AppendList(out, table.names);
    out += ',';
    AppendList(out, table.values);
    out += ']';
}

// A call's line of the page's data: [number, name, colour, error, description as the list shows it, status
// column, title, page list, input, output, status, status description, buffers, start, duration, thread,
// process], where the page list is a number into the table of page lists that follows the calls, and the
// last four are null where the trace does not give them, all four left out where it gives none. Render makes the parts before and after that number.
void AppendCallHead(std::string& out, const tCallResult& call) {
    out += std::to_string(call.number);
    out += ',';
    AppendJsonString(out, call.name, true);
    out += ',';
    out += std::to_string(call.color);
    out += call.error ? ",1," : ",0,";
    AppendJsonString(out, ListedDescription(call), true);
    out += ',';
    AppendJsonString(out, call.statusColumn, true);
    out += ',';
    AppendJsonString(out, call.title, true);
    out += ',';
}

template <typename Number>
void AppendNumber(std::string& out, const std::optional<Number>& value) {
    if (!value) {
        out += "null";
        return;
    }
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, *value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// A call the trace gives none of them has the line it had before they were known.
void AppendGeneral(std::string& out, const tCallResult& call) {
    if (!call.start && !call.duration && !call.thread && !call.process) return;
    out += ',';
    AppendNumber(out, call.start);
    out += ',';
    AppendNumber(out, call.duration);
    out += ',';
    AppendNumber(out, call.thread);
    out += ',';
    AppendNumber(out, call.process);
}

void AppendCallTail(std::string& out, const tCallResult& call) {
    out += ',';
    AppendTable(out, call.hasInputPage, call.input);
    out += ',';
    AppendTable(out, call.hasOutputPage, call.output);
    out += ',';
    AppendJsonString(out, call.status, true);
    out += ',';
    AppendJsonString(out, call.statusDescription, true);
    out += ',';
    if (!call.hasBufferPage) {
        out += "null";
        AppendGeneral(out, call);
        return;
    }
    // [name, text, lines], lines null for a buffer that the plug-in gave no listing.
    out += '[';
    for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
        if (i != 0) out += ',';
        out += '[';
        AppendJsonString(out, call.bufferNames[i], true);
        if (i < call.buffers.size()) {
            out += ',';
            AppendJsonString(out, call.buffers[i].text, true);
            out += ',';
            AppendList(out, call.buffers[i].lines);
        } else {
            out += ",\"\",null";
        }
        out += ']';
    }
    out += ']';
    AppendGeneral(out, call);
}

class HtmlRenderer : public Renderer {
public:
    HtmlRenderer(std::string traceName, bool summaryOnly, std::optional<tSummarySort> sort, std::string filters)
        : traceName(std::move(traceName)), page(SplitTemplate()), summaryOnly(summaryOnly), filters(std::move(filters)),
          summary(sort) {}

    void Render(const tCallResult& call, tRenderedCall& into) const override {
        SummaryEntry(call, into.counted);
        if (summaryOnly) return;
        into.list.clear();
        AppendCallHead(into.list, call);
        into.pages.clear();
        AppendCallTail(into.pages, call);
        into.pageNames.assign(call.pages.begin(), call.pages.end());
    }

    void Begin(Output& out) override {
        std::string head = page.head;
        AppendHtmlText(head, traceName);
        head += page.header;
        AppendHtmlText(head, traceName);
        head += page.data;
        out.Write(head);
    }

    void Session(const tTraceSession& session) override { began = session.began; }

    void Skip() override { ++left; }

    void Write(tRenderedCall&& call, Output& out) override {
        summary.Add(call.counted);
        if (summaryOnly) return;
        out.Write(first ? "\n[" : ",\n[");
        first = false;
        out.Write(call.list);
        char number[24];
        const auto end = std::to_chars(number, number + sizeof number, PageList(call.pageNames)).ptr;
        out.Write(std::string_view(number, static_cast<std::size_t>(end - number)));
        out.Write(call.pages);
        out.Write("]");
    }

    // Also after a fault: the page then shows the calls before it, and says that the trace stopped there.
    void End(Output& out, bool complete) override {
        std::string tail = first ? "" : "\n";
        tail += page.tables;
        tail += "{\"pages\":[";
        for (std::size_t i = 0; i < pageLists.size(); ++i) {
            if (i != 0) tail += ',';
            AppendList(tail, pageLists[i]);
        }
        tail += complete ? "],\n\"complete\":true" : "],\n\"complete\":false,\n\"stoppedNote\":";
        if (!complete) AppendJsonString(tail, kStoppedNote, true);
        if (began) {
            // Microseconds since 1970, which a number of the page's script holds exactly.
            tail += ",\n\"began\":";
            AppendNumber(tail, began);
        }
        tail += ",\n\"summaryOnly\":";
        tail += summaryOnly ? "true" : "false";
        tail += ",\n\"from\":";
        tail += std::to_string(summary.Calls() + left);
        tail += ",\n\"filters\":";
        AppendJsonString(tail, filters, true);
        tail += ",\n\"summary\":";
        tail += summary.Json(0, true);
        tail += '}';
        tail += page.script;
        out.Write(tail);
    }

private:
    // Most calls show one of a few lists of pages: each list is written once.
    std::size_t PageList(std::vector<std::string>& pages) {
        key.clear();
        for (const std::string& p : pages) {
            key += p;
            key += '\n';
        }
        const auto found = pageListIndex.find(key);
        if (found != pageListIndex.end()) return found->second;
        pageListIndex.emplace(key, pageLists.size());
        pageLists.push_back(std::move(pages));
        return pageLists.size() - 1;
    }

    std::string traceName;
    std::optional<int64_t> began;  // the session's start
    tPage page;
    bool summaryOnly;
    std::string filters;
    std::size_t left = 0;  // calls that the filters left out
    bool first = true;
    Summary summary;
    std::vector<std::vector<std::string>> pageLists;
    std::unordered_map<std::string, std::size_t> pageListIndex;
    std::string key;  // of the call being written, in the buffer of the call before
};

}  // namespace

std::unique_ptr<Renderer> MakeHtmlRenderer(const std::string& traceName, bool summaryOnly,
                                           std::optional<tSummarySort> sort, const std::string& filters) {
    return std::make_unique<HtmlRenderer>(traceName.empty() ? "kivo-view" : traceName, summaryOnly, sort, filters);
}

}  // namespace kivo::viewer
