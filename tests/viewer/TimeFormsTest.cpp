// The forms of a time in the outputs: durations with their unit, starts as offsets and as clock times.
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "viewer/output/TimeForms.h"

using kivo::viewer::FormatClockTime;
using kivo::viewer::FormatDuration;
using kivo::viewer::FormatStart;

TEST(TimeForms, ADurationTakesTheUnitOfItsSizeAndIsCutNotRounded) {
    struct tCase {
        uint64_t microseconds;
        const char* text;
    } cases[] = {
        {0, "0 us"}, {12, "12 us"}, {999, "999 us"}, {1000, "1.000 ms"}, {4250, "4.250 ms"},
        {999999, "999.999 ms"}, {1000000, "1.000 s"}, {1500999, "1.500 s"}, {86400000000, "86400.000 s"},
        {18446744073709551615u, "18446744073709.551 s"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatDuration(c.microseconds), c.text);
    }
}

TEST(TimeForms, AStartIsAClockTimeWhenTheSessionsStartIsKnown) {
    const int64_t began = 1778076131204530LL;  // 2026-05-06T14:02:11.204530Z
    EXPECT_EQ(FormatStart(began, 26543), "2026-05-06T14:02:11.231073Z");
    EXPECT_EQ(FormatStart(began, 86400000000ULL * 365), "2027-05-06T14:02:11.204530Z");
    EXPECT_EQ(FormatStart(std::nullopt, 26543), "+0.026543 s");
    EXPECT_EQ(FormatStart(std::nullopt, 0), "+0.000000 s");
    // Before 1970, at both ends of the years that RFC 3339 writes, and past them.
    EXPECT_EQ(FormatClockTime(-1, 0), "1969-12-31T23:59:59.999999Z");
    EXPECT_EQ(FormatClockTime(-62167219200LL * 1000000, 0), "0000-01-01T00:00:00.000000Z");
    EXPECT_EQ(FormatClockTime(253402300799LL * 1000000, 999999), "9999-12-31T23:59:59.999999Z");
    EXPECT_EQ(FormatClockTime(253402300799LL * 1000000, 1000000), std::nullopt);
    EXPECT_EQ(FormatClockTime(began, 18446744073709551615u), std::nullopt);
    EXPECT_EQ(FormatStart(began, 18446744073709551615u), "+18446744073709.551615 s");
    // 2028 is a leap year.
    EXPECT_EQ(FormatClockTime(1835395200LL * 1000000, 0), "2028-02-29T00:00:00.000000Z");
}
