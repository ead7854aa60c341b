// The viewer's call filters: name patterns, number ranges, and which calls each condition lets through.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "viewer/CallFilter.h"

using kivo::viewer::FilterError;
using kivo::viewer::MatchesGlob;
using kivo::viewer::MatchesName;
using kivo::viewer::ParseCallRange;
using kivo::viewer::ParseStatus;
using kivo::viewer::StatusText;
using kivo::viewer::tCallFilter;
using kivo::viewer::tCallResult;

namespace {

// A call as the runner would give it, with the parts that the filters look at.
tCallResult Call(int number, const std::string& name, bool error, const std::string& status) {
    tCallResult call;
    call.number = number;
    call.name = name;
    call.error = error;
    // All descriptions share this argument, so a search text that occurs in it, such as 5E55,
    // would match each call and prove nothing.
    call.description = name + "(0x5E551000)";
    // The page status and the list's column get the same text, and hasOutputPage says that there
    // is a page to read. Tests that need the two to differ, or a call without a page, change the
    // fields afterwards.
    call.statusColumn = status;
    call.hasOutputPage = true;
    call.status = status;
    return call;
}

// The numbers of the calls that the filter lets through.
std::vector<int> Passed(const tCallFilter& filter, const std::vector<tCallResult>& calls) {
    std::vector<int> numbers;
    for (const tCallResult& call : calls) {
        if (filter.Accepts(call)) numbers.push_back(call.number);
    }
    return numbers;
}

}  // namespace

// The cases are those that the page's script is tested with too (browser-test.py): one rule in both.
TEST(CallFilter, NamePatternsFollowTheOneRule) {
    // The path comes from the environment, so whoever runs the test must set it. Without it the
    // test fails; it is not skipped.
    const char* path = std::getenv("KIVO_NAME_PATTERNS");
    ASSERT_NE(path, nullptr) << "KIVO_NAME_PATTERNS names the table of cases";
    std::ifstream file(path, std::ios::binary);
    ASSERT_TRUE(file) << "cannot open " << path;
    const nlohmann::json table = nlohmann::json::parse(file);
    // With an empty table the loop would check nothing and the test would pass.
    ASSERT_FALSE(table.at("cases").empty());
    for (const nlohmann::json& c : table.at("cases")) {
        // A case is a list of three: the pattern, the name and whether they match. A missing or
        // mistyped element makes the JSON library throw, which fails the test.
        const std::string pattern = c.at(0).get<std::string>();
        const std::string name = c.at(1).get<std::string>();
        SCOPED_TRACE("\"" + pattern + "\" against \"" + name + "\"");
        EXPECT_EQ(MatchesName(pattern, name), c.at(2).get<bool>());
    }
}

// MatchesGlob is anchored at both ends even when the pattern has no wildcard, so the rule that a
// plain pattern may match a part of the name has to be applied outside it.
TEST(CallFilter, AWildcardPatternMatchesTheWholeName) {
    EXPECT_TRUE(MatchesGlob("acqBegin", "acqBegin"));
    EXPECT_FALSE(MatchesGlob("acqBegin", "acqBeginTask")) << "only a pattern without wildcards matches a part";
    EXPECT_TRUE(MatchesGlob("", ""));
    EXPECT_FALSE(MatchesGlob("", "acqEnd"));
}

// Many stars against a long name that almost matches: a backtracking matcher takes exponential time here.
TEST(CallFilter, ManyStarsOnALongNameFinishQuickly) {
    const std::string name(100000, 'a');
    const auto start = std::chrono::steady_clock::now();
    // The name holds no b, so the first pattern has to fail however its stars are stretched; the
    // second differs only in its last letter and matches. One time limit covers both.
    EXPECT_FALSE(MatchesName("*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(MatchesName("*a*a*a*a*a*a*a*a*a*a", name));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 2.0) << "the matcher took " << seconds << " s";
}

TEST(CallFilter, RangesAreANumberTwoEndsOrAnOpenEnd) {
    struct tCase {
        const char* text;
        int first;
        int last;  // 0: open
    } cases[] = {
        {"15", 15, 15}, {"100-200", 100, 200}, {"5000-", 5000, 0}, {"7-7", 7, 7}, {"1", 1, 1},
        {"100000", 100000, 100000}, {"99999-100001", 99999, 100001}, {"100000-", 100000, 0},
        {"123456789-", 123456789, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto range = ParseCallRange(c.text);
        EXPECT_EQ(range.first, c.first);
        // Zero can stand for an open end because no valid range ends in it: the first number is at
        // least 1 and a range may not run backwards, as the next test shows.
        EXPECT_EQ(range.last.value_or(0), c.last);
    }
}

TEST(CallFilter, MalformedRangesAreRefused) {
    // Numbers start at 1, the ends must be in order, and signs, spaces, exponents and lists are
    // refused. 9999999999 has digits alone but is too large for a 32-bit int.
    for (const char* text : {"", "-", "-5", "0", "0-3", "5-2", "1-2-3", "a", "1-b", " 3", "3 ", "+3", "1e3",
                             "9999999999", "2,4"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_THROW(ParseCallRange(text), FilterError);
    }
}

// Accepted text comes back unchanged, and other spellings of a number, such as 007, +0 and -0, are
// refused although they have a value. The limits are those of a signed 32-bit number, so
// 2147483647 passes and 2147483648 does not.
TEST(CallFilter, AStatusIsADecimalNumberAsThePageShowsIt) {
    for (const char* text : {"0", "-1017", "1003", "-2147483648", "2147483647", "7"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseStatus(text), text);
    }
    for (const char* text : {"", "0x0", "+0", "-0", " -1017", "-1017 ", "007", "-", "1e3", "2147483648",
                             "-2147483649", "12345678901", "1,003", "abc"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_THROW(ParseStatus(text), FilterError);
    }
}

TEST(CallFilter, TextIsFoundInTheNameThatTheListShowsForACallWithoutRecords) {
    tCallResult bare;  // the plug-in gives a call without records no description
    // Fields not set here keep their defaults; with the description left empty, the name is what
    // the search has to fall back on.
    bare.number = 1;
    bare.name = "acqShutdown";
    tCallFilter filter;
    filter.find = "Shutdown";
    EXPECT_TRUE(filter.Accepts(bare)) << "the list shows the name in the description column";
    filter.find = "Session";
    EXPECT_FALSE(filter.Accepts(bare));
}

TEST(CallFilter, EachConditionAndTheirCombination) {
    std::vector<tCallResult> calls = {
        Call(1, "acqOpenSession", false, "0"),
        Call(2, "acqGetClockProperty", false, "0"),
        Call(3, "acqSetClockProperty", true, "-1017"),
        Call(4, "acqReadSamples", false, "1003"),
        Call(5, "acqGetChannelProperty", true, "-1042"),
        Call(6, "acqCloseSession", false, "0"),
    };
    // The index is one less than the call's number: calls[1] is call 2.
    calls[1].output.values = {"Rising"};
    calls[2].input.names = {"Clock Edge"};
    calls[2].input.values = {"7"};
    calls[2].statusDescription = "The value is not allowed for this property.";
    // A buffer's listing of two lines, a text across them; an array that the plug-in lists by name.
    calls[3].buffers = {{"data",
                         {"00000000:  53 45 54 20 4C 45 56 45 4C 20 7C 20 52 41 4D 50  |SET LEVEL | RAMP|",
                          "00000010:  20 31 30 2E                                      | 10.|"}}};
    // These lines have no column between bars, so the text after the offset is an element by
    // itself. Each element is searched alone, whereas the text of the byte listing above is joined
    // into SET LEVEL | RAMP 10. across its lines.
    calls[4].buffers = {{"kinds", {"00000000:  Voltage", "00000001:  Thermocouple"}}};

    // Filters built from the options as the command line gives them.
    const auto errors = [](tCallFilter f) { f.errors = true; return f; };
    // Each of these helpers takes a filter by value and returns the changed copy, so they can be
    // nested, and none stays empty for the next case. Names and ranges are added to a list; status
    // and text replace what was there.
    const auto name = [](tCallFilter f, const char* pattern) { f.names.push_back(pattern); return f; };
    const auto calls_ = [](tCallFilter f, const char* range) { f.ranges.push_back(ParseCallRange(range)); return f; };
    const auto status = [](tCallFilter f, const char* text) { f.status = text; return f; };
    const auto find = [](tCallFilter f, const char* text) { f.find = text; return f; };
    const tCallFilter none;

    // Several names or ranges are alternatives, while different kinds of condition must all hold.
    // In the last case errors leave 3 and 5, the name pattern leaves 5, and the range 1 to 4
    // leaves nothing.
    struct tCase {
        const char* what;
        tCallFilter filter;
        std::vector<int> passed;
    } cases[] = {
        {"no condition", none, {1, 2, 3, 4, 5, 6}},
        {"errors", errors(none), {3, 5}},
        {"one name", name(none, "acqGet*"), {2, 5}},
        {"a part of the name", name(none, "Clock"), {2, 3}},
        {"any of two names", name(name(none, "acqOpen*"), "*Session"), {1, 6}},
        {"one number", calls_(none, "4"), {4}},
        {"a range and an open range", calls_(calls_(none, "2-3"), "6-"), {2, 3, 6}},
        {"status", status(none, "0"), {1, 2, 6}},
        {"a warning status", status(none, "1003"), {4}},
        {"text in the description", find(none, "Session("), {1, 6}},
        {"text in an output value", find(none, "Rising"), {2}},
        {"text in an input value", find(none, "7"), {3}},
        {"text in the status description", find(none, "not allowed"), {3}},
        {"parameter names are not searched", find(none, "Clock Edge"), {}},
        {"the text's case counts", find(none, "rising"), {}},
        {"a buffer's text across its lines", find(none, "RAMP 10."), {4}},
        {"a bar inside the buffer's text", find(none, "LEVEL | RAMP"), {4}},
        {"not the buffer's bytes in hexadecimal", find(none, "4C 45"), {}},
        {"an element of a listed array", find(none, "Thermocouple"), {5}},
        {"not two elements run together", find(none, "VoltageThermo"), {}},
        {"not a listing's offsets", find(none, "00000001"), {}},
        {"errors and a name", name(errors(none), "*Clock*"), {3}},
        {"errors and a range", calls_(errors(none), "4-"), {5}},
        {"name and status", status(name(none, "acqGet*"), "0"), {2}},
        {"status and text, both hold", find(status(none, "-1017"), "not allowed"), {3}},
        {"status holds, the text does not", find(status(none, "-1017"), "Rising"), {}},
        {"the text holds, the status does not", find(status(none, "0"), "not allowed"), {}},
        {"all of them, none left", calls_(name(errors(none), "acqGet*"), "1-4"), {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Passed(c.filter, calls), c.passed);
    }
}

TEST(CallFilter, RangesReachCallsFromOneHundredThousandUp) {
    // The numbers lie around the step from five to six digits, where comparing them as text would
    // go wrong: 100000 sorts before 99999. Both ends belong to the range, so 99999-250000 takes
    // the first two calls and leaves out 250001.
    const std::vector<tCallResult> calls = {Call(99999, "acqRead", false, "0"), Call(100000, "acqRead", false, "0"),
                                            Call(250001, "acqRead", false, "0")};
    for (const auto& [range, passed] : std::vector<std::pair<const char*, std::vector<int>>>{
             {"100000-", {100000, 250001}}, {"100000", {100000}}, {"1-99999", {99999}},
             {"99999-250000", {99999, 100000}}, {"250001-", {250001}}}) {
        SCOPED_TRACE(range);
        tCallFilter filter;
        filter.ranges.push_back(ParseCallRange(range));
        EXPECT_EQ(Passed(filter, calls), passed);
    }
}

// The status page is what --status reads when the call has one, whatever the list's column says.
TEST(CallFilter, StatusOfACallWithAStatusPageIsThePagesNotTheColumn) {
    tCallResult call = Call(1, "acqRead", true, "-1017");
    // Call gave both places the same status; now page and column differ, so the answers below tell
    // which one is read.
    call.statusColumn = "1003";
    EXPECT_EQ(StatusText(call), "-1017");
    tCallFilter page;
    page.status = "-1017";
    EXPECT_TRUE(page.Accepts(call));
    tCallFilter column;
    column.status = "1003";
    EXPECT_FALSE(column.Accepts(call)) << "the list's status column is not the call's status";
}

TEST(CallFilter, StatusOfACallWithoutStatusPageIsItsStatusColumn) {
    tCallResult call = Call(1, "acqEnd", false, "");
    // With no page the empty status field is passed over and the column is read instead.
    call.hasOutputPage = false;
    call.statusColumn = "-1001";
    EXPECT_EQ(StatusText(call), "-1001");
    tCallFilter filter;
    filter.status = "-1001";
    EXPECT_TRUE(filter.Accepts(call));
}

TEST(CallFilter, OnlyAnActiveFilterSaysSo) {
    EXPECT_FALSE(tCallFilter{}.Active());
    tCallFilter find;
    // Setting the text, even to nothing, differs from leaving it unset; Active looks at whether
    // the condition was given, not at its content.
    find.find = "";
    EXPECT_TRUE(find.Active()) << "an empty --find is still a filter";
    tCallFilter errors;
    errors.errors = true;
    EXPECT_TRUE(errors.Active());
}

// Fractions of a microsecond are cut off, not rounded: 0.0005ms is half a microsecond and becomes
// 0, and 2.0000019s becomes 2000001. The largest values fill all 64 bits, more digits than a
// double can hold exactly, and one microsecond more is refused.
TEST(CallFilter, ADurationHasItsUnitAndAThreadIsADecimalNumber) {
    struct tCase {
        const char* text;
        uint64_t microseconds;
    } durations[] = {
        {"250us", 250}, {"5ms", 5000}, {"1.5s", 1500000}, {"0us", 0}, {"0.0005ms", 0}, {"2.0000019s", 2000001},
        {"18446744073709551615us", 18446744073709551615u}, {"18446744073709.551615s", 18446744073709551615u},
    };
    for (const tCase& c : durations) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kivo::viewer::ParseSlowerThan(c.text), c.microseconds);
    }
    for (const char* text : {"", "5", "1.5", "ms", "5 ms", "5MS", "-5ms", "+5ms", "5.ms", ".5ms", "5m", "5min",
                             "1e3us", "18446744073709551616us", "18446744073709.551616s", "0x10us"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_THROW(kivo::viewer::ParseSlowerThan(text), FilterError);
    }
    // A thread is an unsigned 32-bit number, so 4294967295 is the largest and one more is refused.
    // Leading zeros are refused too, though 0 itself is valid.
    EXPECT_EQ(kivo::viewer::ParseThread("0"), 0u);
    EXPECT_EQ(kivo::viewer::ParseThread("4294967295"), 4294967295u);
    for (const char* text : {"", "-1", "+4", "04", "4294967296", "0x10", "4 ", "12345678901"}) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        EXPECT_THROW(kivo::viewer::ParseThread(text), FilterError);
    }
}

// A call that the trace gives no thread or duration passes neither filter; both combine with the others.
TEST(CallFilter, ThreadsAndSlowerThan) {
    std::vector<tCallResult> calls;
    for (int i = 1; i <= 5; ++i) calls.push_back(Call(i, i == 4 ? "acqBegin" : "acqReadBytes", false, "0"));
    // Call 1 lies exactly on the limit of 250 used below and call 2 just above it. Call 3 has a
    // thread but no duration, and call 5 has neither.
    calls[0].thread = 4121;
    calls[0].duration = 250;
    calls[1].thread = 4127;
    calls[1].duration = 251;
    calls[2].thread = 4127;
    calls[3].duration = 900000;
    calls[3].thread = 4121;
    tCallFilter threads;
    threads.threads = {4127, 9};
    EXPECT_EQ(Passed(threads, calls), (std::vector<int>{2, 3}));
    threads.threads.push_back(4121);
    EXPECT_EQ(Passed(threads, calls), (std::vector<int>{1, 2, 3, 4}));
    tCallFilter slow;
    slow.slowerThan = 250;
    EXPECT_TRUE(slow.Active());
    EXPECT_EQ(Passed(slow, calls), (std::vector<int>{2, 4})) << "longer than, not as long as";
    // The conditions are added one after the other to the same filter: slower than 250 leaves 2
    // and 4, thread 4121 leaves 4, and the name Read leaves none, because call 4 is acqBegin.
    slow.threads = {4121};
    EXPECT_EQ(Passed(slow, calls), (std::vector<int>{4}));
    slow.names = {"Read"};
    EXPECT_EQ(Passed(slow, calls), (std::vector<int>{}));
    tCallFilter none;
    none.threads = {1};
    EXPECT_TRUE(none.Active());
}

// What a page made with filters says of them: as they would be typed again, quoted where a shell needs it.
TEST(CallFilter, FiltersAreDescribedAsTheCommandLineGivesThem) {
    tCallFilter none;
    tCallFilter all;
    // The text follows a fixed order, not the order of these assignments: ignoreCase is set before
    // the threads but its option is written last.
    all.errors = true;
    all.names = {"acqGet*", "Clock"};
    all.ranges = {ParseCallRange("15"), ParseCallRange("2-3"), ParseCallRange("9-")};
    all.status = "-1017";
    // A single quote cannot stand inside single quotes in a shell, so the quoted text is closed,
    // an escaped quote added and the text opened again. The star in acqGet* needs quotes as well;
    // Clock does not.
    all.find = "it's on";
    all.ignoreCase = true;
    all.threads = {4127};
    all.slowerThan = 1500;
    tCallFilter caseAlone;
    caseAlone.ignoreCase = true;
    EXPECT_EQ(kivo::viewer::DescribeFilters(none), "");
    EXPECT_EQ(kivo::viewer::DescribeFilters(caseAlone), "") << "-i changes nothing without --name or --find";
    EXPECT_EQ(kivo::viewer::DescribeFilters(all),
              "--errors --name 'acqGet*' --name Clock --calls 15 --calls 2-3 --calls 9- --status -1017 "
              "--find 'it'\\''s on' --thread 4127 --slower-than 1500us --ignore-case");
}
