// The host's call class for driver calls made through the C binding: buffers, status, page data, and the
// C-binding form of the call description.
#pragma once

#include <string>
#include <vector>

#include "host/CQOCall.h"

namespace nQoKivoLog210 {

class QOKIVO_VV_API CVISACall : public CQOCall {
public:
    using tBufferInfo = nQoKivoLog210::tBufferInfo;

    ~CVISACall() override;

    // Host side: appends one buffer to bufferList; the call owns the entries of its list.
    void AddBuffer(const std::string& name, int32_t direction, int32_t paramIndex);

    // Keep the record and describe the call with FormatCallDescriptionInput / ...Output (virtual).
    void ProcessLoggerInput(IQoKivoLoggerImpl* record, bool& complete) override;
    void ProcessLoggerMatchingOutput(IQoKivoLoggerImpl* record) override;
    void ProcessLoggerNonMatchingOutput(IQoKivoLoggerImpl* record, bool& complete) override;
    IQoKivoCall* Clone() override;  // a CVISACall copy, or null
    // Number, description, status (GetStatus(true)) or name.
    std::string FormatColumnText(eColumnId column) override;
    // The data of each buffer of bufferList and its size; false when there is none.
    bool GetBuffers(std::vector<char*>& buffers, std::vector<int>& sizes) const override;
    // One line per call ("number: description = status"); count is the room in lines.
    void FormatForOutput(std::string* lines, int count, eCallExportUse use) override;
    int GetNumberOfLinesToExport(eCallExportUse use) override;  // 1
    // The C-binding forms, through GetFormat():
    //   input:  "name(v1, v2, ...)"             the input entries' texts in order
    //   output: "name(v1, v2, ...) -> (w1, ...)" followed by the output entries' texts
    void FormatCallDescriptionInput() override;
    void FormatCallDescriptionOutput() override;
    // The host's generic lists: every entry that is not ignored, under its own name (or "").
    void SetPageInputParamData(std::vector<std::string>& names, std::vector<std::string>& values) override;
    void GetAuxiliaryPair(int32_t& first, int32_t& second) override;  // -1, -1
    void SetPageOutputParamData(std::vector<std::string>& names, std::vector<std::string>& values) override;
    void SetPageRetvalData(std::string& status, std::string& description) override;  // GetStatus(true), ""
    // For the index-th element of bufferList (from 0): text = its bufferName and lines = its data listing,
    // CalcNumberOfDataLines strings filled by the virtual FormatDataList. Outside the list both stay empty.
    void SetPageBufferParamData(int index, std::string& text, std::vector<std::string>& lines) const override;
    void SetPageBufferData(std::vector<std::string>& names) override;  // every bufferName
    void OpenAttributeHelp() const override;  // no help viewer: does nothing
    void OpenEventHelp() const override;      // no help viewer: does nothing
    int32_t GetAuxiliaryCode(int32_t first, int32_t second) override;  // 0
    CVisaGenericFormat* GetFormat() override;  // the host's own CVisaFormat
    bool IsBufferType(int32_t type) override;   // the host's array types 2 to 20 and strings (41)

protected:
    CVISACall();
    CVISACall(const CVISACall& other);  // copies the buffer list

    // The output record's return-value entry as a signed decimal number ("-1042"), "" when there is none.
    // With asText false, the same value as "0x%08X".
    std::string GetStatus(bool asText) const override;
    // Lines of 16 bytes: "%08lX:  " with the byte offset, then the formatter's FormatDataLine, padded to
    // the width of 16 bytes, then the bytes that it showed as printable ASCII ('.' for others) between bars:
    // "00000000:  68 69 0A  ...  |hi.|". At most count lines are written. text and flag are not used.
    void FormatDataList(std::string* const lines, std::string& text, const tBufferInfo* info, bool flag,
                        int count) const override;
    // True for an entry that the host marked ignored; *flag, when given, receives the same answer.
    bool IgnoreParameter(const IQoKivoLogger* record, int index, bool* flag) const override;

    unsigned GetBufferListSize() const;
    // The host's pairing of a buffer with its size entry: candidate, without one leading '*', equals the
    // buffer's name followed by "Size" ("data" matches "dataSize" and "*dataSize").
    bool IsMatchingBufferName(const char* bufferName, const char* candidate) const;

    std::vector<tBufferInfo*> bufferList;

    // The texts of the record's entries that are not ignored, in order, joined by separator; both
    // description forms are built from it.
    std::string DescribeRecord(const IQoKivoLoggerImpl* record, const char* separator);
    // The same texts appended to out, so that a description is built in one string, which takes the room of
    // most descriptions at once.
    static constexpr std::size_t kDescriptionReserve = 160;
    void AppendRecordDescription(std::string& out, const IQoKivoLoggerImpl* record, const char* separator);

private:
    // The record that holds a buffer: the input record for direction 2, the output record otherwise.
    const IQoKivoLoggerImpl* RecordOf(const tBufferInfo& info) const;
    void ListRecord(const IQoKivoLoggerImpl* record, std::vector<std::string>& names,
                    std::vector<std::string>& values);
};

}  // namespace nQoKivoLog210
