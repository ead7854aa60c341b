// The stand-in's record of what the host's base formatters were last asked, so that a test can see what a
// plug-in handed on. The real host has no such record: it is no part of the host's interfaces.
#pragma once

#include <cstdint>

#include "host/QoKivoApi.h"

namespace nQoKivoLog210 {

class IQoKivoLogger;
class IQoKivoCall;

namespace standin {

// What a base implementation was last asked, on this thread.
struct tBaseFormatCall {
    const char* operation = nullptr;  // "FormatCallArgScalar", "FormatCallArgArray", ...
    int32_t index = -1;               // the entry index, or the type for FormatDataLine
    const IQoKivoCall* call = nullptr;
    unsigned long count = 0;          // base calls so far on this thread
    // The other arguments, as far as the operation has them (the rest keep these values).
    const IQoKivoLogger* record = nullptr;
    const char* text = nullptr;       // the text, or the line of FormatDataLine
    bool shortForm = false;           // FormatCallArgScalar, FormatCallArgArray
    int32_t* extra = nullptr;         // FormatCallArgScalar
    bool flag = false;                // GetFormatLimits, CalcNumberOfDataLines
    int32_t dataFormat = -1;          // FormatDataLine: its second argument
    const void* data = nullptr;       // FormatDataLine
    int32_t a = -1;                   // FormatDataLine
    int32_t b = -1;                   // FormatDataLine
};

// The base call last noted on this thread.
QOKIVO_VV_API const tBaseFormatCall& LastBaseCall();

// Notes a base call; the count is kept here.
void NoteBaseCall(const tBaseFormatCall& details);
// Notes a FormatCallArgScalar with all its arguments, for either formatter's own.
void NoteScalarCall(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                    int32_t* extra, const IQoKivoCall* call);

}  // namespace standin
}  // namespace nQoKivoLog210
