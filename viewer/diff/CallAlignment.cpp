// Aligns two runs' calls by their keys: Myers' O(ND) search in linear space, split at the middle of each
// edit, with the calls that both runs share at the ends of every stretch taken off first.
#include "viewer/diff/CallAlignment.h"

#include <algorithm>
#include <cstddef>

namespace kivo::viewer {
namespace {

using tIndex = std::ptrdiff_t;

// Edits searched from each end of a stretch before it is cut at the furthest point reached: a stretch of up
// to twice as many edits is aligned exactly; beyond, two runs that share little are cut every so many calls,
// at a cost that grows with this times their length (two runs of a million calls that share none: seconds).
constexpr tIndex kSearchLimit = 512;

// The furthest x reached on each diagonal k (x - y), -1 where no path has come yet. It grows with the edits
// searched, so that a stretch of a million calls with a few differences takes a few entries.
class Diagonals {
public:
    tIndex Get(tIndex k) const {
        const tIndex at = k + half;
        return at >= 0 && at < static_cast<tIndex>(reach.size()) ? reach[static_cast<std::size_t>(at)] : -1;
    }

    void Set(tIndex k, tIndex x) {
        const tIndex wanted = k < 0 ? -k : k;
        if (wanted >= half) Grow(wanted);
        reach[static_cast<std::size_t>(k + half)] = x;
    }

private:
    void Grow(tIndex wanted) {
        const tIndex grown = std::max(2 * half, wanted + 1);
        std::vector<tIndex> wider(static_cast<std::size_t>(2 * grown + 1), -1);
        std::copy(reach.begin(), reach.end(), wider.begin() + (grown - half));
        reach.swap(wider);
        half = grown;
    }

    tIndex half = 16;
    std::vector<tIndex> reach = std::vector<tIndex>(2 * 16 + 1, -1);
};

struct tSplit {
    bool found = false;  // false: the stretch is one edit
    tIndex x = 0;
    tIndex y = 0;
};

// The middle of the shortest edit between a[0, n) and b[0, m), whose first and last elements differ: the
// forward and the backward search each take half of the edits, and meet on it.
tSplit Bisect(const uint64_t* a, tIndex n, const uint64_t* b, tIndex m) {
    const tIndex delta = n - m;
    const bool front = (delta & 1) != 0;  // the forward search meets the backward one
    const tIndex most = (n + m + 1) / 2;
    const tIndex limit = std::min(most, kSearchLimit);
    Diagonals forward, backward;
    forward.Set(1, 0);
    backward.Set(1, 0);
    tIndex forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0;
    tSplit furthest;
    for (tIndex d = 0; d < limit; ++d) {
        for (tIndex k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
            tIndex x = (k == -d || (k != d && forward.Get(k - 1) < forward.Get(k + 1))) ? forward.Get(k + 1)
                                                                                      : forward.Get(k - 1) + 1;
            tIndex y = x - k;
            while (x < n && y < m && a[x] == b[y]) ++x, ++y;
            forward.Set(k, x);
            if (x > n) {
                forwardEnd += 2;  // off the right edge
            } else if (y > m) {
                forwardStart += 2;  // off the bottom edge
            } else {
                if (x + y > furthest.x + furthest.y) furthest = {true, x, y};
                if (front) {
                    const tIndex back = backward.Get(delta - k);
                    if (back != -1 && x >= n - back) return {true, x, y};
                }
            }
        }
        for (tIndex k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
            tIndex x = (k == -d || (k != d && backward.Get(k - 1) < backward.Get(k + 1))) ? backward.Get(k + 1)
                                                                                        : backward.Get(k - 1) + 1;
            tIndex y = x - k;
            while (x < n && y < m && a[n - x - 1] == b[m - y - 1]) ++x, ++y;
            backward.Set(k, x);
            if (x > n) {
                backwardEnd += 2;
            } else if (y > m) {
                backwardStart += 2;
            } else if (!front) {
                const tIndex ahead = forward.Get(delta - k);
                if (ahead != -1 && ahead >= n - x) return {true, ahead, ahead - (delta - k)};
            }
        }
    }
    // Cut short: any point that a forward path has reached is a place where an edit may be cut.
    if (limit < most && furthest.found && furthest.x + furthest.y < n + m) return furthest;
    return {};
}

void AddEdit(std::vector<tHunk>& hunks, tIndex aFirst, tIndex aEnd, tIndex bFirst, tIndex bEnd) {
    const auto at = [](tIndex i) { return static_cast<std::size_t>(i); };
    if (!hunks.empty() && hunks.back().goodEnd == at(aFirst) && hunks.back().badEnd == at(bFirst)) {
        hunks.back().goodEnd = at(aEnd);
        hunks.back().badEnd = at(bEnd);
    } else {
        hunks.push_back({at(aFirst), at(aEnd), at(bFirst), at(bEnd)});
    }
}

}  // namespace

std::vector<tHunk> AlignCalls(const std::vector<uint64_t>& good, const std::vector<uint64_t>& bad) {
    struct tStretch {
        tIndex aFirst, aEnd, bFirst, bEnd;
    };
    std::vector<tHunk> hunks;
    // The stretches still to align, the next one last, so that the edits come out in order.
    std::vector<tStretch> stretches{{0, static_cast<tIndex>(good.size()), 0, static_cast<tIndex>(bad.size())}};
    while (!stretches.empty()) {
        tStretch s = stretches.back();
        stretches.pop_back();
        while (s.aFirst < s.aEnd && s.bFirst < s.bEnd && good[static_cast<std::size_t>(s.aFirst)] ==
                                                             bad[static_cast<std::size_t>(s.bFirst)]) {
            ++s.aFirst, ++s.bFirst;
        }
        while (s.aFirst < s.aEnd && s.bFirst < s.bEnd && good[static_cast<std::size_t>(s.aEnd - 1)] ==
                                                             bad[static_cast<std::size_t>(s.bEnd - 1)]) {
            --s.aEnd, --s.bEnd;
        }
        if (s.aFirst == s.aEnd && s.bFirst == s.bEnd) continue;
        tSplit split;
        if (s.aFirst < s.aEnd && s.bFirst < s.bEnd) {
            split = Bisect(good.data() + s.aFirst, s.aEnd - s.aFirst, bad.data() + s.bFirst, s.bEnd - s.bFirst);
        }
        if (!split.found) {
            AddEdit(hunks, s.aFirst, s.aEnd, s.bFirst, s.bEnd);
            continue;
        }
        stretches.push_back({s.aFirst + split.x, s.aEnd, s.bFirst + split.y, s.bEnd});
        stretches.push_back({s.aFirst, s.aFirst + split.x, s.bFirst, s.bFirst + split.y});
    }
    return hunks;
}

}  // namespace kivo::viewer
