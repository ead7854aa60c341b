// kivo-view diff's text and JSON: the text reads like a unified diff, with both runs' call numbers on each
// line; the JSON holds the same hunks without their context.
#include <cstdio>
#include <string>
#include <vector>

#include "viewer/diff/DiffReport.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {
namespace {

// Writes the report in two forms from the same rows. DiffText gives each row one line, or for a
// '~' row a line per run and then its differing entries; DiffJson first cuts the hunks at their
// context rows and then writes what is left. A call number of 0 means that the run has no call
// there, and each form shows this its own way: blanks, null or a member left out. Both read the
// calls through the pointers in the rows, so the calls must outlive the rendering.
void AppendNumber(std::string& out, int number) {
    char text[16];
    if (number == 0) {
        // Seven blanks, as wide as the "%7d" below, keep the later columns in line when a run has
        // no call.
        out += "       ";
    } else {
        std::snprintf(text, sizeof text, "%7d", number);
        out += text;
    }
}

// "-      9      9 ! acqReadSamples(...)  = -1042": the row's sign, both numbers, the list's mark and line.
void AppendLine(std::string& out, char op, int good, int bad, const tCallResult& call) {
    out += op;
    AppendNumber(out, good);
    AppendNumber(out, bad);
    // Both marks are three characters wide, so the descriptions of failed and other calls start in
    // the same column.
    out += call.error ? " ! " : "   ";
    AppendVisible(out, ListedDescription(call));
    if (!call.statusColumn.empty()) {
        out += "  = ";
        AppendVisible(out, call.statusColumn);
    }
    out += '\n';
}

// With 9 for the good run and 0 for the bad one, DiffText's sentence reads "call 9 of" the first
// name "and the end of" the second.
std::string Where(int number, const std::string& name) {
    return number == 0 ? "the end of " + name : "call " + std::to_string(number) + " of " + name;
}

// One side's numbers in a hunk, as "[9, 10]". A '~' row counts for both sides, a '-' or '+' row
// for one, so a hunk of '+' rows alone gives "[]" for the good side.
void AppendNumbers(std::string& out, const tDiffHunk& hunk, bool good) {
    out += '[';
    bool first = true;
    for (const tDiffRow& row : hunk.rows) {
        const int number = good ? row.good : row.bad;
        if (row.op == ' ' || number == 0) continue;
        if (!first) out += ", ";
        out += std::to_string(number);
        first = false;
    }
    out += ']';
}

// Starts with a comma, so it can only follow another member of the same object. The key is written
// without escaping and must be plain text; the value is escaped.
void AppendField(std::string& out, const char* key, const std::string& text) {
    out += ", \"";
    out += key;
    out += "\": ";
    AppendJsonString(out, text);
}

}  // namespace

std::string DiffText(const tDiffReport& report) {
    std::string out;
    out += "--- ";
    AppendVisible(out, report.goodName);
    out += " (" + std::to_string(report.goodCalls) + " calls)\n+++ ";
    AppendVisible(out, report.badName);
    out += " (" + std::to_string(report.badCalls) + " calls)\n";
    if (report.same) {
        out += "The runs are the same.\n";
        return out;
    }
    out += "The runs part at ";
    AppendVisible(out, Where(report.firstGood, report.goodName) + " and " + Where(report.firstBad, report.badName));
    out += ".\n";
    for (const tDiffHunk& hunk : report.hunks) {
        out += "@@ good " + HunkExtent(hunk, true) + ", bad " + HunkExtent(hunk, false) + " @@\n";
        for (const tDiffRow& row : hunk.rows) {
            switch (row.op) {
            case ' ':
                // The runs were compared with handles left out, so the bad run's handles can
                // differ from those on this line, which shows the good run's call.
                AppendLine(out, ' ', row.good, row.bad, row.goodCall->shown);
                break;
            case '-':
                AppendLine(out, '-', row.good, 0, row.goodCall->shown);
                break;
            case '+':
                AppendLine(out, '+', 0, row.bad, row.badCall->shown);
                break;
            default:
                // Both lines carry both numbers, which tells a changed pair from a '-' and a '+'
                // row that merely follow each other: those leave the other run's column blank.
                AppendLine(out, '-', row.good, row.bad, row.goodCall->shown);
                AppendLine(out, '+', row.good, row.bad, row.badCall->shown);
                for (const tDifference& difference : row.differences) {
                    // The two lines above show the descriptions.
                    if (difference.entry == "Description") continue;
                    out += "~                   ";
                    AppendVisible(out, difference.entry);
                    out += ": ";
                    AppendVisible(out, difference.good);
                    out += " | ";
                    AppendVisible(out, difference.bad);
                    out += '\n';
                }
            }
        }
    }
    return out;
}

std::string DiffJson(const tDiffReport& report) {
    std::string out = "{\n  \"first\": ";
    if (report.same) {
        out += "null";
    } else {
        out += "{\"good\": " + (report.firstGood == 0 ? std::string("null") : std::to_string(report.firstGood)) +
               ", \"bad\": " + (report.firstBad == 0 ? std::string("null") : std::to_string(report.firstBad)) + "}";
    }
    out += ",\n  \"hunks\": [";
    // A hunk is a run of rows that differ; the context between them is left out.
    std::vector<tDiffHunk> hunks;
    // Rows ' ', '-', '~', ' ', '+' become two hunks, one of '-' and '~' and one of '+'. Since open
    // starts false for each shown hunk, differing rows of two shown hunks are never joined.
    for (const tDiffHunk& shown : report.hunks) {
        bool open = false;
        for (const tDiffRow& row : shown.rows) {
            if (row.op == ' ') {
                open = false;
                continue;
            }
            if (!open) hunks.emplace_back();
            open = true;
            // The copied row still points to the report's own calls.
            hunks.back().rows.push_back(row);
        }
    }
    for (std::size_t h = 0; h < hunks.size(); ++h) {
        const tDiffHunk& hunk = hunks[h];
        out += h == 0 ? "\n" : ",\n";
        out += "    {\"good\": ";
        AppendNumbers(out, hunk, true);
        out += ", \"bad\": ";
        AppendNumbers(out, hunk, false);
        out += ", \"calls\": [";
        for (std::size_t r = 0; r < hunk.rows.size(); ++r) {
            const tDiffRow& row = hunk.rows[r];
            out += r == 0 ? "\n" : ",\n";
            out += "      {\"op\": \"";
            out += row.op;
            out += '"';
            if (row.good != 0) out += ", \"good\": " + std::to_string(row.good);
            if (row.bad != 0) out += ", \"bad\": " + std::to_string(row.bad);
            // A '+' row has no good call, so its bad one is used. For a '~' row either would give
            // the name, since MakeHunks pairs only calls of the same function.
            const tCallResult& call = (row.goodCall != nullptr ? row.goodCall : row.badCall)->shown;
            AppendField(out, "name", call.name);
            // A '~' row lists just the entries that differ, with both values; a call of one run
            // alone has nothing to compare, so its description, status and failure are written
            // instead.
            if (row.op == '~') {
                out += ", \"differs\": [";
                for (std::size_t i = 0; i < row.differences.size(); ++i) {
                    out += i == 0 ? "{\"entry\": " : ", {\"entry\": ";
                    AppendJsonString(out, row.differences[i].entry);
                    AppendField(out, "good", row.differences[i].good);
                    AppendField(out, "bad", row.differences[i].bad);
                    out += '}';
                }
                out += ']';
            } else {
                AppendField(out, "description", ListedDescription(call));
                AppendField(out, "status", call.statusColumn);
                out += call.error ? ", \"failed\": true" : ", \"failed\": false";
            }
            out += '}';
        }
        out += "\n    ]}";
    }
    // Without hunks the array closes on its own line as "[]", which is what two equal runs give,
    // together with a null "first".
    out += hunks.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

}  // namespace kivo::viewer
