// The text of one scalar entry: names for attribute IDs and values, booleans, quoted strings.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "format/AttributeLookup.h"
#include "format/CallAttributeId.h"
#include "format/DaqFormat.h"
#include "format/NumberText.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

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
struct tShownBytes {
    std::array<char, 256> shown;
    // Whether the host keeps every byte from ' ' to '~' as it is, so that a word of such bytes is copied whole.
    bool keepsPlainBytes;
};

const tShownBytes& ShownBytes() {
    static const tShownBytes table = [] {
        tShownBytes t{};
        t.keepsPlainBytes = true;
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            t.shown[byte] = CVisaGenericFormat::isprintSignedChar(c) != 0 ? c : '.';
            if (byte >= 0x20 && byte <= 0x7E && t.shown[byte] != c) t.keepsPlainBytes = false;
        }
        return t;
    }();
    return table;
}

// Strings are examined a machine word at a time: 4 bytes in the 32-bit build, 8 in the 64-bit one.
using tWord = std::size_t;
constexpr tWord kEachByte = ~tWord{0} / 0xFF;  // 0x01 in every byte

// Non-zero when a byte of the word is outside ' '..'~': a NUL, a control byte, DEL or a byte above 127.
// Going up from the lowest byte, the first such byte is the first to borrow in word - 0x20.., to carry
// into its top bit in word + 0x01.., or to have its top bit set; no byte below it lends or carries.
constexpr tWord OddBytes(tWord word) {
    return ((word - kEachByte * 0x20) | (word + kEachByte) | word) & (kEachByte * 0x80);
}

// Shows the bytes from in up to end, or up to a NUL, at out; false when a NUL ended them.
bool ShowBytes(const std::array<char, 256>& shown, char*& out, const char* in, const char* end) {
    for (; in != end; ++in) {
        if (*in == '\0') return false;
        *out++ = shown[static_cast<unsigned char>(*in)];
    }
    return true;
}

// Writes one part of a string at out as "%.*s" with the precision count would, each byte as the host shows
// it, and returns where the part ends. Most strings are all printable: their words are copied whole, and only
// a word with another byte is looked at byte by byte.
char* ShowPart(char* out, const char* in, uint32_t count) {
    const tShownBytes& table = ShownBytes();
    const char* const end = in + count;
    if (table.keepsPlainBytes) {
        for (; static_cast<std::size_t>(end - in) >= sizeof(tWord); in += sizeof(tWord)) {
            tWord word;
            std::memcpy(&word, in, sizeof word);
            if (OddBytes(word) == 0) {
                std::memcpy(out, &word, sizeof word);
                out += sizeof word;
            } else if (!ShowBytes(table.shown, out, in, in + sizeof(tWord))) {
                return out;
            }
        }
    }
    ShowBytes(table.shown, out, in, end);
    return out;
}

// A whole string is shown up to INT_MAX bytes, about the most that the text's 32-bit count can say.
uint32_t Precision(uint32_t bytes) { return std::min<uint32_t>(bytes, INT_MAX); }

char* PutDots(char* out) {
    std::memcpy(out, "...", 3);
    return out + 3;
}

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

    // The text is that of sprintf with "\"%.15s...%.15s\"", "\"%.*s...%.*s\"" or "\"%.*s\"", each byte
    // shown as the host's printable test says; the quotes and the dots are printable and stay.
    char* out = text;
    *out++ = '"';
    if (shortForm && size > 30) {
        out = ShowPart(out, bytes, 15);
        out = PutDots(out);
        out = ShowPart(out, bytes + size - 15, 15);
    } else if (truncated) {
        // The record holds the head and the tail; with an odd size the last byte is left out.
        const uint32_t half = size / 2;
        out = ShowPart(out, bytes, half);
        out = PutDots(out);
        out = ShowPart(out, bytes + half, half);
    } else {
        out = ShowPart(out, bytes, Precision(size));
    }
    *out++ = '"';
    *out = '\0';
    return static_cast<int32_t>(out - text);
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
        return PutDecimal(text, value);
    }

    case kParamString:
        return FormatString(*record, index, size, shortForm, text);

    case kParamSetAttributeId:
    case kParamGetAttributeId: {
        uint32_t id = 0;
        record->GetParamUInt32(index, id);
        if (LookupAttributeName(database, record->GetInterfaceKind(), id, name))
            return PutName(text, name);
        return PutDecimal(text, static_cast<int32_t>(id));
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
            return PutName(text, name);
        return PutDecimal(text, static_cast<int32_t>(value));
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
            return PutName(text, name);
        return PutDecimal(text, static_cast<int32_t>(pair[1]));
    }

    default:
        return CVisaFormat::FormatCallArgScalar(record, index, text, shortForm, extra, nullptr);
    }
}
