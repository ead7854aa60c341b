// Aligns two runs' calls by their keys: the shortest edit between the two sequences (Myers' O(ND) search in
// linear space), as the runs of calls that only one side has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kivo::viewer {

// Calls [goodFirst, goodEnd) of the good run stand where the bad run has [badFirst, badEnd); between two
// hunks, and before the first and after the last, the calls of both runs are the same. One side may be
// empty (calls only in the other run).
struct tHunk {
    std::size_t goodFirst = 0;
    std::size_t goodEnd = 0;
    std::size_t badFirst = 0;
    std::size_t badEnd = 0;

    bool operator==(const tHunk& other) const {
        return goodFirst == other.goodFirst && goodEnd == other.goodEnd && badFirst == other.badFirst &&
               badEnd == other.badEnd;
    }
};

// The hunks of the shortest edit that turns good into bad, in order. Memory grows with the number of edits
// searched, not with the sequences. Where two runs differ in more than a thousand places in one stretch,
// the search cuts that stretch at the furthest point it has reached, so that two runs that have little in
// common are still aligned in time that grows with their length: the edit is then a short one, not always
// the shortest.
std::vector<tHunk> AlignCalls(const std::vector<uint64_t>& good, const std::vector<uint64_t>& bad);

}  // namespace kivo::viewer
