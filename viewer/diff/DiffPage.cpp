// kivo-view diff's page: the two runs in two columns, built from the template diff/page/diff.html with
// the report inside it as compact JSON.
#include <cstring>
#include <string>

#include "viewer/diff/DiffReport.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {

// DiffPage copies the template once from front to back and puts the escaped title or the data in
// place of each marker. Data supplies the JSON by walking the hunks, their rows and each row's
// differences in report order, with AppendCall writing either side of a row. Rows, calls and
// differences are arrays without keys, so their meaning rests on position alone: a reordered or
// added element changes what the page's reader gets.
extern const char kDiffPageTemplate[];

namespace {

void AppendString(std::string& out, const std::string& text) { AppendJsonString(out, text, true); }

// [name, description, status, failed], or null for the side without the call.
void AppendCall(std::string& out, const tDiffCall* call) {
    if (call == nullptr) {
        out += "null";
        return;
    }
    const tCallResult& shown = call->shown;
    out += '[';
    AppendString(out, shown.name);
    out += ',';
    AppendString(out, ListedDescription(shown));
    out += ',';
    AppendString(out, shown.statusColumn);
    // The failed flag is written as 1 or 0, where DiffJson writes true or false.
    out += shown.error ? ",1]" : ",0]";
}

std::string Data(const tDiffReport& report) {
    std::string out = "{\"good\":";
    AppendString(out, report.goodName);
    out += ",\"bad\":";
    AppendString(out, report.badName);
    out += ",\"goodCalls\":" + std::to_string(report.goodCalls) + ",\"badCalls\":" + std::to_string(report.badCalls);
    out += ",\"first\":";
    // A run that has ended keeps its 0 here: parting at call 9 of the good run and the end of the
    // bad one gives [9,0].
    out += report.same ? "null" : "[" + std::to_string(report.firstGood) + "," + std::to_string(report.firstBad) + "]";
    out += ",\"hunks\":[";
    for (std::size_t h = 0; h < report.hunks.size(); ++h) {
        if (h > 0) out += ',';
        out += "\n{\"title\":";
        AppendString(out, "good " + HunkExtent(report.hunks[h], true) + ", bad " + HunkExtent(report.hunks[h], false));
        out += ",\"rows\":[";
        const std::vector<tDiffRow>& rows = report.hunks[h].rows;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const tDiffRow& row = rows[r];
            // A row is [op, good, bad, good call, bad call, differences]; a call 9 that only the
            // good run has gives ["-",9,0,[...],null,[]].
            out += r > 0 ? ",\n[\"" : "\n[\"";
            out += row.op;
            out += "\"," + std::to_string(row.good) + "," + std::to_string(row.bad) + ",";
            AppendCall(out, row.goodCall);
            out += ',';
            AppendCall(out, row.badCall);
            out += ",[";
            for (std::size_t d = 0; d < row.differences.size(); ++d) {
                if (d > 0) out += ',';
                out += '[';
                AppendString(out, row.differences[d].entry);
                out += ',';
                AppendString(out, row.differences[d].good);
                out += ',';
                AppendString(out, row.differences[d].bad);
                out += ']';
            }
            out += "]]";
        }
        out += "]}";
    }
    out += "]}";
    return out;
}

}  // namespace

std::string DiffPage(const tDiffReport& report) {
    std::string title;
    AppendHtmlText(title, "kivo-view diff: " + report.goodName + " and " + report.badName);
    const std::string page = kDiffPageTemplate;
    std::string out;
    std::size_t from = 0;
    // The template must hold the markers in this order, the title's twice. Each search starts
    // after the marker before it and looks in the template alone, so a run's name that contains a
    // marker is left as it is.
    for (const char* marker : {"@@TITLE@@", "@@TITLE@@", "@@DIFF@@"}) {
        const std::size_t at = page.find(marker, from);
        out.append(page, from, at - from);
        out += std::strcmp(marker, "@@DIFF@@") == 0 ? Data(report) : title;
        from = at + std::strlen(marker);
    }
    out.append(page, from, std::string::npos);
    return out;
}

}  // namespace kivo::viewer
