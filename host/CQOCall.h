// The host's base call class: the call's records, number, name, description and general pages.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/IQoKivoCall.h"

namespace nQoKivoLog210 {

class QOKIVO_CLASSES_API CQOCall : public IQoKivoCall {
public:
    ~CQOCall() override;

    // Host side: the name of the traced function.
    void SetCallName(const std::string& name);
    // Host side: the colour the host shows the call's text in (0, black, until one is set).
    void SetTextDisplayColor(unsigned long color);
    // Stand-in side: the next copy of a call on this thread throws std::bad_alloc, as a host copy that
    // finds no memory for the call's texts does.
    static void FailNextCopy();
    // Host side: when the call began and ended, as the host captured them; from then on the general page's
    // data and the duration answer them.
    void SetCallTimes(const tTimeDisplayInfo& start, const tTimeDisplayInfo& end);

    bool operator==(const IQoKivoCall& other) const override;  // same number and name
    bool operator!=(const IQoKivoCall& other) const override;
    // Keeps the record as the call's input record (debug output has only one side) and describes the call.
    void ProcessLoggerDebug(IQoKivoLoggerImpl* record, bool& complete) override;
    // The title is the call's name; the host's own general page comes first in pages.
    void ShowProperties(std::string& title, std::vector<std::string>& pages) const override;
    void OpenFunctionHelp() const override;  // the stand-in has no help viewer: does nothing
    bool IsViewable() const override;        // true
    void GetGeneralPageInfo(unsigned long& first, unsigned long& second,
                            const std::vector<tWindowInfo>*& windows) const override;
    // The times set, or 0 and "" for both when none were captured.
    void GetGeneralPageData(tTimeDisplayInfo& start, tTimeDisplayInfo& end) const override;
    bool ErrorReturned() const override;     // the output record's error status
    unsigned long GetTextDisplayColor() const override;  // the colour set, 0 (black) by default
    // The span from start to end to the millisecond, in day, hour, minute, second and milliseconds; false,
    // leaving duration alone, when no times were captured.
    bool GetDuration(tSystemTime* duration) const override;
    bool IsErrorActionNeeded() const override;               // false
    // Keeps the process and thread of a host record that has them (else none) and returns what it keeps.
    CProcThreadInfo* InitProcThreadInfo(const IQoKivoLogger* record) override;
    CProcThreadInfo* GetProcThreadInfo() const override;  // null until a record with them was given
    void AddWrapper() override;
    void RemoveWrapper() override;
    void SetNumber(int number) override;
    int GetNumber() const override;
    void SetIndent(int indent) override;
    int GetIndent() const override;
    long GetUniqueWindowID() const override;
    void SetUniqueWindowID(long id) override;
    const IQoKivoLoggerImpl* GetInputLogger() const override;
    const IQoKivoLoggerImpl* GetOutputLogger() const override;
    std::string GetCallName() const override;

protected:
    CQOCall();
    CQOCall(const CQOCall& other);  // shares the records, which the host owns

    void FormatCallDescriptionDebug() override;  // "name [debug]"
    std::string GetDescription() override;
    bool ContainsUserSpecifiedError() const override;     // false
    int GetNormalMaxViewableIndentLevel() const override;  // 8

    // For the host classes that keep the records and build descriptions.
    void SetInputRecord(IQoKivoLoggerImpl* record);
    void SetOutputRecord(IQoKivoLoggerImpl* record);
    void SetDescription(const std::string& description);
    void SetDescription(std::string&& description);

private:
    IQoKivoLoggerImpl* inputRecord = nullptr;
    IQoKivoLoggerImpl* outputRecord = nullptr;
    std::string callName;
    std::string description;
    int number = 0;
    int indent = 0;
    int wrappers = 0;
    long uniqueWindowId = 0;
    unsigned long textColor = 0;
    bool timed = false;
    tTimeDisplayInfo startTime{0, std::string()};
    tTimeDisplayInfo endTime{0, std::string()};
    std::unique_ptr<CProcThreadInfo> procThread;
};

}  // namespace nQoKivoLog210
