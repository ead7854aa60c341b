// The call interface: every operation through which the host drives a traced call. The order of the virtual
// operations is the layout of the virtual table that the host and its format plug-ins share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/QoKivoApi.h"
#include "host/QoKivoCallTypes.h"

namespace nQoKivoLog210 {

class IQoKivoLogger;
class IQoKivoLoggerImpl;
class CVisaGenericFormat;

class QOKIVO_CLASSES_API IQoKivoCall {
public:
    virtual ~IQoKivoCall();

    virtual bool operator==(const IQoKivoCall& other) const = 0;
    virtual bool operator!=(const IQoKivoCall& other) const = 0;
    // The host hands the call its records as it captures them; complete tells whether the call is finished.
    virtual void ProcessLoggerInput(IQoKivoLoggerImpl* record, bool& complete) = 0;
    virtual void ProcessLoggerMatchingOutput(IQoKivoLoggerImpl* record) = 0;
    virtual void ProcessLoggerNonMatchingOutput(IQoKivoLoggerImpl* record, bool& complete) = 0;
    virtual void ProcessLoggerDebug(IQoKivoLoggerImpl* record, bool& complete) = 0;
    // The property pages to open, as full path names, and the title above them.
    virtual void ShowProperties(std::string& title, std::vector<std::string>& pages) const = 0;
    virtual void OpenFunctionHelp() const = 0;
    virtual IQoKivoCall* Clone() = 0;  // a new call, or null
    virtual bool IsViewable() const = 0;
    virtual std::string FormatColumnText(eColumnId column) = 0;
    virtual bool GetBuffers(std::vector<char*>& buffers, std::vector<int>& sizes) const = 0;
    virtual void GetGeneralPageInfo(unsigned long& first, unsigned long& second,
                                    const std::vector<tWindowInfo>*& windows) const = 0;
    virtual void GetGeneralPageData(tTimeDisplayInfo& start, tTimeDisplayInfo& end) const = 0;
    virtual void FormatForOutput(std::string* lines, int count, eCallExportUse use) = 0;
    virtual int GetNumberOfLinesToExport(eCallExportUse use) = 0;
    virtual bool ErrorReturned() const = 0;
    // A Windows colour value: red in the low byte, then green, then blue.
    virtual unsigned long GetTextDisplayColor() const = 0;
    virtual bool GetDuration(tSystemTime* duration) const = 0;
    virtual bool IsErrorActionNeeded() const = 0;
    virtual CProcThreadInfo* InitProcThreadInfo(const IQoKivoLogger* record) = 0;
    virtual CProcThreadInfo* GetProcThreadInfo() const = 0;
    virtual void AddWrapper() = 0;
    virtual void RemoveWrapper() = 0;
    virtual void SetNumber(int number) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetIndent(int indent) = 0;
    virtual int GetIndent() const = 0;
    virtual long GetUniqueWindowID() const = 0;
    virtual void SetUniqueWindowID(long id) = 0;
    virtual const IQoKivoLoggerImpl* GetInputLogger() const = 0;   // null when absent
    virtual const IQoKivoLoggerImpl* GetOutputLogger() const = 0;  // null when absent
    virtual std::string GetCallName() const = 0;
    virtual void FormatCallDescriptionInput() = 0;
    virtual void FormatCallDescriptionOutput() = 0;

protected:
    virtual void FormatCallDescriptionDebug() = 0;
    virtual std::string GetDescription() = 0;
    virtual bool ContainsUserSpecifiedError() const = 0;
    virtual int GetNormalMaxViewableIndentLevel() const = 0;

public:
    // The property pages' data: parallel lists of names and values, the status, the buffers.
    virtual void SetPageInputParamData(std::vector<std::string>& names, std::vector<std::string>& values) = 0;
    virtual void GetAuxiliaryPair(int32_t& first, int32_t& second) = 0;
    virtual void SetPageOutputParamData(std::vector<std::string>& names, std::vector<std::string>& values) = 0;
    virtual void SetPageRetvalData(std::string& status, std::string& description) = 0;
    virtual void SetPageBufferParamData(int index, std::string& text, std::vector<std::string>& lines) const = 0;
    virtual void SetPageBufferData(std::vector<std::string>& names) = 0;
    virtual void OpenAttributeHelp() const = 0;
    virtual void OpenEventHelp() const = 0;
    virtual int32_t GetAuxiliaryCode(int32_t first, int32_t second) = 0;
    virtual CVisaGenericFormat* GetFormat() = 0;

protected:
    virtual std::string GetStatus(bool asText) const = 0;
    // Writes one string per line of the buffer's data listing into lines[0], lines[1], ...
    virtual void FormatDataList(std::string* const lines, std::string& text, const tBufferInfo* info,
                                bool flag, int count) const = 0;
    virtual bool IgnoreParameter(const IQoKivoLogger* record, int index, bool* flag) const = 0;

public:
    virtual bool IsBufferType(int32_t type) = 0;

protected:
    IQoKivoCall() = default;
    IQoKivoCall(const IQoKivoCall&) = default;
    IQoKivoCall& operator=(const IQoKivoCall&) = delete;
};

}  // namespace nQoKivoLog210
