// The host's general page of a call: when it began and ended, how long it took, its process and thread,
// asked through the call interface as the host asks for them.
#include <gtest/gtest.h>

#include <memory>

#include "host/CVXCall.h"
#include "host/IQoKivoLogger.h"

using namespace nQoKivoLog210;

namespace {

class HostCall : public CVXCall {};

}  // namespace

TEST(GeneralPage, WithoutTimesTheCallAnswersNone) {
    HostCall host;
    IQoKivoCall& call = host;
    tTimeDisplayInfo start{7, "x"}, end{8, "y"};
    call.GetGeneralPageData(start, end);
    EXPECT_EQ(start.milliseconds, 0u);
    EXPECT_EQ(start.text, "");
    EXPECT_EQ(end.milliseconds, 0u);
    EXPECT_EQ(end.text, "");
    tSystemTime duration{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(call.GetDuration(&duration));
    EXPECT_EQ(duration.milliseconds, 8) << "left alone";
    EXPECT_EQ(call.GetProcThreadInfo(), nullptr);
    IQoKivoLoggerImpl record;  // captured without a process and thread
    EXPECT_EQ(call.InitProcThreadInfo(&record), nullptr);
    EXPECT_EQ(call.InitProcThreadInfo(nullptr), nullptr);
}

TEST(GeneralPage, TheCallAnswersTheTimesItWasGiven) {
    HostCall host;
    host.SetCallTimes({1500, "2026-03-14T09:26:55.089112Z"}, {1500 + 90061001, "2026-03-15T10:27:56.090112Z"});
    IQoKivoCall& call = host;
    tTimeDisplayInfo start, end;
    call.GetGeneralPageData(start, end);
    EXPECT_EQ(start.milliseconds, 1500u);
    EXPECT_EQ(start.text, "2026-03-14T09:26:55.089112Z");
    EXPECT_EQ(end.milliseconds, 90062501u);
    EXPECT_EQ(end.text, "2026-03-15T10:27:56.090112Z");
    // One day, one hour, one minute, one second and one millisecond.
    tSystemTime duration{};
    ASSERT_TRUE(call.GetDuration(&duration));
    EXPECT_EQ(duration.year, 0);
    EXPECT_EQ(duration.month, 0);
    EXPECT_EQ(duration.day, 1);
    EXPECT_EQ(duration.hour, 1);
    EXPECT_EQ(duration.minute, 1);
    EXPECT_EQ(duration.second, 1);
    EXPECT_EQ(duration.milliseconds, 1);
    EXPECT_FALSE(call.GetDuration(nullptr));

    // The host's millisecond counts go round: a call across the turn still took what it took.
    host.SetCallTimes({4294967290u, "a"}, {10, "b"});
    ASSERT_TRUE(call.GetDuration(&duration));
    EXPECT_EQ(duration.second, 0);
    EXPECT_EQ(duration.milliseconds, 16);
}

TEST(GeneralPage, ProcessAndThreadComeFromTheRecordAndGoWithACopy) {
    IQoKivoLoggerImpl record;
    record.SetProcThread(4120, 4294967295u);
    HostCall host;
    IQoKivoCall& call = host;
    CProcThreadInfo* info = call.InitProcThreadInfo(&record);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->GetProcessId(), 4120u);
    EXPECT_EQ(info->GetThreadId(), 4294967295u);
    EXPECT_EQ(call.GetProcThreadInfo(), info);
    host.SetCallTimes({5, "s"}, {9, "e"});

    std::unique_ptr<IQoKivoCall> copy(call.Clone());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetProcThreadInfo(), nullptr);
    EXPECT_NE(copy->GetProcThreadInfo(), info) << "a copy keeps its own";
    EXPECT_EQ(copy->GetProcThreadInfo()->GetThreadId(), 4294967295u);
    tTimeDisplayInfo start, end;
    copy->GetGeneralPageData(start, end);
    EXPECT_EQ(end.text, "e");

    // A record without them takes back what the call kept.
    IQoKivoLoggerImpl bare;
    EXPECT_EQ(call.InitProcThreadInfo(&bare), nullptr);
    EXPECT_EQ(call.GetProcThreadInfo(), nullptr);
}
