// The text of one scalar entry: names for attribute IDs and values, booleans, quoted strings.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>

#include "format/AttributeLookup.h"
#include "format/CallAttributeId.h"
#include "format/DaqFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

// What sprintf wrote, 0 when it wrote nothing.
int32_t Written(int count) { return count > 0 ? count : 0; }

int32_t FormatBool(const IQoKivoLogger& record, int32_t index, uint32_t size, char* text) {
    bool value = false;
    if (size == 1) {
        int8_t v = 0;
        record.GetParamInt8(index, v);
        value = v != 0;
    } else if (size == 2) {
        int16_t v = 0;
        record.GetParamInt16(index, v);
        value = v != 0;
    } else if (size == 4) {
        int32_t v = 0;
        record.GetParamInt32(index, v);
        value = v != 0;
    } else {
        return 0;  // no boolean of that size: nothing is written
    }
    // A fixed word needs no formatting: copied with its NUL.
    static const char kTrue[] = "True";
    static const char kFalse[] = "False";
    if (value) {
        std::memcpy(text, kTrue, sizeof kTrue);
        return sizeof kTrue - 1;
    }
    std::memcpy(text, kFalse, sizeof kFalse);
    return sizeof kFalse - 1;
}

// What each byte value shows as: itself when the host's printable test accepts it, else '.'. The host is
// asked once per byte value, since its answer depends on the byte alone and one call into the host per
// character would cost more than writing the string.
const std::array<char, 256>& ShownBytes() {
    static const std::array<char, 256> shown = [] {
        std::array<char, 256> table{};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            table[byte] = CVisaGenericFormat::isprintSignedChar(c) != 0 ? c : '.';
        }
        return table;
    }();
    return shown;
}

// Precision for "%.*s": never more bytes than the entry holds.
int Precision(uint32_t bytes) { return static_cast<int>(std::min<uint32_t>(bytes, INT_MAX)); }

int32_t FormatString(const IQoKivoLogger& record, int32_t index, uint32_t size, bool shortForm, char* text) {
    const void* data = nullptr;
    record.GetParamData(index, data, size);
    bool truncated = false;
    record.GetParamTruncated(index, truncated);
    // A record that holds fewer bytes than it announced gives no data: the string is then empty.
    const char* bytes = static_cast<const char*>(data);
    if (bytes == nullptr) {
        bytes = "";
        size = 0;
    }

    int count = 0;
    if (shortForm && size > 30) {
        count = std::sprintf(text, "\"%.15s...%.15s\"", bytes, bytes + size - 15);
    } else if (truncated) {
        // The record holds the head and the tail; with an odd size the last byte is left out.
        const uint32_t half = size / 2;
        count = std::sprintf(text, "\"%.*s...%.*s\"", Precision(half), bytes, Precision(half), bytes + half);
    } else {
        count = std::sprintf(text, "\"%.*s\"", Precision(size), bytes);
    }
    const int32_t n = Written(count);
    // The opening quote is not examined; the closing one and the dots are printable.
    const std::array<char, 256>& shown = ShownBytes();
    for (int32_t i = 1; i < n; ++i) text[i] = shown[static_cast<unsigned char>(text[i])];
    return n;
}

}  // namespace

int32_t CDaqFormat::FormatCallArgScalar(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                        int32_t* extra, const IQoKivoCall* call) const {
    int32_t type = 0;
    record->GetParamType(index, type);
    uint32_t size = 0;
    record->GetParamSize(index, size);
    tNameBuffer name;
    name[0] = '\0';

    switch (type) {
    case kParamBool:
        return FormatBool(*record, index, size, text);

    case kParamInt32: {
        int32_t value = 0;
        record->GetParamInt32(index, value);
        return Written(std::sprintf(text, "%d", static_cast<int>(value)));
    }

    case kParamString:
        return FormatString(*record, index, size, shortForm, text);

    case kParamSetAttributeId:
    case kParamGetAttributeId: {
        uint32_t id = 0;
        record->GetParamUInt32(index, id);
        if (LookupAttributeName(database, record->GetInterfaceKind(), id, name))
            return Written(std::sprintf(text, "%s", name));
        return Written(std::sprintf(text, "%d", static_cast<int>(static_cast<int32_t>(id))));
    }

    case kParamAttributeValue: {
        bool hasId = false;
        uint32_t id = 0;
        if (index >= 1) {
            // Only the entry right before the value can name its attribute; the call is not asked.
            int32_t previous = 0;
            record->GetParamType(index - 1, previous);
            if (previous == kParamSetAttributeId || previous == kParamGetAttributeId) {
                record->GetParamUInt32(index - 1, id);
                hasId = true;
            }
        } else {
            // A value at the head of a record (a read attribute) belongs to the call's attribute. Without a
            // call there is none.
            id = GetCallAttributeId(call);
            hasId = id != 0;
        }
        uint32_t value = 0;
        record->GetParamUInt32(index, value);
        if (hasId && LookupEnumString(database, record->GetInterfaceKind(), id, value, name))
            return Written(std::sprintf(text, "%s", name));
        return Written(std::sprintf(text, "%d", static_cast<int>(static_cast<int32_t>(value))));
    }

    case kParamAttributeIdValuePair: {
        const void* elements = nullptr;
        record->GetParamArray(index, elements, 4, size);
        // The pair needs both of its 32-bit halves; an entry without the value shows as an empty text.
        if (elements == nullptr || size < 8) {
            text[0] = '\0';
            return 0;
        }
        uint32_t pair[2];
        std::memcpy(pair, elements, sizeof pair);
        if (LookupEnumString(database, record->GetInterfaceKind(), pair[0], pair[1], name))
            return Written(std::sprintf(text, "%s", name));
        return Written(std::sprintf(text, "%d", static_cast<int>(static_cast<int32_t>(pair[1]))));
    }

    default:
        return CVisaFormat::FormatCallArgScalar(record, index, text, shortForm, extra, nullptr);
    }
}
