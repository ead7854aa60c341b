// The host's generic formatter: numbers, the host's own array types and hexadecimal data listings.
#include "host/CVisaFormat.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "standin/vv/GenericFormatText.h"

namespace nQoKivoLog210 {

namespace {

thread_local tBaseFormatCall lastBaseCall;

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
    default: return 0;
    }
}

// One element as text, read byte by byte since the record keeps no alignment.
int ElementText(int32_t type, const unsigned char* element, char* text, std::size_t room) {
    switch (type) {
    case kParamInt8Array: {
        int8_t v;
        std::memcpy(&v, element, 1);
        return std::snprintf(text, room, "%d", v);
    }
    case kParamUInt8Array: return std::snprintf(text, room, "%u", static_cast<unsigned>(element[0]));
    case kParamInt16Array: {
        int16_t v;
        std::memcpy(&v, element, 2);
        return std::snprintf(text, room, "%d", v);
    }
    case kParamUInt16Array: {
        uint16_t v;
        std::memcpy(&v, element, 2);
        return std::snprintf(text, room, "%u", static_cast<unsigned>(v));
    }
    case kParamInt32Array: {
        int32_t v;
        std::memcpy(&v, element, 4);
        return std::snprintf(text, room, "%ld", static_cast<long>(v));
    }
    case kParamUInt32Array: {
        uint32_t v;
        std::memcpy(&v, element, 4);
        return std::snprintf(text, room, "%lu", static_cast<unsigned long>(v));
    }
    case kParamFloat32Array: {
        float v;
        std::memcpy(&v, element, 4);
        return std::snprintf(text, room, "%g", static_cast<double>(v));
    }
    case kParamFloat64Array: {
        double v;
        std::memcpy(&v, element, 8);
        return std::snprintf(text, room, "%g", v);
    }
    default: return 0;
    }
}

int32_t SizeText(uint32_t size, char* text) {
    return standin::WrittenLength(
        std::snprintf(text, kBaseTextCapacity, "<%lu bytes>", static_cast<unsigned long>(size)), kBaseTextCapacity);
}

}  // namespace

namespace standin {

int32_t WrittenLength(int written, unsigned capacity) {
    if (written < 0) return 0;
    return static_cast<unsigned>(written) < capacity ? written : static_cast<int32_t>(capacity - 1);
}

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
    const uint32_t count = size / elementSize;
    std::size_t used = 0;
    auto append = [&](int written) {
        if (written > 0) used += static_cast<std::size_t>(written);
        if (used >= kBaseTextCapacity) used = kBaseTextCapacity - 1;
    };
    append(std::snprintf(text, kBaseTextCapacity, "{"));
    for (uint32_t i = 0; i < count && i < kShownElements; ++i) {
        if (i > 0) append(std::snprintf(text + used, kBaseTextCapacity - used, ", "));
        append(ElementText(type, bytes + i * elementSize, text + used, kBaseTextCapacity - used));
    }
    if (count > kShownElements) append(std::snprintf(text + used, kBaseTextCapacity - used, ", ..."));
    append(std::snprintf(text + used, kBaseTextCapacity - used, "}"));
    return static_cast<int32_t>(used);
}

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
        return SizeText(size, text);
    }
    return WrittenLength(std::snprintf(text, kBaseTextCapacity, "%ld", value), kBaseTextCapacity);
}

}  // namespace standin

CVisaGenericFormat::CVisaGenericFormat() = default;
CVisaGenericFormat::~CVisaGenericFormat() = default;

void CVisaGenericFormat::NoteBaseCall(const tBaseFormatCall& details) {
    const unsigned long count = lastBaseCall.count + 1;
    lastBaseCall = details;
    lastBaseCall.count = count;
}

const tBaseFormatCall& CVisaGenericFormat::LastBaseCall() { return lastBaseCall; }

void CVisaGenericFormat::NoteScalarCall(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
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

int32_t CVisaGenericFormat::FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text,
                                                bool shortForm, int32_t* extra, const IQoKivoCall* call) const {
    NoteScalarCall(record, index, text, shortForm, extra, call);
    if (record == nullptr || text == nullptr) return 0;
    return standin::GenericScalarText(record, index, text);
}

int32_t CVisaGenericFormat::FormatCallArgArray(const IQoKivoLogger* record, int32_t index, char* text,
                                               bool shortForm, const IQoKivoCall* call) const {
    tBaseFormatCall noted;
    noted.operation = "FormatCallArgArray";
    noted.index = index;
    noted.call = call;
    noted.record = record;
    noted.text = text;
    noted.shortForm = shortForm;
    NoteBaseCall(noted);
    if (record == nullptr || text == nullptr) return 0;
    return standin::GenericArrayText(record, index, text);
}

void CVisaGenericFormat::GetFormatLimits(bool flag, const IQoKivoLogger* record, int32_t index, std::string& text,
                                         int32_t& low, int32_t& high) const {
    tBaseFormatCall noted;
    noted.operation = "GetFormatLimits";
    noted.index = index;
    noted.record = record;
    noted.flag = flag;
    NoteBaseCall(noted);
    text.clear();
    low = 0;
    high = 0;
}

int32_t CVisaGenericFormat::CalcNumberOfDataLines(const IQoKivoLogger* record, int32_t index, bool flag) const {
    tBaseFormatCall noted;
    noted.operation = "CalcNumberOfDataLines";
    noted.index = index;
    noted.record = record;
    noted.flag = flag;
    NoteBaseCall(noted);
    if (record == nullptr) return 0;
    uint32_t size = 0;
    record->GetParamSize(index, size);
    return static_cast<int32_t>(size / kDataLineBytes + (size % kDataLineBytes != 0 ? 1 : 0));
}

void CVisaGenericFormat::FormatDataLine(int32_t type, int32_t dataFormat, const void* data, char* line, int32_t a,
                                        int32_t b, int32_t& out1, int32_t& out2, const IQoKivoCall* call) const {
    tBaseFormatCall noted;
    noted.operation = "FormatDataLine";
    noted.index = type;
    noted.call = call;
    noted.text = line;
    noted.dataFormat = dataFormat;
    noted.data = data;
    noted.a = a;
    noted.b = b;
    NoteBaseCall(noted);
    out1 = 0;
    out2 = 1;
    if (line == nullptr) return;
    int32_t shown = a < b ? a : b;
    if (shown > static_cast<int32_t>(kDataLineBytes)) shown = kDataLineBytes;
    if (data == nullptr || shown <= 0) return;
    // The bytes go behind the text the line already holds; the appended part stays within kBaseTextCapacity.
    char* end = line + std::strlen(line);
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t used = 0;
    for (int32_t i = 0; i < shown; ++i) {
        const int written = std::snprintf(end + used, kBaseTextCapacity - used, i == 0 ? "%02X" : " %02X",
                                          static_cast<unsigned>(bytes[i]));
        if (written > 0) used += static_cast<std::size_t>(written);
    }
    out1 = shown;
}

bool CVisaGenericFormat::LookupStatusDescription(int32_t category, const char*, std::string&) {
    tBaseFormatCall noted;
    noted.operation = "LookupStatusDescription";
    noted.index = category;
    NoteBaseCall(noted);
    return false;
}

int CVisaGenericFormat::isprintSignedChar(char c) {
    const auto value = static_cast<signed char>(c);
    if (value < 0) return 0;
    return std::isprint(static_cast<unsigned char>(value)) != 0 ? 1 : 0;
}

}  // namespace nQoKivoLog210
