// The alignment of kivo-view diff measured against the Debian header-only diff library dtl on two runs of
// a million keys that differ in a few places: time, peak memory and the edits each finds.
//   diff_algorithms myers|dtl [CALLS]   (one algorithm a process, so that the peak is its own)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dtl/dtl.hpp>

#include "viewer/diff/CallAlignment.h"

namespace {

// Keys as a session's loop repeats them (97 kinds of call), and the same run changed in five places.
void MakeRuns(std::size_t calls, std::vector<uint64_t>& good, std::vector<uint64_t>& bad) {
    good.resize(calls);
    for (std::size_t i = 0; i < calls; ++i) good[i] = (i % 97) * 0x9E3779B97F4A7C15ULL;
    bad = good;
    bad[calls / 5] ^= 1;
    bad.erase(bad.begin() + static_cast<std::ptrdiff_t>(2 * calls / 5));
    bad.insert(bad.begin() + static_cast<std::ptrdiff_t>(3 * calls / 5), 77);
    bad[4 * calls / 5] ^= 2;
    bad[4 * calls / 5 + 1] ^= 2;
}

long PeakKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::strcmp(argv[1], "myers") != 0 && std::strcmp(argv[1], "dtl") != 0)) {
        std::fprintf(stderr, "usage: diff_algorithms myers|dtl [CALLS]\n");
        return 2;
    }
    const std::size_t calls = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1000000;
    std::vector<uint64_t> good, bad;
    MakeRuns(calls, good, bad);
    const long before = PeakKb();
    const auto start = std::chrono::steady_clock::now();
    long long edits = 0;
    if (std::strcmp(argv[1], "myers") == 0) {
        for (const kivo::viewer::tHunk& hunk : kivo::viewer::AlignCalls(good, bad)) {
            edits += static_cast<long long>((hunk.goodEnd - hunk.goodFirst) + (hunk.badEnd - hunk.badFirst));
        }
    } else {
        dtl::Diff<uint64_t, std::vector<uint64_t>> diff(good, bad);
        diff.onHuge();
        diff.compose();  // the edit script with every common element: what hunks are made from
        edits = diff.getEditDistance();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-6s %zu calls: %lld edits, %.3f s, peak %.0f MB (%.0f MB for the two runs' keys)\n", argv[1], calls,
                edits, seconds, PeakKb() / 1024.0, before / 1024.0);
    return 0;
}
