// The forms a time takes in the viewer's outputs: a duration with its unit, a start as the time since the
// session began or as a clock time, and a duration as the command line gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kivo::viewer {

// Microseconds in the unit a tracing tool would pick: "12 us", "4.250 ms", "1.500 s" (cut, not rounded,
// to the digits shown, so that a duration never shows longer than it was).
std::string FormatDuration(uint64_t microseconds);

// The time since the session began, in seconds to the microsecond: "12.000125".
std::string FormatOffset(uint64_t microseconds);

// The clock time of an offset from the session's start (microseconds since 1970, UTC), as RFC 3339 writes
// it to the microsecond: "2026-03-14T09:26:53.601234Z"; none when it falls outside the years 0 to 9999.
std::optional<std::string> FormatClockTime(int64_t began, uint64_t offset);

// A start as the general page shows it: the clock time when the session's start is known (and the time
// is one), else "+12.000125 s".
std::string FormatStart(const std::optional<int64_t>& began, uint64_t offset);
// The same, written over into, in the memory it has.
void FormatStart(const std::optional<int64_t>& began, uint64_t offset, std::string& into);

// "250us", "5ms", "1.5s" (a decimal number and its unit, us, ms or s) to microseconds, any digits beyond
// the microsecond cut off; none for anything else, a bare number included.
std::optional<uint64_t> ParseDuration(const std::string& text);

}  // namespace kivo::viewer
