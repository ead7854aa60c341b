// The alignment of two runs' keys: hunks of small pairs written out by hand, the shortest edit on random
// pairs, and runs long enough or different enough to take the search's other paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "viewer/diff/CallAlignment.h"

namespace kivo::viewer {
namespace {

std::vector<uint64_t> Keys(const std::string& letters) { return std::vector<uint64_t>(letters.begin(), letters.end()); }

struct tPair {
    const char* name;
    const char* good;
    const char* bad;
    std::vector<tHunk> hunks;
};

TEST(CallAlignment, SmallPairsGiveTheHunksOfTheShortestEdit) {
    const tPair pairs[] = {
        {"identical", "abcde", "abcde", {}},
        {"both empty", "", "", {}},
        {"one inserted", "abcde", "abcXde", {{3, 3, 3, 4}}},
        {"one removed", "abcde", "abde", {{2, 3, 2, 2}}},
        {"one changed", "abcde", "abXde", {{2, 3, 2, 3}}},
        {"first changed", "abcde", "Xbcde", {{0, 1, 0, 1}}},
        {"last removed", "abcde", "abcd", {{4, 5, 4, 4}}},
        {"block moved", "abcdef", "adbcef", {{1, 1, 1, 2}, {3, 4, 4, 4}}},
        {"bad empty", "abc", "", {{0, 3, 0, 0}}},
        {"good empty", "", "abc", {{0, 0, 0, 3}}},
        {"nothing shared", "abc", "XYZW", {{0, 3, 0, 4}}},
        {"two apart", "abcdefghij", "abXdefghYj", {{2, 3, 2, 3}, {8, 9, 8, 9}}},
    };
    for (const tPair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        EXPECT_EQ(AlignCalls(Keys(pair.good), Keys(pair.bad)), pair.hunks);
    }
}

// The length of the shortest edit (calls removed plus calls added), by the textbook table.
std::size_t EditLength(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b) {
    std::vector<std::vector<std::size_t>> common(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    return a.size() + b.size() - 2 * common[0][0];
}

// The hunks are in order, apart, and what lies between them is the same in both runs.
void ExpectConsistent(const std::vector<uint64_t>& a, const std::vector<uint64_t>& b,
                      const std::vector<tHunk>& hunks) {
    std::size_t i = 0, j = 0;
    for (const tHunk& hunk : hunks) {
        ASSERT_GE(hunk.goodFirst, i);
        ASSERT_EQ(hunk.goodFirst - i, hunk.badFirst - j) << "the stretch before a hunk has one length on both sides";
        for (; i < hunk.goodFirst; ++i, ++j) ASSERT_EQ(a[i], b[j]) << "at " << i << " and " << j;
        ASSERT_TRUE(hunk.goodEnd > hunk.goodFirst || hunk.badEnd > hunk.badFirst) << "an empty hunk";
        i = hunk.goodEnd;
        j = hunk.badEnd;
    }
    ASSERT_EQ(a.size() - i, b.size() - j);
    for (; i < a.size(); ++i, ++j) ASSERT_EQ(a[i], b[j]);
}

std::size_t Edits(const std::vector<tHunk>& hunks) {
    std::size_t edits = 0;
    for (const tHunk& hunk : hunks) edits += (hunk.goodEnd - hunk.goodFirst) + (hunk.badEnd - hunk.badFirst);
    return edits;
}

TEST(CallAlignment, RandomPairsGetTheShortestEdit) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        // Few keys, so that many calls repeat as a session's do.
        std::uniform_int_distribution<int> length(0, 40), key(0, round % 2 == 0 ? 3 : 9);
        std::vector<uint64_t> a(static_cast<std::size_t>(length(random))), b;
        for (uint64_t& k : a) k = static_cast<uint64_t>(key(random));
        b = a;
        // Edit a copy in a few places, or draw it anew.
        if (round % 5 == 0) {
            b.resize(static_cast<std::size_t>(length(random)));
            for (uint64_t& k : b) k = static_cast<uint64_t>(key(random));
        } else {
            for (int edit = 0; edit < 1 + round % 4; ++edit) {
                std::uniform_int_distribution<std::size_t> at(0, b.size());
                const std::size_t where = at(random);
                if (edit % 2 == 0 || b.empty() || where == b.size()) {
                    b.insert(b.begin() + static_cast<std::ptrdiff_t>(where), 100 + static_cast<uint64_t>(edit));
                } else {
                    b.erase(b.begin() + static_cast<std::ptrdiff_t>(where));
                }
            }
        }
        const std::vector<tHunk> hunks = AlignCalls(a, b);
        ExpectConsistent(a, b, hunks);
        EXPECT_EQ(Edits(hunks), EditLength(a, b));
    }
}

TEST(CallAlignment, LongRunsThatDifferInAFewPlaces) {
    std::vector<uint64_t> a(200000);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = i % 97;  // repeating, as a session's loop does
    std::vector<uint64_t> b = a;
    b.erase(b.begin() + 150000);
    b[100000] = 1000;
    b.insert(b.begin() + 50000, 1001);
    const std::vector<tHunk> hunks = AlignCalls(a, b);
    ExpectConsistent(a, b, hunks);
    EXPECT_EQ(Edits(hunks), 4u);
}

TEST(CallAlignment, RunsWithNothingInCommonAreCutAndStillAligned) {
    // Beyond the edits searched at once: the search cuts the stretch and goes on.
    std::vector<uint64_t> a(30000), b(20000);
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = 2 * i;
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = 2 * i + 1;
    const std::vector<tHunk> hunks = AlignCalls(a, b);
    ExpectConsistent(a, b, hunks);
    EXPECT_EQ(Edits(hunks), 50000u);
    // And with a few calls in common among many that are not: a valid alignment, if not the shortest.
    for (std::size_t i = 0; i < b.size(); i += 1000) b[i] = a[i + 500];
    ExpectConsistent(a, b, AlignCalls(a, b));
}

}  // namespace
}  // namespace kivo::viewer
