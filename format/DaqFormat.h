// The plug-in's formatter: attribute IDs as names, attribute values as enumeration names, booleans,
// quoted strings and arrays of attribute values. Every other type goes to the host's formatter.
#pragma once

#include <cstdint>
#include <string>

#include "format/AttributeDatabase.h"
#include "host/CVisaFormat.h"

class CDaqFormat : public nQoKivoLog210::CVisaFormat {
public:
    CDaqFormat();
    ~CDaqFormat() override;  // releases the database, then the host's part
    CDaqFormat(const CDaqFormat&) = delete;
    CDaqFormat& operator=(const CDaqFormat&) = delete;

    // The text of one scalar entry, written into text without a bound; the result is the characters
    // written, 0 when nothing was. Room text must have, NUL included:
    //   21 boolean: 6;  23 integer: 12;  99, 100 attribute ID, 101 value, 103 pair: 128 (a name, or 12; a
    //   pair of fewer than 8 bytes has no value and gives an empty text);
    //   41 string: 36 in the short form of a string over 30 bytes, else its size + 3, or size + 6 when the
    //   record marks it truncated;  other types: what the host's formatter needs (kBaseTextCapacity).
    int32_t FormatCallArgScalar(const nQoKivoLog210::IQoKivoLogger* record, int32_t index, char* text,
                                bool shortForm, int32_t* extra, const nQoKivoLog210::IQoKivoCall* call) const override;
    // Type 102 in braces, two elements at most: room for 262 bytes. An entry of fewer than 4 bytes is "{}",
    // of 4 to 7 bytes one element. Other types: the host's.
    int32_t FormatCallArgArray(const nQoKivoLog210::IQoKivoLogger* record, int32_t index, char* text,
                               bool shortForm, const nQoKivoLog210::IQoKivoCall* call) const override;
    // Type 102: one line per 32-bit element. Other types: the host's.
    int32_t CalcNumberOfDataLines(const nQoKivoLog210::IQoKivoLogger* record, int32_t index,
                                  bool flag) const override;
    // Type 102: appends the element's name or "%08lX" behind the text in line, which must have room for
    // 128 more bytes; out1 = 4, out2 = 1. Null data appends nothing. Other types: the host's.
    void FormatDataLine(int32_t type, int32_t dataFormat, const void* data, char* line, int32_t a, int32_t b,
                        int32_t& out1, int32_t& out2, const nQoKivoLog210::IQoKivoCall* call) const override;
    // The host's description of the status number that status begins with; false for 0 or no number.
    bool LookupStatusDescription(int32_t category, const char* status, std::string& description) override;

    const CAttributeDatabase& Database() const { return database; }

private:
    CAttributeDatabase database;
};

// The one formatter of the library: created, and the database bound, at the first call; destroyed when the
// library is unloaded.
CDaqFormat* GetDaqFormat();
