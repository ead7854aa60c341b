// The session summary: counts per function and per status, in the order of first calls, as text and JSON.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "viewer/output/Summary.h"

using kivo::viewer::Summary;
using kivo::viewer::tCallResult;

namespace {

// Puts the same text into statusColumn and status and marks the output page as present, so the
// status is counted whichever of the two the summary reads. No duration or thread is set here,
// which is why sessions built from Call alone get tables without time columns.
tCallResult Call(const std::string& name, bool error, const std::string& status,
                 const std::string& statusDescription = "") {
    tCallResult call;
    call.name = name;
    call.error = error;
    call.statusColumn = status;
    call.hasOutputPage = true;
    call.status = status;
    call.statusDescription = statusDescription;
    return call;
}

// A short session: a function called three times, one failing; two failing statuses and a warning.
Summary Session() {
    // The order of these Add calls is part of the test data: the expected rows come in the order
    // in which a function or status first appears. Adding acqReadSamples before
    // acqSetClockProperty, for example, would swap two rows in both tables.
    Summary summary;
    summary.Add(Call("acqOpenSession", false, "0"));
    summary.Add(Call("acqSetClockProperty", true, "-1017", "The value is not allowed for this property."));
    summary.Add(Call("acqSetClockProperty", false, "0"));
    // A nonzero status with error false: 1003 gets a row in the status table but adds nothing to
    // the failures. The failure count follows the error flag and not the status number.
    summary.Add(Call("acqReadSamples", false, "1003", "Fewer samples were read than requested."));
    summary.Add(Call("acqSetClockProperty", true, "-1017", "The value is not allowed for this property."));
    summary.Add(Call("acqBegin", true, "-1001", "The session is not open."));
    return summary;
}

}  // namespace

TEST(Summary, TextHasCountsThenFunctionsThenStatusesInOrderOfFirstCall) {
    // acqSetClockProperty is added second, third and fifth, with two errors, so its one row reads
    // 3 calls and 2 failed. With acqBegin's error that makes 3 failing in all. Status 0 comes from
    // acqOpenSession and from the good acqSetClockProperty call, hence 2. A status is padded to
    // six characters when a description follows, and a row without a description ends right after
    // the status, with no trailing blanks.
    EXPECT_EQ(Session().Text(),
              "Calls 6, failing 3\n"
              "\n"
              "  calls   failed  function\n"
              "-------  -------  ----------------\n"
              "      1        0  acqOpenSession\n"
              "      3        2  acqSetClockProperty\n"
              "      1        0  acqReadSamples\n"
              "      1        1  acqBegin\n"
              "-------  -------  ----------------\n"
              "      6        3  total\n"
              "\n"
              "  calls  status  description\n"
              "-------  ------  ----------------\n"
              "      2  0\n"
              "      2  -1017   The value is not allowed for this property.\n"
              "      1  1003    Fewer samples were read than requested.\n"
              "      1  -1001   The session is not open.\n");
}

TEST(Summary, JsonIsTheSameCountsIndentedOrCompact) {
    // The first argument is the indent of the place where the object is put. The opening brace
    // gets none, the fields stand at 2 + 2 = 4 blanks, the rows at 6 and the closing brace at 2,
    // so the object can follow a key that is already written in an outer document.
    EXPECT_EQ(Session().Json(2, false),
              "{\n"
              "    \"calls\": 6,\n"
              "    \"failures\": 3,\n"
              "    \"functions\": [\n"
              "      {\"name\": \"acqOpenSession\", \"calls\": 1, \"failures\": 0},\n"
              "      {\"name\": \"acqSetClockProperty\", \"calls\": 3, \"failures\": 2},\n"
              "      {\"name\": \"acqReadSamples\", \"calls\": 1, \"failures\": 0},\n"
              "      {\"name\": \"acqBegin\", \"calls\": 1, \"failures\": 1}\n"
              "    ],\n"
              "    \"statuses\": [\n"
              "      {\"status\": \"0\", \"count\": 2, \"description\": \"\"},\n"
              "      {\"status\": \"-1017\", \"count\": 2, \"description\": \"The value is not allowed for this property.\"},\n"
              "      {\"status\": \"1003\", \"count\": 1, \"description\": \"Fewer samples were read than requested.\"},\n"
              "      {\"status\": \"-1001\", \"count\": 1, \"description\": \"The session is not open.\"}\n"
              "    ]\n"
              "  }");
    Summary one;
    // A single successful call is enough for the compact form: no blanks or line breaks between
    // the tokens, and the empty description is still written, so a row has the same keys with or
    // without one.
    one.Add(Call("acqEnd", false, "0"));
    EXPECT_EQ(one.Json(0, true),
              "{\"calls\":1,\"failures\":0,\"functions\":[{\"name\":\"acqEnd\",\"calls\":1,\"failures\":0}],"
              "\"statuses\":[{\"status\":\"0\",\"count\":1,\"description\":\"\"}]}");
}

TEST(Summary, AnEmptySessionHasCountsOnly) {
    const Summary empty;
    // Without calls the text stops after its first line: no headings, no rules and no total row.
    // The JSON keeps both arrays, empty, so its reader finds the same keys as for a full session.
    EXPECT_EQ(empty.Text(), "Calls 0, failing 0\n");
    EXPECT_EQ(empty.Json(0, true), "{\"calls\":0,\"failures\":0,\"functions\":[],\"statuses\":[]}");
    EXPECT_EQ(empty.Json(2, false),
              "{\n    \"calls\": 0,\n    \"failures\": 0,\n    \"functions\": [],\n    \"statuses\": []\n  }");
}

TEST(Summary, CallsWithoutAStatusCountOnlyAsCalls) {
    Summary summary;
    tCallResult call = Call("acqIsFinished", false, "");
    // With no output page and an empty status column there is no status to count, so the first Add
    // raises the calls of acqIsFinished to 1 and leaves the status table empty. The second Add,
    // with 1003 in the column, makes the one status row.
    call.hasOutputPage = false;
    summary.Add(call);
    call.statusColumn = "1003";  // the call list's status column stands in for a missing status page
    summary.Add(call);
    // An ASSERT, since the lines below index the first row and must not run on an empty list. The
    // same holds for the functions further down.
    ASSERT_EQ(summary.Statuses().size(), 1u);
    EXPECT_EQ(summary.Statuses()[0].status, "1003");
    EXPECT_EQ(summary.Statuses()[0].count, 1u);
    ASSERT_EQ(summary.Functions().size(), 1u);
    EXPECT_EQ(summary.Functions()[0].calls, 2u);
}

TEST(Summary, TextsAreEscapedForTheirForm) {
    Summary summary;
    // The name carries an escape byte, and the description holds a quote, a closing script tag, a
    // backslash and a line feed, so one call covers what both output forms have to escape.
    summary.Add(Call("acq\x1b[31mRed", true, "-1001", "a \"quoted\" </script> \\ line\nnext"));
    // The escape byte shows as ^[ and the bracket after it stays, hence the two brackets in a row.
    // A line feed becomes ^J, which keeps a description on its own table row.
    EXPECT_NE(summary.Text().find("acq^[[31mRed\n"), std::string::npos) << summary.Text();
    EXPECT_NE(summary.Text().find("a \"quoted\" </script> \\ line^Jnext\n"), std::string::npos) << summary.Text();
    EXPECT_NE(summary.Json(0, false).find("\"acq\\u001b[31mRed\""), std::string::npos);
    EXPECT_NE(summary.Json(0, false).find("\"a \\\"quoted\\\" </script> \\\\ line\\nnext\""), std::string::npos)
        << "the JSON output keeps '<' as it is";
    EXPECT_NE(summary.Json(0, true).find("\"a \\\"quoted\\\" \\u003c/script> \\\\ line\\nnext\""), std::string::npos)
        << "the page's data cannot close its script element";
}

namespace {

tCallResult Timed(const std::string& name, bool error, const std::string& status, uint64_t duration,
                  uint32_t thread) {
    // Built on Call, so the description is empty and the status rows of a timed session end at the
    // status. Durations are in microseconds: 18250 is written as 18.250 ms.
    tCallResult call = Call(name, error, status);
    call.duration = duration;
    call.thread = thread;
    return call;
}

// Two threads; one slow read; a failing call.
Summary TimedSession(std::optional<kivo::viewer::tSummarySort> sort = std::nullopt) {
    // Without a sort the summary is left to choose its own default, which the tests below compare
    // with the orders asked for by name.
    Summary summary(sort);
    // Sums to check the tables by: acqBegin 940 + 60 + 1750 = 2750, status 0 18250 + 60 + 1750 =
    // 20060, thread 4121 18250 + 2750 = 21000, and all calls 1521000 microseconds.
    summary.Add(Timed("acqOpenSession", false, "0", 18250, 4121));
    summary.Add(Timed("acqReadSamples", false, "1003", 1500000, 4127));
    summary.Add(Timed("acqBegin", true, "-1017", 940, 4121));
    summary.Add(Timed("acqBegin", false, "0", 60, 4121));
    summary.Add(Timed("acqBegin", false, "0", 1750, 4121));
    return summary;
}

}  // namespace

// With durations the tables read as a tracer's -c summary: the share, total, average and maximum time of
// each row, sorted by time by default, and a table per thread.
TEST(Summary, DurationsGiveTheTimeOfEachRowSortedByTime) {
    // Times are cut and shares are rounded. The average of acqBegin is 2750 / 3 = 916.67, written
    // as 916 us, while its share, 2750 / 1521000 = 0.1808 %, gives 0.18 and that of
    // acqOpenSession, 1.1999 %, gives 1.20. The total row's average is 1521000 / 5 = 304.200 ms.
    EXPECT_EQ(TimedSession().Text(),
              "Calls 5, failing 1, time 1.521 s\n"
              "\n"
              " % time       total     average     maximum    calls   failed  function\n"
              "-------  ----------  ----------  ----------  -------  -------  ----------------\n"
              "  98.62     1.500 s     1.500 s     1.500 s        1        0  acqReadSamples\n"
              "   1.20   18.250 ms   18.250 ms   18.250 ms        1        0  acqOpenSession\n"
              "   0.18    2.750 ms      916 us    1.750 ms        3        1  acqBegin\n"
              "-------  ----------  ----------  ----------  -------  -------  ----------------\n"
              " 100.00     1.521 s  304.200 ms     1.500 s        5        1  total\n"
              "\n"
              " % time       total     average     maximum    calls   failed  status  description\n"
              "-------  ----------  ----------  ----------  -------  -------  ------  ----------------\n"
              "  98.62     1.500 s     1.500 s     1.500 s        1        0  1003\n"
              "   1.32   20.060 ms    6.686 ms   18.250 ms        3        0  0\n"
              "   0.06      940 us      940 us      940 us        1        1  -1017\n"
              "\n"
              " % time       total     average     maximum    calls   failed  thread\n"
              "-------  ----------  ----------  ----------  -------  -------  ----------\n"
              "  98.62     1.500 s     1.500 s     1.500 s        1        0  4127\n"
              "   1.38   21.000 ms    5.250 ms   18.250 ms        4        1  4121\n");
    // The JSON carries whole microseconds and leaves out share and average, which a reader can
    // work out from the total and the calls. Status rows gain a failures field, and the threads
    // list appears, because the calls have durations and threads.
    EXPECT_EQ(TimedSession().Json(0, true),
              "{\"calls\":5,\"failures\":1,\"totalMicroseconds\":1521000,\"functions\":["
              "{\"name\":\"acqReadSamples\",\"calls\":1,\"failures\":0,\"totalMicroseconds\":1500000,\"maxMicroseconds\":1500000},"
              "{\"name\":\"acqOpenSession\",\"calls\":1,\"failures\":0,\"totalMicroseconds\":18250,\"maxMicroseconds\":18250},"
              "{\"name\":\"acqBegin\",\"calls\":3,\"failures\":1,\"totalMicroseconds\":2750,\"maxMicroseconds\":1750}],"
              "\"statuses\":["
              "{\"status\":\"1003\",\"count\":1,\"description\":\"\",\"failures\":0,\"totalMicroseconds\":1500000,\"maxMicroseconds\":1500000},"
              "{\"status\":\"0\",\"count\":3,\"description\":\"\",\"failures\":0,\"totalMicroseconds\":20060,\"maxMicroseconds\":18250},"
              "{\"status\":\"-1017\",\"count\":1,\"description\":\"\",\"failures\":1,\"totalMicroseconds\":940,\"maxMicroseconds\":940}],"
              "\"threads\":["
              "{\"thread\":4127,\"calls\":1,\"failures\":0,\"totalMicroseconds\":1500000,\"maxMicroseconds\":1500000},"
              "{\"thread\":4121,\"calls\":4,\"failures\":1,\"totalMicroseconds\":21000,\"maxMicroseconds\":18250}]}");
}

TEST(Summary, EachOrderSortsEveryTable) {
    using kivo::viewer::tSummarySort;
    // Reads the rows through Functions() and not from the output, to show below that sorting
    // leaves the kept rows alone.
    const auto functions = [](const Summary& summary) {
        std::string names;
        for (const auto& row : summary.Functions()) names += row.name + " ";
        return names;
    };
    // The rows are kept as they came; the order is that of the tables written.
    const auto written = [](const Summary& summary) {
        std::string json = summary.Json(0, true);
        std::string names;
        // The search text is nine characters long, so the name starts at at + 9 and runs to the
        // next quote. That works because no name here holds an escaped quote. Going on from at + 1
        // keeps the loop from finding the same row again.
        for (std::size_t at = json.find("{\"name\":\""); at != std::string::npos; at = json.find("{\"name\":\"", at + 1)) {
            const std::size_t from = at + 9;
            names += json.substr(from, json.find('"', from) - from) + " ";
        }
        std::string statuses;
        // As above, with a search text of eleven characters.
        for (std::size_t at = json.find("{\"status\":\""); at != std::string::npos; at = json.find("{\"status\":\"", at + 1)) {
            const std::size_t from = at + 11;
            statuses += json.substr(from, json.find('"', from) - from) + " ";
        }
        return names + "| " + statuses;
    };
    struct tCase {
        std::optional<tSummarySort> sort;
        // The names and statuses as the written lambda joins them. Equal rows keep the order of
        // first call: by calls, acqBegin leads with 3, then acqOpenSession comes before
        // acqReadSamples, both with 1, although the read took longer. In the same way 1003 stays
        // before -1017 there.
        const char* order;
    } cases[] = {
        {std::nullopt, "acqReadSamples acqOpenSession acqBegin | 1003 0 -1017 "},
        {tSummarySort::kTime, "acqReadSamples acqOpenSession acqBegin | 1003 0 -1017 "},
        {tSummarySort::kCalls, "acqBegin acqOpenSession acqReadSamples | 0 1003 -1017 "},
        {tSummarySort::kFailures, "acqBegin acqOpenSession acqReadSamples | -1017 0 1003 "},
        {tSummarySort::kName, "acqBegin acqOpenSession acqReadSamples | -1017 0 1003 "},
        {tSummarySort::kAsCalled, "acqOpenSession acqReadSamples acqBegin | 0 1003 -1017 "},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.order);
        const Summary summary = TimedSession(c.sort);
        EXPECT_EQ(written(summary), c.order);
        // Whatever sort was given, Functions() lists the rows as first called, so code that uses
        // it must not count on the sorted order.
        EXPECT_EQ(functions(summary), "acqOpenSession acqReadSamples acqBegin ");
    }
    // Without durations the default is the order of the calls, as it always was; a sort still applies.
    Summary plain(tSummarySort::kCalls);
    // acqBegin is called later but twice, so sorting by calls has to move it above acqOpenSession.
    // In the order of the calls the two rows would stand the other way round.
    plain.Add(Call("acqOpenSession", false, "0"));
    plain.Add(Call("acqBegin", false, "0"));
    plain.Add(Call("acqBegin", false, "0"));
    EXPECT_NE(plain.Text().find("      2        0  acqBegin\n      1        0  acqOpenSession\n"), std::string::npos)
        << plain.Text();
    EXPECT_EQ(plain.Text().find("time"), std::string::npos) << "no time columns without durations";
}
