// The session's start as the trace gives it: an RFC 3339 time in UTC, to microseconds since 1970.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kivo::viewer {

// "2026-03-14T09:26:53.589112Z" (a fraction of any length, cut to microseconds; 'T' and 'Z' in either
// case) to microseconds since 1970-01-01T00:00:00Z; none for any other text, a time with an offset other
// than UTC ("+00:00" is UTC), or a date that the calendar lacks.
std::optional<int64_t> ParseClockTime(std::string_view text);

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);

}  // namespace kivo::viewer
