// The host's formatters, which turn one entry of a parameter record into display text. A format plug-in
// derives from CVisaFormat and hands every type it does not handle to these implementations.
#pragma once

#include <cstdint>
#include <string>

#include "host/QoKivoApi.h"

namespace nQoKivoLog210 {

class IQoKivoLogger;
class IQoKivoCall;

// Room the host's own texts need, NUL included, for the types this formatter handles itself: every text
// fits in kBaseTextCapacity bytes.
constexpr unsigned kBaseTextCapacity = 128;

class QOKIVO_VV_API CVisaGenericFormat {
public:
    virtual ~CVisaGenericFormat();

    // The text of one scalar entry into text (kBaseTextCapacity bytes); returns the characters written.
    // Buffer types are shown as their array text; other entries of 1, 2 or 4 bytes as a signed decimal
    // number, others as "<N bytes>".
    virtual int32_t FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                        int32_t* extra, const IQoKivoCall* call) const;
    // The short text of an array entry into text (kBaseTextCapacity bytes): "{e0, e1, e2, e3, ...}" with at
    // most four elements of the host's array types, "<N bytes>" for other types.
    virtual int32_t FormatCallArgArray(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                       const IQoKivoCall* call) const;
    // The stand-in has no limits to report: text becomes empty, both integers 0.
    virtual void GetFormatLimits(bool flag, const IQoKivoLogger* record, int32_t index, std::string& text,
                                 int32_t& low, int32_t& high) const;
    // Lines of the data listing of an entry: one per 16 bytes, 0 for an empty entry.
    virtual int32_t CalcNumberOfDataLines(const IQoKivoLogger* record, int32_t index, bool flag) const;
    // Appends one listing line behind the text in line: up to b of the a bytes at data, as "%02X" separated
    // by blanks (48 bytes at most for b = 16). out1 receives the bytes shown, out2 the lines used (1).
    virtual void FormatDataLine(int32_t type, int32_t dataFormat, const void* data, char* line, int32_t a,
                                int32_t b, int32_t& out1, int32_t& out2, const IQoKivoCall* call) const;
    // The generic formatter knows no status descriptions: false.
    virtual bool LookupStatusDescription(int32_t category, const char* status, std::string& description);

    // Non-zero when the character is printable (the C library's isprint over 0 to 127; negative values,
    // the bytes above 127, are not).
    static int isprintSignedChar(char c);

protected:
    CVisaGenericFormat();
    CVisaGenericFormat(const CVisaGenericFormat&) = default;
    CVisaGenericFormat& operator=(const CVisaGenericFormat&) = default;
};

// The driver formatter: adds the session handle (kParamSessionHandle, "0x%08X") to the generic types.
class QOKIVO_VV_API CVisaFormat : public CVisaGenericFormat {
public:
    ~CVisaFormat() override;

    int32_t FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                int32_t* extra, const IQoKivoCall* call) const override;

    // The host's own instance, which its calls use when no plug-in gives them another.
    static CVisaFormat& HostFormat();

protected:
    CVisaFormat();
};

}  // namespace nQoKivoLog210
