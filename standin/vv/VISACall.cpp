// The host's call class for the C binding: buffers, status, page data and the call description.
#include "host/CVISACall.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <new>

#include "host/CVisaFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"
#include "standin/vv/GenericFormatText.h"

namespace nQoKivoLog210 {

namespace {

// Room for one entry's text in descriptions and the generic lists.
constexpr std::size_t kValueTextCapacity = 512;
// One listing line covers this many bytes: a buffer of 40 bytes takes lines at offsets 0, 16 and
// 32, the last with 8 bytes.
constexpr uint32_t kDataLineBytes = 16;
// The prefix "%08lX:  " of a listing line, then the formatter's bytes.
constexpr std::size_t kLinePrefixLength = 11;
// A full line's bytes as "XX XX ... XX"; shorter lines are padded to it, so that the characters align.
constexpr std::size_t kHexColumnWidth = kDataLineBytes * 3 - 1;

// The bytes as characters between bars, '.' for a byte that is no printable ASCII character.
void AppendCharacterColumn(std::string& line, const unsigned char* bytes, std::size_t count) {
    line += '|';
    // The comparison is on unsigned bytes, so 0x80 and above become '.' whatever the locale. The
    // bytes 41 00 7E give |A.~|.
    for (std::size_t i = 0; i < count; ++i)
        line += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
    line += '|';
}

}  // namespace

CVISACall::CVISACall() = default;

// Copies the buffer entries themselves, not the pointers, because each call deletes its own
// entries in its destructor.
CVISACall::CVISACall(const CVISACall& other) : CQOCall(other) {
    // With the room reserved, push_back cannot throw between creating an entry and storing it,
    // which would lose the entry.
    bufferList.reserve(other.bufferList.size());
    try {
        for (const tBufferInfo* info : other.bufferList) bufferList.push_back(new tBufferInfo(*info));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the entries
        // copied so far are deleted here.
        for (tBufferInfo* info : bufferList) delete info;
        throw;
    }
}

CVISACall::~CVISACall() {
    for (tBufferInfo* info : bufferList) delete info;
}

void CVISACall::AddBuffer(const std::string& name, int32_t direction, int32_t paramIndex) {
    // Room is made before the entry is created, so that a failed allocation in the list cannot
    // leak the new entry. The list owns the entry from then on.
    bufferList.reserve(bufferList.size() + 1);
    bufferList.push_back(new tBufferInfo{name, direction, paramIndex});
}

void CVISACall::ProcessLoggerInput(IQoKivoLoggerImpl* record, bool& complete) {
    // The record is set before the description is built, since the description reads it back
    // through GetInputLogger().
    SetInputRecord(record);
    FormatCallDescriptionInput();
    complete = false;  // the output side is still to come
}

void CVISACall::ProcessLoggerMatchingOutput(IQoKivoLoggerImpl* record) {
    // The description made from the input alone is replaced by one with both sides, so the output
    // record has to be set first.
    SetOutputRecord(record);
    FormatCallDescriptionOutput();
}

void CVISACall::ProcessLoggerNonMatchingOutput(IQoKivoLoggerImpl* record, bool& complete) {
    SetOutputRecord(record);
    FormatCallDescriptionOutput();
    complete = true;
}

IQoKivoCall* CVISACall::Clone() {
    try {
        // The nothrow form covers only the memory of the call object itself. The copy constructor
        // still allocates entries and strings and may throw, which the handler turns into null as
        // well. The caller owns the result.
        return new (std::nothrow) CVISACall(*this);
    } catch (...) {
        return nullptr;
    }
}

std::string CVISACall::FormatColumnText(eColumnId column) {
    switch (column) {
    case kColumnNumber: return std::to_string(GetNumber());
    case kColumnDescription: return GetDescription();
    case kColumnStatus: return GetStatus(true);
    case kColumnName: return GetCallName();
    }
    return std::string();
}

bool CVISACall::GetBuffers(std::vector<char*>& buffers, std::vector<int>& sizes) const {
    buffers.clear();
    sizes.clear();
    // One pair per element of bufferList, so the n-th pair is the n-th buffer; a missing entry reads as null.
    for (const tBufferInfo* info : bufferList) {
        const IQoKivoLoggerImpl* record = RecordOf(*info);
        uint32_t size = 0;
        const void* data = nullptr;
        if (record != nullptr) {
            record->GetParamSize(info->paramIndex, size);
            // The size asked for just before is passed along with the data request. Both start as
            // zero and null, so an entry that the record does not supply keeps those values.
            record->GetParamData(info->paramIndex, data, size);
        }
        buffers.push_back(static_cast<char*>(const_cast<void*>(data)));
        // Without data the size is reported as 0, even if the record gave another one, so no
        // caller reads through a null pointer by its size.
        sizes.push_back(data != nullptr ? static_cast<int>(size) : 0);
    }
    // True says only that the call has buffers; the pointers in the lists may still be null.
    return !buffers.empty();
}

void CVISACall::FormatForOutput(std::string* lines, int count, eCallExportUse) {
    if (lines == nullptr || count < 1) return;
    // Only the first element is written, in step with GetNumberOfLinesToExport(), which answers 1.
    // Call 12 reads "12: description = status".
    lines[0] = std::to_string(GetNumber()) + ": " + GetDescription() + " = " + GetStatus(true);
}

int CVISACall::GetNumberOfLinesToExport(eCallExportUse) { return 1; }

std::string CVISACall::DescribeRecord(const IQoKivoLoggerImpl* record, const char* separator) {
    std::string joined;
    AppendRecordDescription(joined, record, separator);
    return joined;
}

// Appends to out instead of replacing it, so that the description functions can put both parameter
// lists into one string. A missing record or formatter adds nothing.
void CVISACall::AppendRecordDescription(std::string& out, const IQoKivoLoggerImpl* record, const char* separator) {
    CVisaGenericFormat* format = GetFormat();
    if (record == nullptr || format == nullptr) return;
    const int32_t count = record->GetParamCount();
    // Whether a separator is due depends on what was written, not on the index: if entry 0 is
    // ignored, entry 1 must still come without a leading separator.
    bool first = true;
    for (int32_t i = 0; i < count; ++i) {
        if (IgnoreParameter(record, i, nullptr)) continue;
        int32_t type = 0;
        record->GetParamType(i, type);
        char text[kValueTextCapacity];
        text[0] = '\0';  // a formatter that writes nothing leaves an empty text
        // Strings count as buffers in IsBufferType() but are shown through the scalar formatter,
        // so they are excepted here.
        if (IsBufferType(type) && type != kParamString)
            format->FormatCallArgArray(record, i, text, true, this);
        else
            format->FormatCallArgScalar(record, i, text, true, nullptr, this);
        // Ends the text at 511 characters at most, should a formatter have filled the array
        // without a terminating zero.
        text[kValueTextCapacity - 1] = '\0';
        if (!first) out += separator;
        out += text;
        first = false;
    }
}

void CVISACall::FormatCallDescriptionInput() {
    std::string text;
    text.reserve(kDescriptionReserve);
    text += GetCallName();
    text += '(';
    AppendRecordDescription(text, GetInputLogger(), ", ");
    text += ')';
    SetDescription(std::move(text));
}

// Gives "name(inputs) -> (outputs)". Without an output record, or with its entries all ignored,
// the second pair of brackets stays empty.
void CVISACall::FormatCallDescriptionOutput() {
    std::string text;
    text.reserve(kDescriptionReserve);
    text += GetCallName();
    text += '(';
    AppendRecordDescription(text, GetInputLogger(), ", ");
    text += ") -> (";
    AppendRecordDescription(text, GetOutputLogger(), ", ");
    text += ')';
    SetDescription(std::move(text));
}

void CVISACall::SetPageInputParamData(std::vector<std::string>& names, std::vector<std::string>& values) {
    ListRecord(GetInputLogger(), names, values);
}

void CVISACall::GetAuxiliaryPair(int32_t& first, int32_t& second) {
    first = -1;
    second = -1;
}

void CVISACall::SetPageOutputParamData(std::vector<std::string>& names, std::vector<std::string>& values) {
    ListRecord(GetOutputLogger(), names, values);
}

// The host's generic list of a record: every entry that is not ignored, under its own name, with its short
// text.
void CVISACall::ListRecord(const IQoKivoLoggerImpl* record, std::vector<std::string>& names,
                           std::vector<std::string>& values) {
    names.clear();
    values.clear();
    CVisaGenericFormat* format = GetFormat();
    if (record == nullptr || format == nullptr) return;
    // Unlike AppendRecordDescription(), this asks the scalar formatter for arrays too.
    for (int32_t i = 0; i < record->GetParamCount(); ++i) {
        if (IgnoreParameter(record, i, nullptr)) continue;
        const char* name = nullptr;
        record->GetParamName(i, name);
        char text[kValueTextCapacity];
        text[0] = '\0';
        format->FormatCallArgScalar(record, i, text, true, nullptr, this);
        text[kValueTextCapacity - 1] = '\0';
        // A missing name becomes an empty string rather than being skipped, so names and values
        // stay the same length and match by index.
        names.push_back(name != nullptr ? name : "");
        values.push_back(text);
    }
}

void CVISACall::SetPageRetvalData(std::string& status, std::string& description) {
    status = GetStatus(true);
    description.clear();
}

void CVISACall::SetPageBufferParamData(int index, std::string& text, std::vector<std::string>& lines) const {
    text.clear();
    lines.clear();
    if (index < 0 || static_cast<std::size_t>(index) >= bufferList.size()) return;
    const tBufferInfo& info = *bufferList[static_cast<std::size_t>(index)];
    // Every buffer of the list is named, whether or not its record holds it.
    text = info.bufferName;
    const IQoKivoLoggerImpl* record = RecordOf(info);
    // The call's formatter is asked as the host asks it, through the call interface.
    CVisaGenericFormat* format = const_cast<CVISACall*>(this)->GetFormat();
    if (record == nullptr || format == nullptr) return;
    // The formatter decides the number of lines. The same count sizes the vector and limits
    // FormatDataList(), so nothing is written past its end; lines that are not reached stay empty.
    const int32_t count = format->CalcNumberOfDataLines(record, info.paramIndex, false);
    if (count <= 0) return;
    lines.resize(static_cast<std::size_t>(count));
    FormatDataList(lines.data(), text, &info, false, count);
}

void CVISACall::SetPageBufferData(std::vector<std::string>& names) {
    names.clear();
    // The names keep the order of bufferList, so a position in this list is the index that
    // SetPageBufferParamData() takes.
    for (const tBufferInfo* info : bufferList) names.push_back(info->bufferName);
}

void CVISACall::OpenAttributeHelp() const {}

void CVISACall::OpenEventHelp() const {}

int32_t CVISACall::GetAuxiliaryCode(int32_t, int32_t) { return 0; }

CVisaGenericFormat* CVISACall::GetFormat() { return &CVisaFormat::HostFormat(); }

bool CVISACall::IsBufferType(int32_t type) {
    switch (type) {
    case kParamInt8Array:
    case kParamInt16Array:
    case kParamInt32Array:
    case kParamUInt8Array:
    case kParamUInt16Array:
    case kParamUInt32Array:
    case kParamFloat32Array:
    case kParamFloat64Array:
    case kParamString: return true;
    default: return false;
    }
}

std::string CVISACall::GetStatus(bool asText) const {
    const IQoKivoLoggerImpl* record = GetOutputLogger();
    if (record == nullptr) return std::string();
    const int32_t index = record->GetReturnValueIndex();
    // A record without a usable return value gives an empty status, which differs from the "0" of
    // a returned zero.
    if (index < 0 || index >= record->GetParamCount()) return std::string();
    int32_t value = 0;
    record->GetParamInt32(index, value);
    // Holds the longer of the two forms: 21 bytes for a decimal with its NUL, against 11 for "0x",
    // eight digits and the NUL.
    char text[24];
    if (asText) return std::string(text, standin::PutDecimal(text, value));
    text[0] = '0';
    text[1] = 'x';
    // The cast shows a negative status as its 32-bit pattern: -1 becomes 0xFFFFFFFF.
    return std::string(text, standin::PutUpperHex(text + 2, static_cast<uint32_t>(value), 8));
}

void CVISACall::FormatDataList(std::string* const lines, std::string&, const tBufferInfo* info, bool,
                               int count) const {
    if (lines == nullptr || info == nullptr || count <= 0) return;
    const IQoKivoLoggerImpl* record = RecordOf(*info);
    CVisaGenericFormat* format = const_cast<CVISACall*>(this)->GetFormat();
    if (record == nullptr || format == nullptr) return;
    const int32_t index = info->paramIndex;
    int32_t type = 0;
    int32_t dataFormat = 0;
    uint32_t size = 0;
    const void* data = nullptr;
    record->GetParamType(index, type);
    record->GetParamDataFormat(index, dataFormat);
    record->GetParamSize(index, size);
    record->GetParamData(index, data, size);
    if (data == nullptr) return;
    const auto* bytes = static_cast<const unsigned char*>(data);
    int line = 0;
    // Ends at whichever comes first, the data or the caller's array, which has count elements.
    for (uint32_t offset = 0; offset < size && line < count; offset += kDataLineBytes, ++line) {
        char text[kLinePrefixLength + kBaseTextCapacity];
        char* prefix = standin::PutUpperHex(text, offset, 8);
        // The eight digits end at index 8, so these four bytes put the NUL at index 11, exactly
        // where the formatter starts. If it writes nothing, the line is the bare prefix.
        std::memcpy(prefix, ":  ", 4);  // with the NUL behind which the formatter writes
        int32_t shown = 0;
        int32_t used = 0;
        format->FormatDataLine(type, dataFormat, bytes + offset, text + kLinePrefixLength,
                               static_cast<int32_t>(size - offset), static_cast<int32_t>(kDataLineBytes), shown,
                               used, this);
        text[sizeof text - 1] = '\0';
        std::string& listed = lines[line];
        listed.assign(text);
        // The bytes that the formatter showed, once more as characters, so that a text in a buffer reads.
        const uint32_t left = size - offset;
        // The formatter's own count is not used as it is: a negative one becomes 0, and a large
        // one is cut to the bytes left and to one line, so the character column never reads past
        // the buffer.
        const std::size_t characters =
            std::min<std::size_t>(shown > 0 ? static_cast<std::size_t>(shown) : 0, std::min(left, kDataLineBytes));
        if (characters > 0) {
            listed.reserve(kLinePrefixLength + kHexColumnWidth + 4 + characters);
            // Eight bytes as "XX XX ..." take 23 characters, 34 with the prefix, so 24 spaces
            // bring the line to the full 58. A longer text is left as it is, and its characters
            // start further right.
            if (listed.size() < kLinePrefixLength + kHexColumnWidth)
                listed.append(kLinePrefixLength + kHexColumnWidth - listed.size(), ' ');
            listed += "  ";
            AppendCharacterColumn(listed, bytes + offset, characters);
        }
    }
}

bool CVISACall::IgnoreParameter(const IQoKivoLogger* record, int index, bool* flag) const {
    // Without a record nothing counts as ignored. The optional flag receives the same answer as
    // the result.
    const bool ignored = record != nullptr && record->IsParamIgnored(index);
    if (flag != nullptr) *flag = ignored;
    return ignored;
}

unsigned CVISACall::GetBufferListSize() const { return static_cast<unsigned>(bufferList.size()); }

bool CVISACall::IsMatchingBufferName(const char* bufferName, const char* candidate) const {
    if (bufferName == nullptr || candidate == nullptr) return false;
    // One leading '*' is skipped, so for "buf" both "bufSize" and "*bufSize" match, while
    // "bufsize" does not.
    if (*candidate == '*') ++candidate;
    return std::string(bufferName) + "Size" == candidate;
}

const IQoKivoLoggerImpl* CVISACall::RecordOf(const tBufferInfo& info) const {
    // A direction other than kBufferInInput means the output record. The result may be null, as
    // before the output has arrived, so callers check it.
    return info.direction == kBufferInInput ? GetInputLogger() : GetOutputLogger();
}

}  // namespace nQoKivoLog210
