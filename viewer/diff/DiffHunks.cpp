// The rows of kivo-view diff: the hunks with their context, the calls of both runs paired by function, and
// the entries in which two paired calls differ.
#include <algorithm>
#include <cstdint>
#include <string>

#include "viewer/diff/DiffReport.h"

namespace kivo::viewer {
namespace {

// Passed as the third argument of an 'h' visit, whose second argument is the index of a hunk and
// not of a call.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Hunks shown together: their contexts meet.
struct tSpan {
    std::size_t first = 0;  // hunks [first, end)
    std::size_t end = 0;
    // One count serves both runs, since the calls around a hunk are the same in both. Near the
    // start or the end of the runs it is less than the context asked for.
    std::size_t before = 0;  // context calls before the first and after the last
    std::size_t after = 0;
};

// Gathers neighbouring hunks into spans that share no call, so that no call is shown twice. The
// good side alone is measured: the stretch between two hunks is as long in the bad run.
std::vector<tSpan> Spans(const std::vector<tHunk>& hunks, const tRowSource& source) {
    std::vector<tSpan> spans;
    for (std::size_t i = 0; i < hunks.size(); ++i) {
        // The calls in both runs between two hunks: as many on each side.
        const std::size_t gap = hunks[i].goodFirst - (i == 0 ? 0 : hunks[i - 1].goodEnd);
        // With a context of 3, a gap of 6 is filled by the 3 calls after one hunk and the 3 before
        // the next, so the two join; a gap of 7 would leave a call out and starts a new span.
        if (!spans.empty() && gap <= 2 * source.context) {
            spans.back().end = i + 1;
        } else {
            // The gap limits the context only for the first hunk: one that starts at index 2 has 2
            // calls before it, even with a context of 3.
            spans.push_back({i, i + 1, std::min(source.context, gap), 0});
        }
    }
    // A second pass, because the last hunk of a span is known only when the joining is done.
    for (tSpan& span : spans) {
        const std::size_t last = span.end - 1;
        const std::size_t next = span.end < hunks.size() ? hunks[span.end].goodFirst : source.goodSize;
        span.after = std::min(source.context, next - hunks[last].goodEnd);
    }
    return spans;
}

// Each row of a span in order, as (op, good index, bad index); a hunk's calls as '-' and '+' only.
template <typename tVisit>
void WalkSpan(const std::vector<tHunk>& hunks, const tSpan& span, tVisit&& visit) {
    // Indices move in step on both sides: a hunk at good 10 and bad 12 with 3 calls before it
    // gives (7, 9), (8, 10) and (9, 11).
    const auto common = [&](std::size_t good, std::size_t bad, std::size_t count) {
        for (std::size_t t = 0; t < count; ++t) visit(' ', good + t, bad + t);
    };
    const tHunk& head = hunks[span.first];
    common(head.goodFirst - span.before, head.badFirst - span.before, span.before);
    for (std::size_t i = span.first; i < span.end; ++i) {
        if (i > span.first) {
            // The calls between two joined hunks are visited in full; there are at most twice the
            // context of them.
            common(hunks[i - 1].goodEnd, hunks[i - 1].badEnd, hunks[i].goodFirst - hunks[i - 1].goodEnd);
        }
        // A hunk is one visit, and the visitor goes through its calls itself by way of this index.
        visit('h', i, kNone);
    }
    const tHunk& tail = hunks[span.end - 1];
    common(tail.goodEnd, tail.badEnd, span.after);
}

// The longest pairing of the two sides' calls by function that keeps their order, as the rows of the hunk;
// a hunk too large to pair is shown as its two sides.
void PairRows(const std::vector<const tDiffCall*>& good, const std::vector<int>& goodNumbers,
              const std::vector<const tDiffCall*>& bad, const std::vector<int>& badNumbers,
              std::vector<tDiffRow>& rows) {
    // The table takes p times q steps and four bytes a cell, hence the limit of 1048576 pairs:
    // 1024 calls against 1024 are still paired, at about 4 MB.
    const std::size_t p = good.size(), q = bad.size();
    const bool pairing = p > 0 && q > 0 && p * q <= (std::size_t{1} << 20);
    // longest[i][j]: the longest pairing of good[i..] with bad[j..].
    std::vector<uint32_t> longest(pairing ? (p + 1) * (q + 1) : 0, 0);
    const auto at = [&](std::size_t i, std::size_t j) -> uint32_t& { return longest[i * (q + 1) + j]; };
    const auto same = [&](std::size_t i, std::size_t j) { return good[i]->compared.name == bad[j]->compared.name; };
    if (pairing) {
        // Filled from the ends, since a cell needs those after it. The extra last row and column
        // stay 0: nothing pairs with an empty rest.
        for (std::size_t i = p; i-- > 0;) {
            for (std::size_t j = q; j-- > 0;) {
                at(i, j) = same(i, j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
            }
        }
    }
    std::size_t i = 0, j = 0;
    // Good A B C against bad B D gives -A, ~B, -C, +D: dropping A keeps the pair of B, while
    // skipping the bad B would lose it.
    while (i < p || j < q) {
        tDiffRow row;
        if (pairing && i < p && j < q && same(i, j) && at(i, j) == at(i + 1, j + 1) + 1) {
            row.op = '~';
            row.good = goodNumbers[i];
            row.bad = badNumbers[j];
            row.goodCall = good[i++];
            row.badCall = bad[j++];
            row.differences = Differences(*row.goodCall, *row.badCall);
        } else if (i < p && (j == q || !pairing || at(i + 1, j) >= at(i, j + 1))) {
            row.op = '-';
            row.good = goodNumbers[i];
            row.goodCall = good[i++];
        } else {
            row.op = '+';
            row.bad = badNumbers[j];
            row.badCall = bad[j++];
        }
        rows.push_back(std::move(row));
    }
}

std::string Joined(const std::vector<std::string>& texts) {
    std::string out;
    for (const std::string& text : texts) out += (out.empty() ? "" : ", ") + text;
    return out;
}

// Entries are compared by position, not looked up by name, so one entry more at the top shifts all
// that follow. A page that only one call has is one difference, without its entries. Each table
// needs a value for every name.
void CompareTables(const char* page, bool goodHas, const tNameValueTable& good, bool badHas,
                   const tNameValueTable& bad, std::vector<tDifference>& out) {
    if (goodHas != badHas) {
        out.push_back({std::string(page) + " page", goodHas ? "present" : "(none)", badHas ? "present" : "(none)"});
        return;
    }
    const std::size_t count = std::max(good.names.size(), bad.names.size());
    for (std::size_t i = 0; i < count; ++i) {
        const bool inGood = i < good.names.size(), inBad = i < bad.names.size();
        const std::string goodEntry = inGood ? good.names[i] + "  " + good.values[i] : "(none)";
        const std::string badEntry = inBad ? bad.names[i] + "  " + bad.values[i] : "(none)";
        if (goodEntry == badEntry) continue;
        if (inGood && inBad && good.names[i] == bad.names[i]) {
            out.push_back({std::string(page) + " " + good.names[i], good.values[i], bad.values[i]});
        } else {
            // Different names at one position, or an entry on one side only: both sides are given
            // whole, under a position counted from 1.
            out.push_back({std::string(page) + " entry " + std::to_string(i + 1), goodEntry, badEntry});
        }
    }
}

}  // namespace

// The function's name is not compared, as PairRows hands over only calls that share it.
std::vector<tDifference> Differences(const tDiffCall& goodCall, const tDiffCall& badCall) {
    const tCallResult& good = goodCall.compared;
    const tCallResult& bad = badCall.compared;
    std::vector<tDifference> out;
    // The compared form decides whether there is a difference, while the texts reported come from
    // the shown form.
    if (ListedDescription(good) != ListedDescription(bad)) {
        out.push_back({"Description", ListedDescription(goodCall.shown), ListedDescription(badCall.shown)});
    }
    if (good.statusColumn != bad.statusColumn) out.push_back({"Status", good.statusColumn, bad.statusColumn});
    if (good.error != bad.error) out.push_back({"Failed", good.error ? "yes" : "no", bad.error ? "yes" : "no"});
    if (good.title != bad.title) out.push_back({"Title", good.title, bad.title});
    if (good.pages != bad.pages) out.push_back({"Pages", Joined(good.pages), Joined(bad.pages)});
    CompareTables("Input", good.hasInputPage, good.input, bad.hasInputPage, bad.input, out);
    CompareTables("Output", good.hasOutputPage, good.output, bad.hasOutputPage, bad.output, out);
    // Left out when the status column differs too, so that one change of status is not listed
    // twice.
    if (good.status != bad.status && good.statusColumn == bad.statusColumn) {
        out.push_back({"Status page", good.status, bad.status});
    }
    if (good.statusDescription != bad.statusDescription) {
        out.push_back({"Status description", good.statusDescription, bad.statusDescription});
    }
    if (good.bufferNames != bad.bufferNames) {
        out.push_back({"Buffers", Joined(good.bufferNames), Joined(bad.bufferNames)});
    } else {
        // Reached only with equal buffer names, so buffers are matched by position; each gives at
        // most one difference.
        for (std::size_t i = 0; i < good.buffers.size() && i < bad.buffers.size(); ++i) {
            const std::vector<std::string>& a = good.buffers[i].lines;
            const std::vector<std::string>& b = bad.buffers[i].lines;
            if (a == b) continue;
            // The first line in which the listings part.
            std::size_t line = 0;
            while (line < a.size() && line < b.size() && a[line] == b[line]) ++line;
            // Where one listing is the beginning of the other, the shorter side reads "(end)": 4
            // lines against the same 4 and 2 more part at index 4.
            out.push_back({"Buffer " + good.buffers[i].text, line < a.size() ? a[line] : "(end)",
                           line < b.size() ? b[line] : "(end)"});
        }
    }
    // An empty text would leave nothing to read on one side.
    for (tDifference& difference : out) {
        if (difference.good.empty()) difference.good = "(none)";
        if (difference.bad.empty()) difference.bad = "(none)";
    }
    return out;
}

// Walks the same spans as MakeHunks but never asks for a call, so the numbers it collects are
// those MakeHunks will pass to callOf.
void RowNumbers(const std::vector<tHunk>& hunks, const tRowSource& source, std::vector<int>& good,
                std::vector<int>& bad) {
    for (const tSpan& span : Spans(hunks, source)) {
        WalkSpan(hunks, span, [&](char op, std::size_t g, std::size_t b) {
            if (op == ' ') {
                good.push_back(source.numberOf(0, g));
                bad.push_back(source.numberOf(1, b));
                return;
            }
            const tHunk& hunk = hunks[g];
            for (std::size_t i = hunk.goodFirst; i < hunk.goodEnd; ++i) good.push_back(source.numberOf(0, i));
            for (std::size_t i = hunk.badFirst; i < hunk.badEnd; ++i) bad.push_back(source.numberOf(1, i));
        });
    }
}

// Makes one tDiffHunk for each span, so joined hunks come out as one. The rows keep the pointers
// that callOf returns, so those calls must outlive the result.
std::vector<tDiffHunk> MakeHunks(const std::vector<tHunk>& hunks, const tRowSource& source) {
    std::vector<tDiffHunk> out;
    for (const tSpan& span : Spans(hunks, source)) {
        tDiffHunk shown;
        WalkSpan(hunks, span, [&](char op, std::size_t g, std::size_t b) {
            if (op == ' ') {
                tDiffRow row;
                row.good = source.numberOf(0, g);
                row.bad = source.numberOf(1, b);
                // callOf takes the call's number, not its index in the run as numberOf does.
                row.goodCall = source.callOf(0, row.good);
                row.badCall = source.callOf(1, row.bad);
                shown.rows.push_back(std::move(row));
                return;
            }
            const tHunk& hunk = hunks[g];
            std::vector<const tDiffCall*> goodCalls, badCalls;
            std::vector<int> goodNumbers, badNumbers;
            for (std::size_t i = hunk.goodFirst; i < hunk.goodEnd; ++i) {
                goodNumbers.push_back(source.numberOf(0, i));
                // PairRows reads through these pointers when it pairs, so callOf must not return
                // null for a hunk's calls.
                goodCalls.push_back(source.callOf(0, goodNumbers.back()));
            }
            for (std::size_t i = hunk.badFirst; i < hunk.badEnd; ++i) {
                badNumbers.push_back(source.numberOf(1, i));
                badCalls.push_back(source.callOf(1, badNumbers.back()));
            }
            PairRows(goodCalls, goodNumbers, badCalls, badNumbers, shown.rows);
        });
        out.push_back(std::move(shown));
    }
    return out;
}

// The range covers context rows too and relies on each side's numbers rising from row to row. A
// number of 0 marks a row without a call on that side: 4, 0, 6 gives "4-6", a single 5 gives "5".
std::string HunkExtent(const tDiffHunk& hunk, bool good) {
    int first = 0, last = 0;
    for (const tDiffRow& row : hunk.rows) {
        const int number = good ? row.good : row.bad;
        if (number == 0) continue;
        if (first == 0) first = number;
        last = number;
    }
    if (first == 0) return "none";
    return last == first ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

}  // namespace kivo::viewer
