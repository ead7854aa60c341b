// The session summary: counts per function and per status, in the order of first calls, as text and JSON.
#include <string>

#include <gtest/gtest.h>

#include "viewer/output/Summary.h"

using kivo::viewer::Summary;
using kivo::viewer::tCallResult;

namespace {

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
    Summary summary;
    summary.Add(Call("acqOpenSession", false, "0"));
    summary.Add(Call("acqSetClockProperty", true, "-1017", "The value is not allowed for this property."));
    summary.Add(Call("acqSetClockProperty", false, "0"));
    summary.Add(Call("acqReadSamples", false, "1003", "Fewer samples were read than requested."));
    summary.Add(Call("acqSetClockProperty", true, "-1017", "The value is not allowed for this property."));
    summary.Add(Call("acqBegin", true, "-1001", "The session is not open."));
    return summary;
}

}  // namespace

TEST(Summary, TextHasCountsThenFunctionsThenStatusesInOrderOfFirstCall) {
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
    one.Add(Call("acqEnd", false, "0"));
    EXPECT_EQ(one.Json(0, true),
              "{\"calls\":1,\"failures\":0,\"functions\":[{\"name\":\"acqEnd\",\"calls\":1,\"failures\":0}],"
              "\"statuses\":[{\"status\":\"0\",\"count\":1,\"description\":\"\"}]}");
}

TEST(Summary, AnEmptySessionHasCountsOnly) {
    const Summary empty;
    EXPECT_EQ(empty.Text(), "Calls 0, failing 0\n");
    EXPECT_EQ(empty.Json(0, true), "{\"calls\":0,\"failures\":0,\"functions\":[],\"statuses\":[]}");
    EXPECT_EQ(empty.Json(2, false),
              "{\n    \"calls\": 0,\n    \"failures\": 0,\n    \"functions\": [],\n    \"statuses\": []\n  }");
}

TEST(Summary, CallsWithoutAStatusCountOnlyAsCalls) {
    Summary summary;
    tCallResult call = Call("acqIsFinished", false, "");
    call.hasOutputPage = false;
    summary.Add(call);
    call.statusColumn = "1003";  // the call list's status column stands in for a missing status page
    summary.Add(call);
    ASSERT_EQ(summary.Statuses().size(), 1u);
    EXPECT_EQ(summary.Statuses()[0].status, "1003");
    EXPECT_EQ(summary.Statuses()[0].count, 1u);
    ASSERT_EQ(summary.Functions().size(), 1u);
    EXPECT_EQ(summary.Functions()[0].calls, 2u);
}

TEST(Summary, TextsAreEscapedForTheirForm) {
    Summary summary;
    summary.Add(Call("acq\x1b[31mRed", true, "-1001", "a \"quoted\" </script> \\ line\nnext"));
    EXPECT_NE(summary.Text().find("acq^[[31mRed\n"), std::string::npos) << summary.Text();
    EXPECT_NE(summary.Text().find("a \"quoted\" </script> \\ line^Jnext\n"), std::string::npos) << summary.Text();
    EXPECT_NE(summary.Json(0, false).find("\"acq\\u001b[31mRed\""), std::string::npos);
    EXPECT_NE(summary.Json(0, false).find("\"a \\\"quoted\\\" </script> \\\\ line\\nnext\""), std::string::npos)
        << "the JSON output keeps '<' as it is";
    EXPECT_NE(summary.Json(0, true).find("\"a \\\"quoted\\\" \\u003c/script> \\\\ line\\nnext\""), std::string::npos)
        << "the page's data cannot close its script element";
}
