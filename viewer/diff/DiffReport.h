// What kivo-view diff shows of two runs: where they part, and each hunk's calls with a few calls of context,
// as the three renderers of the diff write it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "viewer/diff/CallAlignment.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// A call of one run as the plug-in showed it: with its handles (to read), and with them left out (what is
// compared).
struct tDiffCall {
    tCallResult shown;
    tCallResult compared;
};

// One entry of a call on its pages that differs between the runs: "Status", "Input rate", ...
struct tDifference {
    std::string entry;
    std::string good;
    std::string bad;
};

struct tDiffRow {
    char op = ' ';  // ' ' the same in both runs, '-' only in the good one, '+' only in the bad one, '~' in both, differing
    int good = 0;   // the call's number in each run; 0 where that run has none
    int bad = 0;
    const tDiffCall* goodCall = nullptr;
    const tDiffCall* badCall = nullptr;
    std::vector<tDifference> differences;  // of a '~' row
};

struct tDiffHunk {
    std::vector<tDiffRow> rows;  // context rows (' ') around the calls that differ
};

struct tDiffReport {
    std::string goodName;
    std::string badName;
    std::size_t goodCalls = 0;  // the calls compared, after the filters
    std::size_t badCalls = 0;
    bool same = true;
    int firstGood = 0;  // where the runs part: the first call of each that is not in the other; 0: that run
    int firstBad = 0;   // has ended there
    std::vector<tDiffHunk> hunks;
};

// The rows around the hunks: context calls of both runs before and after each, hunks whose contexts meet
// joined into one. numberOf(side, index) gives a compared call's number (side 0 good, 1 bad) and callOf the
// call itself. Calls of both runs in a hunk with the same function are paired as one '~' row where they
// keep their order (the longest such pairing).
struct tRowSource {
    std::size_t goodSize = 0;
    std::size_t badSize = 0;
    std::size_t context = 3;
    std::function<int(int side, std::size_t index)> numberOf;
    std::function<const tDiffCall*(int side, int number)> callOf;
};
std::vector<tDiffHunk> MakeHunks(const std::vector<tHunk>& hunks, const tRowSource& source);

// "6-12", "6" or "none": the first and last numbers of one side's calls in the hunk.
std::string HunkExtent(const tDiffHunk& hunk, bool good);

// The call numbers that MakeHunks will ask callOf for, each side's in order.
void RowNumbers(const std::vector<tHunk>& hunks, const tRowSource& source, std::vector<int>& good,
                std::vector<int>& bad);

// What differs between two calls in both runs, on their compared forms; the description is quoted as shown.
std::vector<tDifference> Differences(const tDiffCall& good, const tDiffCall& bad);

// The renderers: the whole report as text (like a unified diff), as JSON, or as a page.
std::string DiffText(const tDiffReport& report);
std::string DiffJson(const tDiffReport& report);
std::string DiffPage(const tDiffReport& report);

}  // namespace kivo::viewer
