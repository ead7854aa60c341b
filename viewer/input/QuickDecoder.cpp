// The decoder's quick path. A reader of the JSON that a call nearly always is hands each token to a handler,
// which checks it against the field it stands for and writes it into the call at once: no document is built,
// and no field is looked for twice. Both take only what the checking decoder takes, by the same rules; at
// anything else they stop, and the checking decoder reads the call again to say what is wrong.
#include "viewer/input/QuickDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "viewer/input/EntryRules.h"
#include "viewer/input/KeptBuffer.h"

namespace kivo::viewer {
namespace {

// The objects and arrays of a call, each a level of the handler's stack.
enum class tLevel : uint8_t { kNone, kCall, kRecord, kParams, kParam, kUints, kBuffers, kBuffer };

// The fields of each object, by their bit in the set of those seen.
enum tCallField { kCallName, kInput, kOutput, kBuffers, kStart, kDuration, kThread, kProcess };
constexpr std::string_view kCallFields[] = {"name", "input", "output", "buffers",
                                            "start", "duration", "thread", "process"};
enum tRecordField { kCategory, kInterfaceKind, kInterfaceName, kReturnIndex, kErrorStatus, kParamsField };
constexpr std::string_view kRecordFields[] = {"category", "interfaceKind", "interfaceName",
                                              "returnIndex", "errorStatus", "params"};
enum tParamField { kParamName, kType, kInt, kUint, kUintsField, kText, kHex, kSize, kTruncated, kDataFormat, kIgnored };
constexpr std::string_view kParamFields[] = {"name", "type", "int", "uint", "uints", "text",
                                             "hex", "size", "truncated", "dataFormat", "ignored"};
enum tBufferField { kBufferName, kDirection, kBufferParam };
constexpr std::string_view kBufferFields[] = {"name", "direction", "param"};

constexpr uint32_t Bit(int field) { return uint32_t{1} << field; }
// An array's elements have no field; no object has more than fifteen.
constexpr int kNoField = -1;
constexpr int Place(tLevel level, int field) { return static_cast<int>(level) * 16 + field + 1; }
// A parameter's value is in exactly one of these.
constexpr uint32_t kValueFields = Bit(kInt) | Bit(kUint) | Bit(kUintsField) | Bit(kText) | Bit(kHex);

template <std::size_t N>
int FieldOf(const std::string_view (&names)[N], std::string_view key) {
    for (std::size_t i = 0; i < N; ++i) {
        if (names[i] == key) return static_cast<int>(i);
    }
    return -1;
}

// An integer of the text: its value when it is negative, its magnitude when it is not.
struct tInteger {
    bool negative;
    int64_t value;       // when negative
    uint64_t magnitude;  // when not

    bool Within(int64_t low, int64_t high) const {
        return negative ? value >= low : high >= 0 && magnitude <= static_cast<uint64_t>(high);
    }
    int64_t Signed() const { return negative ? value : static_cast<int64_t>(magnitude); }
};

class CallHandler {
public:
    explicit CallHandler(tTraceCall& call) : call(call) {}

    bool Null() {
        if (Here() != Place(tLevel::kParam, kParamName)) return false;
        param->name.reset();
        return true;
    }

    bool Bool(bool value) {
        switch (Here()) {
            case Place(tLevel::kRecord, kErrorStatus): record->errorStatus = value; return true;
            case Place(tLevel::kParam, kTruncated): param->truncated = value; return true;
            case Place(tLevel::kParam, kIgnored): param->ignored = value; return true;
            default: return false;
        }
    }

    bool Number(const tInteger number) {
        constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
        constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
        constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();
        // Every number of a call but the times is a 32-bit one; an "int" value's range depends on its "size",
        // which may come after it.
        const auto isUint32 = [&number] { return number.Within(0, kUint32Max); };
        const auto isInt32 = [&number] { return number.Within(kInt32Min, kInt32Max); };
        const auto uint32 = static_cast<uint32_t>(number.magnitude);
        const auto int32 = static_cast<int32_t>(number.Signed());
        switch (Here()) {
            case Place(tLevel::kUints, kNoField):
                if (!isUint32()) return false;
                AppendLittleEndian(param->data, uint32, 4);
                ++uints;
                return true;
            case Place(tLevel::kCall, kStart): return !number.negative && (call.start = number.magnitude, true);
            case Place(tLevel::kCall, kDuration): return !number.negative && (call.duration = number.magnitude, true);
            case Place(tLevel::kCall, kThread): return isUint32() && (call.thread = uint32, true);
            case Place(tLevel::kCall, kProcess): return isUint32() && (call.process = uint32, true);
            case Place(tLevel::kParam, kUint):
                if (!isUint32()) return false;
                AppendLittleEndian(param->data, uint32, 4);
                return true;
            case Place(tLevel::kRecord, kCategory): return isInt32() && (record->category = int32, true);
            case Place(tLevel::kRecord, kInterfaceKind): return isInt32() && (record->interfaceKind = int32, true);
            case Place(tLevel::kRecord, kReturnIndex): return isInt32() && (record->returnIndex = int32, true);
            case Place(tLevel::kParam, kType): return isInt32() && (param->type = int32, true);
            case Place(tLevel::kParam, kInt): return isInt32() && (intValue = int32, true);
            case Place(tLevel::kParam, kSize): return isInt32() && (size = int32, true);
            case Place(tLevel::kParam, kDataFormat): return isInt32() && (param->dataFormat = int32, true);
            case Place(tLevel::kBuffer, kDirection): return isInt32() && (buffer->direction = int32, true);
            case Place(tLevel::kBuffer, kBufferParam): return isInt32() && (buffer->param = int32, true);
            default: return false;
        }
    }

    bool String(std::string_view value) {
        switch (Here()) {
            case Place(tLevel::kCall, kCallName): call.name.assign(value); return true;
            case Place(tLevel::kRecord, kInterfaceName): record->interfaceName.assign(value); return true;
            case Place(tLevel::kParam, kParamName):
                if (param->name) {
                    param->name->assign(value);
                } else {
                    param->name.emplace(value);
                }
                return true;
            case Place(tLevel::kParam, kText): param->data.assign(value); return true;
            case Place(tLevel::kParam, kHex): return Hex(value);
            case Place(tLevel::kBuffer, kBufferName): buffer->name.assign(value); return true;
            default: return false;
        }
    }

    bool Key(std::string_view key) {
        int field = -1;
        switch (Top()) {
            case tLevel::kCall: field = FieldOf(kCallFields, key); break;
            case tLevel::kRecord: field = FieldOf(kRecordFields, key); break;
            case tLevel::kParam: field = FieldOf(kParamFields, key); break;
            case tLevel::kBuffer: field = FieldOf(kBufferFields, key); break;
            default: return false;
        }
        tFrame& frame = frames[depth - 1];
        if (field < 0 || (frame.seen & Bit(field)) != 0) return false;  // unknown, or given twice
        frame.seen |= Bit(field);
        frame.field = field;
        return true;
    }

    bool StartObject() {
        if (depth == 0) return Push(tLevel::kCall);
        if (At(tLevel::kCall, kInput) || At(tLevel::kCall, kOutput)) {
            std::optional<tTraceRecord>& side = frames[depth - 1].field == kInput ? call.input : call.output;
            if (!side) side.emplace();
            record = &*side;
            record->category = 0;
            record->interfaceKind = 0;
            record->interfaceName.clear();
            record->returnIndex = -1;
            record->errorStatus = false;
            params = 0;
            return Push(tLevel::kRecord);
        }
        if (Top() == tLevel::kParams) {
            if (params == record->params.size()) record->params.emplace_back();
            param = &record->params[params++];
            param->truncated = false;
            param->dataFormat = 0;
            param->ignored = false;
            GiveBackIfLarge(param->data);
            param->data.clear();
            return Push(tLevel::kParam);
        }
        if (Top() == tLevel::kBuffers) {
            if (buffers == call.buffers.size()) call.buffers.emplace_back();
            buffer = &call.buffers[buffers++];
            return Push(tLevel::kBuffer);
        }
        return false;
    }

    bool EndObject() {
        const tFrame frame = frames[--depth];
        switch (frame.level) {
            case tLevel::kCall: return EndCall(frame.seen);
            case tLevel::kRecord: return EndRecord(frame.seen);
            case tLevel::kParam: return EndParam(frame.seen);
            case tLevel::kBuffer: {
                constexpr uint32_t kRequired = Bit(kBufferName) | Bit(kDirection) | Bit(kBufferParam);
                return (frame.seen & kRequired) == kRequired;
            }
            default: return false;
        }
    }

    bool StartArray() {
        if (At(tLevel::kRecord, kParamsField)) return Push(tLevel::kParams);
        if (At(tLevel::kParam, kUintsField)) {
            uints = 0;
            return Push(tLevel::kUints);
        }
        if (At(tLevel::kCall, kBuffers)) {
            buffers = 0;
            return Push(tLevel::kBuffers);
        }
        return false;
    }

    bool EndArray() {
        const tLevel level = frames[--depth].level;
        if (level == tLevel::kParams) record->params.resize(params);
        if (level == tLevel::kBuffers) call.buffers.resize(buffers);
        return true;
    }

private:
    struct tFrame {
        tLevel level = tLevel::kNone;
        uint32_t seen = 0;  // the fields given, by their bits
        int field = kNoField;  // the field whose value comes next
    };
    // The deepest a call goes: its record, its parameters, one of them and its "uints".
    static constexpr int kDepth = 5;

    tLevel Top() const { return depth == 0 ? tLevel::kNone : frames[depth - 1].level; }
    bool At(tLevel level, int field) const { return Top() == level && frames[depth - 1].field == field; }
    // Where the next value goes: its object's or array's level and its field, as one number to switch on.
    int Here() const { return depth == 0 ? -1 : Place(frames[depth - 1].level, frames[depth - 1].field); }

    bool Push(tLevel level) {
        if (depth == kDepth) return false;
        frames[depth++] = tFrame{level, 0, kNoField};
        return true;
    }

    bool Hex(std::string_view digits) {
        if (digits.size() % 2 != 0) return false;
        param->data.resize(digits.size() / 2);
        for (std::size_t i = 0; i < digits.size(); i += 2) {
            const int high = HexDigit(digits[i]);
            const int low = HexDigit(digits[i + 1]);
            if (high < 0 || low < 0) return false;
            param->data[i / 2] = static_cast<char>(high * 16 + low);
        }
        return true;
    }

    bool EndParam(uint32_t seen) {
        constexpr uint32_t kRequired = Bit(kParamName) | Bit(kType);
        if ((seen & kRequired) != kRequired) return false;
        const uint32_t values = seen & kValueFields;
        if (values == 0 || (values & (values - 1)) != 0) return false;  // none, or more than one
        if ((seen & Bit(kSize)) != 0 && (seen & Bit(kInt)) == 0) return false;
        if ((seen & Bit(kInt)) != 0) {
            unsigned bytes = 4;
            if ((seen & Bit(kSize)) != 0) {
                if (size != 1 && size != 2 && size != 4) return false;
                bytes = static_cast<unsigned>(size);
            }
            const int64_t high = LargestInt(bytes);
            if (intValue < -high - 1 || intValue > high) return false;
            AppendLittleEndian(param->data, static_cast<uint32_t>(intValue), bytes);
        }
        if (param->type == kPairType && ((seen & Bit(kUintsField)) == 0 || uints != 2)) return false;
        return true;
    }

    bool EndRecord(uint32_t seen) {
        if ((seen & Bit(kParamsField)) == 0) record->params.clear();
        // The status page reads the return value from the entry this names.
        const int32_t index = record->returnIndex;
        return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < record->params.size());
    }

    bool EndCall(uint32_t seen) {
        if ((seen & Bit(kCallName)) == 0) return false;
        if ((seen & Bit(kInput)) == 0) call.input.reset();
        if ((seen & Bit(kOutput)) == 0) call.output.reset();
        if ((seen & Bit(kBuffers)) == 0) call.buffers.clear();
        if ((seen & Bit(kStart)) == 0) call.start.reset();
        if ((seen & Bit(kDuration)) == 0) call.duration.reset();
        if ((seen & Bit(kThread)) == 0) call.thread.reset();
        if ((seen & Bit(kProcess)) == 0) call.process.reset();
        // The host's buffer list points into a record: the entry must be there.
        for (const tTraceBuffer& each : call.buffers) {
            const std::optional<tTraceRecord>& side = each.direction == 2 ? call.input : call.output;
            if (!side || each.param < 0 || static_cast<std::size_t>(each.param) >= side->params.size()) return false;
        }
        return true;
    }

    tTraceCall& call;
    tFrame frames[kDepth];
    int depth = 0;
    tTraceRecord* record = nullptr;  // the record being read, and in it
    std::size_t params = 0;          // the parameters read so far
    tTraceParam* param = nullptr;    // the parameter being read, and of it
    int32_t intValue = 0;            // its "int"
    int32_t size = 0;                // its "size"
    std::size_t uints = 0;           // the elements of its "uints"
    tTraceBuffer* buffer = nullptr;  // the buffer being read
    std::size_t buffers = 0;         // the buffers read so far
};

// The JSON of a call as nearly every trace writes it, token by token into the handler: objects, arrays,
// strings without an escape, integers, true, false and null, and blanks between them, by the standard's
// grammar. Anything else answers false: an escape, a fraction or an exponent, an integer beyond 64 bits, a
// control character or a byte beyond ASCII, any fault of syntax. The handler limits the depth.
class CallTokens {
public:
    CallTokens(std::string_view text, CallHandler& handler)
        : p(text.data()), end(text.data() + text.size()), handler(handler) {}

    bool Read() {
        SkipBlanks();
        if (!Value()) return false;
        SkipBlanks();
        return p == end;
    }

private:
    static constexpr uint64_t kOnes = 0x0101010101010101u;
    static constexpr uint64_t kTopBits = 0x8080808080808080u;

    // Between nearly every two tokens of a call there is none: one test says so.
    void SkipBlanks() {
        while (p != end && static_cast<unsigned char>(*p) <= ' ' &&
               (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) {
            ++p;
        }
    }

    bool Value() {
        if (p == end) return false;
        switch (*p) {
            case '{': return Object();
            case '[': return Array();
            case '"': {
                std::string_view text;
                return String(text) && handler.String(text);
            }
            case 't': return Word("true") && handler.Bool(true);
            case 'f': return Word("false") && handler.Bool(false);
            case 'n': return Word("null") && handler.Null();
            default: return Number();
        }
    }

    bool Object() {
        ++p;
        if (!handler.StartObject()) return false;
        SkipBlanks();
        if (p != end && *p == '}') {
            ++p;
            return handler.EndObject();
        }
        for (;;) {
            std::string_view key;
            if (p == end || *p != '"' || !String(key) || !handler.Key(key)) return false;
            SkipBlanks();
            if (p == end || *p != ':') return false;
            ++p;
            SkipBlanks();
            if (!Value()) return false;
            SkipBlanks();
            if (p == end) return false;
            if (*p == '}') {
                ++p;
                return handler.EndObject();
            }
            if (*p != ',') return false;
            ++p;
            SkipBlanks();
        }
    }

    bool Array() {
        ++p;
        if (!handler.StartArray()) return false;
        SkipBlanks();
        if (p != end && *p == ']') {
            ++p;
            return handler.EndArray();
        }
        for (;;) {
            if (!Value()) return false;
            SkipBlanks();
            if (p == end) return false;
            if (*p == ']') {
                ++p;
                return handler.EndArray();
            }
            if (*p != ',') return false;
            ++p;
            SkipBlanks();
        }
    }

    // A string without an escape, the text between its quotes. Eight bytes at a time, while eight are left:
    // the top bit of each quote, backslash, control character or byte beyond ASCII (each test exact for the
    // first such byte, which is the one taken).
    bool String(std::string_view& text) {
        const char* const first = ++p;
        for (; end - p >= 8; p += 8) {
            uint64_t word;
            std::memcpy(&word, p, sizeof word);
            const uint64_t quotes = word ^ ('"' * kOnes);
            const uint64_t backslashes = word ^ ('\\' * kOnes);
            const uint64_t special = (((quotes - kOnes) & ~quotes) | ((backslashes - kOnes) & ~backslashes) |
                                      ((word - 0x20 * kOnes) & ~word) | word) &
                                     kTopBits;
            if (special != 0) {
                p += static_cast<std::size_t>(__builtin_ctzll(special)) / 8;
                break;
            }
        }
        while (p != end && *p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 &&
               static_cast<unsigned char>(*p) < 0x80) {
            ++p;
        }
        if (p == end || *p != '"') return false;
        text = std::string_view(first, static_cast<std::size_t>(p - first));
        ++p;
        return true;
    }

    template <std::size_t N>
    bool Word(const char (&word)[N]) {
        constexpr std::size_t kLength = N - 1;
        if (static_cast<std::size_t>(end - p) < kLength || std::memcmp(p, word, kLength) != 0) return false;
        p += kLength;
        return true;
    }

    // An integer: a leading zero is the whole of its number, and one that a fraction or an exponent follows is
    // no integer.
    bool Number() {
        const bool negative = *p == '-';
        if (negative) ++p;
        if (p == end || *p < '0' || *p > '9') return false;
        uint64_t magnitude = 0;
        if (*p == '0') {
            ++p;
        } else {
            // Nineteen digits are below 2^64; only a twentieth can carry the number beyond it.
            const char* const first = p;
            for (; p != end && *p >= '0' && *p <= '9'; ++p) {
                const auto digit = static_cast<unsigned>(*p - '0');
                if (p - first < 19) {
                    magnitude = magnitude * 10 + digit;
                } else if (__builtin_mul_overflow(magnitude, 10u, &magnitude) ||
                           __builtin_add_overflow(magnitude, digit, &magnitude)) {
                    return false;
                }
            }
        }
        if (p != end && (*p == '.' || *p == 'e' || *p == 'E' || (*p >= '0' && *p <= '9'))) return false;
        if (!negative || magnitude == 0) return handler.Number(tInteger{false, 0, magnitude});
        constexpr uint64_t kLowest = uint64_t{1} << 63;  // the magnitude of the lowest 64-bit integer
        if (magnitude > kLowest) return false;
        const int64_t value = magnitude == kLowest ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
        return handler.Number(tInteger{true, value, 0});
    }

    const char* p;
    const char* const end;
    CallHandler& handler;
};

}  // namespace

bool DecodeCommonCall(std::string_view text, tTraceCall& call) {
    CallHandler handler(call);
    return CallTokens(text, handler).Read();
}

}  // namespace kivo::viewer
