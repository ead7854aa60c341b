// The session's start as the trace gives it: an RFC 3339 time in UTC, to microseconds since 1970.
#include "viewer/input/ClockTime.h"

#include <cstddef>

namespace kivo::viewer {
namespace {

// count digits at text[at], as a number; false when one of them is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, unsigned& value) {
    // Checked before any read, so a caller may ask for digits beyond the end of a short text and
    // just gets false.
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

bool IsLeap(unsigned year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

unsigned DaysIn(unsigned year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table, so it must be 1 to 12 by now; ParseClockTime tests that first
    // in its condition.
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

}  // namespace

// The calendar repeats every 400 years (146097 days): days are counted by eras, from a year that begins in March.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
    // January and February count as months of the year before, which puts the leap day at the
    // year's end.
    year -= month <= 2 ? 1 : 0;
    // Division truncates toward zero, so a negative year is shifted first: -1 gives era -1 and
    // year 399 of it.
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    // Months count from March as 0: April gives (153 * 1 + 2) / 5 = 31 days before it.
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, which therefore comes out as 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise the era's last day, 146096, would
    // give year 400 instead of 399.
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<unsigned>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

std::optional<int64_t> ParseClockTime(std::string_view text) {
    unsigned year, month, day, hour, minute, second;
    if (!Digits(text, 0, 4, year) || text.size() < 19 || text[4] != '-' || !Digits(text, 5, 2, month) ||
        text[7] != '-' || !Digits(text, 8, 2, day) || (text[10] != 'T' && text[10] != 't') ||
        !Digits(text, 11, 2, hour) || text[13] != ':' || !Digits(text, 14, 2, minute) || text[16] != ':' ||
        !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    // A leap second, written as 60, is refused too.
    if (month < 1 || month > 12 || day < 1 || day > DaysIn(year, month) || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    std::size_t at = 19;
    int64_t micros = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        const std::size_t first = at;
        // The scale falls to 0 after six digits, so later ones are accepted but add nothing: ".5"
        // gives 500000, ".5891129" gives 589112.
        int64_t scale = 100000;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
            micros += (text[at] - '0') * scale;
            scale /= 10;
        }
        if (at == first) return std::nullopt;
    }
    const std::string_view zone = text.substr(at);
    // Comparing the whole remainder also refuses anything after the zone.
    if (zone != "Z" && zone != "z" && zone != "+00:00") return std::nullopt;
    const int64_t seconds = DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000000 + micros;
}

}  // namespace kivo::viewer
