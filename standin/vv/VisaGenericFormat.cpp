// The host's generic formatter: numbers, the host's own array types and hexadecimal data listings.
#include "host/CVisaFormat.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "standin/vv/BaseFormatCalls.h"
#include "standin/vv/GenericFormatText.h"

namespace nQoKivoLog210 {

namespace {

// Turns logged parameters into text in buffers the caller provides. The scalar path ends in
// GenericScalarText, which passes arrays and strings on to GenericArrayText; what neither can show
// as values appears as its size in bytes. The formatting methods first note their arguments
// through NoteBaseCall, even when a null pointer then leaves nothing to format. The noted call is
// kept per thread and read back through LastBaseCall. Returned text lengths leave out the
// terminator.
constexpr uint32_t kDataLineBytes = 16;
// At most this many elements appear in the short text of an array.
constexpr uint32_t kShownElements = 4;

// Bytes per element of the host's array types; 0 for every other type.
uint32_t ElementSize(int32_t type) {
    switch (type) {
    case kParamInt8Array:
    case kParamUInt8Array: return 1;
    case kParamInt16Array:
    case kParamUInt16Array: return 2;
    case kParamInt32Array:
    case kParamUInt32Array:
    case kParamFloat32Array: return 4;
    case kParamFloat64Array: return 8;
    // Zero also tells the callers that the type is no array; GenericArrayText then shows the size
    // and returns before it would divide by the element size.
    default: return 0;
    }
}

// One element as text, read byte by byte since the record keeps no alignment; at most 13 characters.
int ElementText(int32_t type, const unsigned char* element, char* text, std::size_t room) {
    switch (type) {
    case kParamInt8Array: {
        int8_t v;
        std::memcpy(&v, element, 1);
        return static_cast<int>(standin::PutDecimal(text, v) - text);
    }
    case kParamUInt8Array: return static_cast<int>(standin::PutDecimal(text, element[0]) - text);
    case kParamInt16Array: {
        int16_t v;
        std::memcpy(&v, element, 2);
        return static_cast<int>(standin::PutDecimal(text, v) - text);
    }
    case kParamUInt16Array: {
        uint16_t v;
        std::memcpy(&v, element, 2);
        return static_cast<int>(standin::PutDecimal(text, v) - text);
    }
    case kParamInt32Array: {
        int32_t v;
        std::memcpy(&v, element, 4);
        return static_cast<int>(standin::PutDecimal(text, v) - text);
    }
    case kParamUInt32Array: {
        uint32_t v;
        std::memcpy(&v, element, 4);
        return static_cast<int>(standin::PutDecimal(text, v) - text);
    }
    case kParamFloat32Array: {
        float v;
        std::memcpy(&v, element, 4);
        return std::snprintf(text, room, "%g", static_cast<double>(v));
    }
    case kParamFloat64Array: {
        double v;
        std::memcpy(&v, element, 8);
        // %g keeps six significant digits, so 1234567 becomes 1.23457e+06. The longest results
        // look like -1.23457e-100, which is where the limit of 13 characters comes from.
        return std::snprintf(text, room, "%g", v);
    }
    // Not reached from GenericArrayText, since each type with an element size has a case above; a
    // length of 0 would add nothing to the list.
    default: return 0;
    }
}

// The fallback text for data without a value form: size 20 gives "<20 bytes>" and 10. The cast
// makes the argument match %lu on platforms where uint32_t is another type.
int32_t SizeText(uint32_t size, char* text) {
    return standin::WrittenLength(
        std::snprintf(text, kBaseTextCapacity, "<%lu bytes>", static_cast<unsigned long>(size)), kBaseTextCapacity);
}

}  // namespace

namespace standin {

char* PutDecimal(char* text, int64_t value) {
    // to_chars writes no terminator, so the next line adds it. The longest value,
    // -9223372036854775808, fills all 20 characters, and the terminator then needs a 21st byte.
    char* const end = std::to_chars(text, text + 20, value).ptr;  // at most 20 characters
    *end = '\0';
    // The end is returned so that callers can append there or subtract the start to get the
    // length.
    return end;
}

char* PutUpperHex(char* text, uint32_t value, int digits) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Fills from the right with the lowest four bits of each step, which gives leading zeros: 0x1A
    // with two digits writes A at index 1, then 1 at index 0. Bits beyond the requested digits are
    // dropped.
    for (int i = digits - 1; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0xF];
    text[digits] = '\0';
    return text + digits;
}

// snprintf returns the length the whole text would have had, or a negative number on failure. This
// gives the characters really stored: 10 written into a capacity of 8 counts as 7, and a failure
// as 0.
int32_t WrittenLength(int written, unsigned capacity) {
    if (written < 0) return 0;
    return static_cast<unsigned>(written) < capacity ? written : static_cast<int32_t>(capacity - 1);
}

// Shows at most four elements in braces, so six bytes 1 to 6 become "{1, 2, 3, 4, ...}". A type
// without an element size, or an entry whose data pointer stays null, is shown by its size
// instead.
int32_t GenericArrayText(const IQoKivoLogger* record, int32_t index, char* text) {
    int32_t type = 0;
    uint32_t size = 0;
    record->GetParamType(index, type);
    record->GetParamSize(index, size);
    const uint32_t elementSize = ElementSize(type);
    const void* data = nullptr;
    if (elementSize != 0) record->GetParamData(index, data, size);
    if (data == nullptr) return SizeText(size, text);

    const auto* bytes = static_cast<const unsigned char*>(data);
    // The division drops a partial last element: 10 bytes of a four-byte type count as 2 elements.
    // With data present but fewer bytes than one element the text is "{}".
    const uint32_t count = size / elementSize;
    // Four elements of at most 13 characters and their punctuation: at most 65 characters, well within
    // kBaseTextCapacity.
    char* out = text;
    *out++ = '{';
    for (uint32_t i = 0; i < count && i < kShownElements; ++i) {
        if (i > 0) {
            *out++ = ',';
            *out++ = ' ';
        }
        // Each element's terminator is overwritten by the next comma, the dots or the closing
        // brace, so out must advance by exactly the characters written.
        const int written = ElementText(type, bytes + i * elementSize, out, kBaseTextCapacity - (out - text));
        if (written > 0) out += written;
    }
    if (count > kShownElements) {
        // Copies the five characters without their terminator; the final one is set behind the
        // brace.
        std::memcpy(out, ", ...", 5);
        out += 5;
    }
    *out++ = '}';
    *out = '\0';
    return static_cast<int32_t>(out - text);
}

// The size, not the type, picks the getter once arrays and strings are sorted out. Numbers are
// fetched as signed values and written in decimal, so a four-byte -12 gives "-12" and 3.
int32_t GenericScalarText(const IQoKivoLogger* record, int32_t index, char* text) {
    int32_t type = 0;
    uint32_t size = 0;
    record->GetParamType(index, type);
    record->GetParamSize(index, size);
    // Buffers are shown as the array text; strings, which the generic formatter does not read, by size.
    if (ElementSize(type) != 0 || type == kParamString) return GenericArrayText(record, index, text);
    long value = 0;
    if (size == 1) {
        int8_t v = 0;
        record->GetParamInt8(index, v);
        value = v;
    } else if (size == 2) {
        int16_t v = 0;
        record->GetParamInt16(index, v);
        value = v;
    } else if (size == 4) {
        int32_t v = 0;
        record->GetParamInt32(index, v);
        value = v;
    } else {
        // Sizes other than 1, 2 and 4 have no getter here, so an eight-byte parameter shows as "<8
        // bytes>".
        return SizeText(size, text);
    }
    return static_cast<int32_t>(PutDecimal(text, value) - text);
}

}  // namespace standin

CVisaGenericFormat::CVisaGenericFormat() = default;
CVisaGenericFormat::~CVisaGenericFormat() = default;

int32_t CVisaGenericFormat::FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text,
                                                bool shortForm, int32_t* extra, const IQoKivoCall* call) const {
    standin::NoteScalarCall(record, index, text, shortForm, extra, call);
    // A null record or text gives length 0 and writes nothing; the call has been noted by then all
    // the same.
    if (record == nullptr || text == nullptr) return 0;
    return standin::GenericScalarText(record, index, text);
}

int32_t CVisaGenericFormat::FormatCallArgArray(const IQoKivoLogger* record, int32_t index, char* text,
                                               bool shortForm, const IQoKivoCall* call) const {
    standin::tBaseFormatCall noted;
    noted.operation = "FormatCallArgArray";
    noted.index = index;
    noted.call = call;
    noted.record = record;
    noted.text = text;
    noted.shortForm = shortForm;
    // Noted before the null check below, so LastBaseCall also tells of calls that had nothing to
    // format.
    standin::NoteBaseCall(noted);
    if (record == nullptr || text == nullptr) return 0;
    return standin::GenericArrayText(record, index, text);
}

// Reports no limits: whatever the flag and the record, the text is emptied and both bounds become
// 0, so nothing the caller had in them remains.
void CVisaGenericFormat::GetFormatLimits(bool flag, const IQoKivoLogger* record, int32_t index, std::string& text,
                                         int32_t& low, int32_t& high) const {
    standin::tBaseFormatCall noted;
    noted.operation = "GetFormatLimits";
    noted.index = index;
    noted.record = record;
    noted.flag = flag;
    standin::NoteBaseCall(noted);
    text.clear();
    low = 0;
    high = 0;
}

int32_t CVisaGenericFormat::CalcNumberOfDataLines(const IQoKivoLogger* record, int32_t index, bool flag) const {
    standin::tBaseFormatCall noted;
    noted.operation = "CalcNumberOfDataLines";
    noted.index = index;
    noted.record = record;
    noted.flag = flag;
    standin::NoteBaseCall(noted);
    if (record == nullptr) return 0;
    uint32_t size = 0;
    record->GetParamSize(index, size);
    // Rounds up without adding to the size first, which could wrap near the top of uint32_t. Sizes
    // 0, 16 and 17 give 0, 1 and 2 lines.
    return static_cast<int32_t>(size / kDataLineBytes + (size % kDataLineBytes != 0 ? 1 : 0));
}

void CVisaGenericFormat::FormatDataLine(int32_t type, int32_t dataFormat, const void* data, char* line, int32_t a,
                                        int32_t b, int32_t& out1, int32_t& out2, const IQoKivoCall* call) const {
    standin::tBaseFormatCall noted;
    noted.operation = "FormatDataLine";
    // For this operation the noted index carries the data type, as there is no parameter index.
    noted.index = type;
    noted.call = call;
    noted.text = line;
    noted.dataFormat = dataFormat;
    noted.data = data;
    noted.a = a;
    noted.b = b;
    standin::NoteBaseCall(noted);
    // Both results are set ahead of the early returns, so they are defined on each path. out1
    // becomes the number of bytes shown and stays 0 if there are none; out2 is 1 in either case.
    out1 = 0;
    out2 = 1;
    if (line == nullptr) return;
    // The smaller of a and b, then capped at one line's 16 bytes: 20 and 5 show 5, 20 and 40 show
    // 16. Zero or a negative number leaves the line untouched.
    int32_t shown = a < b ? a : b;
    if (shown > static_cast<int32_t>(kDataLineBytes)) shown = kDataLineBytes;
    if (data == nullptr || shown <= 0) return;
    // The bytes go behind the text the line already holds; the appended part stays within kBaseTextCapacity.
    // At most 16 bytes as "XX XX ... XX": 47 characters, well within it.
    char* out = line + std::strlen(line);
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (int32_t i = 0; i < shown; ++i) {
        if (i > 0) *out++ = ' ';
        // PutUpperHex ends the string after each byte, so the line is terminated whenever the loop
        // stops.
        out = standin::PutUpperHex(out, bytes[i], 2);
    }
    out1 = shown;
}

// Knows no descriptions: the category is noted as the index, the output string stays as it was and
// the answer is false.
bool CVisaGenericFormat::LookupStatusDescription(int32_t category, const char*, std::string&) {
    standin::tBaseFormatCall noted;
    noted.operation = "LookupStatusDescription";
    noted.index = category;
    standin::NoteBaseCall(noted);
    return false;
}

int CVisaGenericFormat::isprintSignedChar(char c) {
    // The cast makes bytes from 0x80 up negative even where plain char is unsigned. They count as
    // not printable whatever the locale, and isprint only gets values from 0 to 127, within the
    // range it accepts.
    const auto value = static_cast<signed char>(c);
    if (value < 0) return 0;
    return std::isprint(static_cast<unsigned char>(value)) != 0 ? 1 : 0;
}

namespace standin {

namespace {
// One record per thread, so formatting on one thread does not change what another reads; the count
// is per thread as well.
thread_local tBaseFormatCall lastBaseCall;
}  // namespace

void NoteBaseCall(const tBaseFormatCall& details) {
    // The assignment below replaces the whole record, its count included, so the running count is
    // taken first and put back after. A count set in the caller's details has no effect.
    const unsigned long count = lastBaseCall.count + 1;
    lastBaseCall = details;
    lastBaseCall.count = count;
}

// The reference is to the live record of the calling thread: the next noted call there changes
// what it shows, so a caller that compares two calls must copy the first.
const tBaseFormatCall& LastBaseCall() { return lastBaseCall; }

// Shared by both formatters, so a scalar call leaves the same kind of record whichever of them
// received it.
void NoteScalarCall(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                    int32_t* extra, const IQoKivoCall* call) {
    tBaseFormatCall noted;
    noted.operation = "FormatCallArgScalar";
    noted.index = index;
    noted.call = call;
    noted.record = record;
    noted.text = text;
    noted.shortForm = shortForm;
    noted.extra = extra;
    NoteBaseCall(noted);
}

}  // namespace standin

}  // namespace nQoKivoLog210
