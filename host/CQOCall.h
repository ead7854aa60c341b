// The host's base call class: the call's records, number, name, description and general pages.
#pragma once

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
    void GetGeneralPageData(tTimeDisplayInfo& start, tTimeDisplayInfo& end) const override;
    bool ErrorReturned() const override;     // the output record's error status
    unsigned long GetTextDisplayColor() const override;  // the colour set, 0 (black) by default
    bool GetDuration(tSystemTime* duration) const override;  // no timing is captured: false
    bool IsErrorActionNeeded() const override;               // false
    CProcThreadInfo* InitProcThreadInfo(const IQoKivoLogger* record) override;  // none is kept: null
    CProcThreadInfo* GetProcThreadInfo() const override;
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
};

}  // namespace nQoKivoLog210
