// The host's base call class: the records the host hands over, the call's number, name and description.
#include "host/CQOCall.h"

#include <new>
#include <utility>

#include "host/CKivoUtility.h"
#include "host/IQoKivoLogger.h"

namespace nQoKivoLog210 {

CQOCall::CQOCall() = default;
namespace {
// Each thread has its own flag, so arming it on one thread leaves copies made on another thread
// alone.
thread_local bool failNextCopy = false;
}  // namespace

// The copy points at the same input and output records as the source, because the host owns them.
// The process and thread information is owned by the call, so it gets a new object of its own;
// both calls can then be destroyed independently.
CQOCall::CQOCall(const CQOCall& other)
    : IQoKivoCall(other),
      inputRecord(other.inputRecord),
      outputRecord(other.outputRecord),
      callName(other.callName),
      description(other.description),
      number(other.number),
      indent(other.indent),
      wrappers(other.wrappers),
      uniqueWindowId(other.uniqueWindowId),
      textColor(other.textColor),
      timed(other.timed),
      startTime(other.startTime),
      endTime(other.endTime),
      procThread(other.procThread ? std::make_unique<CProcThreadInfo>(*other.procThread) : nullptr) {
    // By now the members are built, so the throw makes the language destroy them again and no
    // half-made call remains. The flag is cleared first, so one arming fails one copy and the next
    // succeeds.
    if (failNextCopy) {
        failNextCopy = false;
        throw std::bad_alloc();
    }
}

void CQOCall::FailNextCopy() { failNextCopy = true; }

void CQOCall::SetTextDisplayColor(unsigned long color) { textColor = color; }
// The records belong to the host: a call only points at them.
CQOCall::~CQOCall() = default;

void CQOCall::SetCallName(const std::string& name) { callName = name; }

// Two calls count as equal when number and name agree; records, times, description and colour play
// no part.
bool CQOCall::operator==(const IQoKivoCall& other) const {
    return GetNumber() == other.GetNumber() && GetCallName() == other.GetCallName();
}

bool CQOCall::operator!=(const IQoKivoCall& other) const { return !(*this == other); }

// Here the input record alone completes the call, so the output record is not touched and
// ErrorReturned has nothing new to report.
void CQOCall::ProcessLoggerDebug(IQoKivoLoggerImpl* record, bool& complete) {
    SetInputRecord(record);
    FormatCallDescriptionDebug();
    complete = true;  // a debug message has no second side to wait for
}

// The title is replaced but the page is appended, so entries already in the list stay in front of
// it. With the root C:/QoKivo the page added is C:/QoKivo/PropPagesGeneral.vxb/General.vi.
void CQOCall::ShowProperties(std::string& title, std::vector<std::string>& pages) const {
    static const std::string generalPage = "PropPagesGeneral.vxb/General.vi";
    title = callName;
    pages.push_back(CKivoUtility::FullKivoFilePathname(generalPage, CKivoUtility::kKivoPropertyPagesPath));
}

void CQOCall::OpenFunctionHelp() const {}

bool CQOCall::IsViewable() const { return true; }

void CQOCall::GetGeneralPageInfo(unsigned long& first, unsigned long& second,
                                 const std::vector<tWindowInfo>*& windows) const {
    // Static, because the caller receives a pointer to the list that must stay valid after the
    // return.
    static const std::vector<tWindowInfo> noWindows;
    first = 0;
    second = 0;
    windows = &noWindows;
}

// Setting the times also marks the call as timed, without which GetDuration refuses to answer.
void CQOCall::SetCallTimes(const tTimeDisplayInfo& start, const tTimeDisplayInfo& end) {
    timed = true;
    startTime = start;
    endTime = end;
}

void CQOCall::GetGeneralPageData(tTimeDisplayInfo& start, tTimeDisplayInfo& end) const {
    start = startTime;
    end = endTime;
}

// A call whose output record has not been set yet counts as having returned no error.
bool CQOCall::ErrorReturned() const { return outputRecord != nullptr && outputRecord->HasErrorStatus(); }

unsigned long CQOCall::GetTextDisplayColor() const { return textColor; }

// Splits the span from the smallest unit up, each step keeping the remainder and passing on the
// quotient. From 4294967000 to 500 the count has gone round and the span is 796 ms. A span of
// 93784005 ms gives 5 ms, 4 s, 3 min, 2 h and 1 day. On false the caller's structure is left as it
// was.
bool CQOCall::GetDuration(tSystemTime* duration) const {
    if (!timed || duration == nullptr) return false;
    // The host's millisecond counts go round after 2^32: the span is their difference modulo that.
    uint32_t rest = endTime.milliseconds - startTime.milliseconds;
    // Zeroed at the start, so year, month and dayOfWeek stay 0 as a span requires.
    tSystemTime span{};
    span.milliseconds = static_cast<uint16_t>(rest % 1000);
    rest /= 1000;
    span.second = static_cast<uint16_t>(rest % 60);
    rest /= 60;
    span.minute = static_cast<uint16_t>(rest % 60);
    rest /= 60;
    span.hour = static_cast<uint16_t>(rest % 24);
    // Days are not reduced further: 2^32 ms is less than 50 days, so the value fits easily.
    span.day = static_cast<uint16_t>(rest / 24);
    *duration = span;
    return true;
}

bool CQOCall::IsErrorActionNeeded() const { return false; }

// Replaces whatever the call held before, so a pointer returned earlier becomes invalid. The call
// keeps ownership of the result, which is null when the record is null, of another type, or
// carries no process and thread.
CProcThreadInfo* CQOCall::InitProcThreadInfo(const IQoKivoLogger* record) {
    // Only the host's own records know where they were captured.
    const auto* captured = dynamic_cast<const IQoKivoLoggerImpl*>(record);
    uint32_t processId = 0, threadId = 0;
    if (captured != nullptr && captured->GetProcThread(processId, threadId)) {
        procThread = std::make_unique<CProcThreadInfo>(processId, threadId);
    } else {
        // Drops the information of an earlier record, which would otherwise be shown for this one.
        procThread.reset();
    }
    return procThread.get();
}

CProcThreadInfo* CQOCall::GetProcThreadInfo() const { return procThread.get(); }

void CQOCall::AddWrapper() { ++wrappers; }

// Stops at zero, so a surplus removal does not make the count negative.
void CQOCall::RemoveWrapper() {
    if (wrappers > 0) --wrappers;
}

void CQOCall::SetNumber(int value) { number = value; }
int CQOCall::GetNumber() const { return number; }
void CQOCall::SetIndent(int value) { indent = value; }
int CQOCall::GetIndent() const { return indent; }
long CQOCall::GetUniqueWindowID() const { return uniqueWindowId; }
void CQOCall::SetUniqueWindowID(long id) { uniqueWindowId = id; }
const IQoKivoLoggerImpl* CQOCall::GetInputLogger() const { return inputRecord; }
const IQoKivoLoggerImpl* CQOCall::GetOutputLogger() const { return outputRecord; }
std::string CQOCall::GetCallName() const { return callName; }

void CQOCall::FormatCallDescriptionDebug() { SetDescription(callName + " [debug]"); }

std::string CQOCall::GetDescription() { return description; }

bool CQOCall::ContainsUserSpecifiedError() const { return false; }

int CQOCall::GetNormalMaxViewableIndentLevel() const { return 8; }

// Stores the bare pointer: the record has to outlive its use through this call and its copies.
void CQOCall::SetInputRecord(IQoKivoLoggerImpl* record) { inputRecord = record; }
void CQOCall::SetOutputRecord(IQoKivoLoggerImpl* record) { outputRecord = record; }
void CQOCall::SetDescription(const std::string& text) { description = text; }
void CQOCall::SetDescription(std::string&& text) { description = std::move(text); }

}  // namespace nQoKivoLog210
