// The decoder's quick path. RapidJSON's reader hands each token of the call to a handler, which checks it
// against the field it stands for and writes it into the call at once: no document is built, and no field is
// looked for twice. The handler takes only what the checking decoder takes, by the same rules; at anything
// else it stops the parse, and the checking decoder reads the call again to say what is wrong.
#include "viewer/input/QuickDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include <rapidjson/reader.h>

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

    bool Null() { return At(tLevel::kParam, kParamName) && (param->name.reset(), true); }

    bool Bool(bool value) {
        if (At(tLevel::kRecord, kErrorStatus)) {
            record->errorStatus = value;
        } else if (At(tLevel::kParam, kTruncated)) {
            param->truncated = value;
        } else if (At(tLevel::kParam, kIgnored)) {
            param->ignored = value;
        } else {
            return false;
        }
        return true;
    }

    bool Int(int value) { return Integer(Of(value)); }
    bool Int64(int64_t value) { return Integer(Of(value)); }
    bool Uint(unsigned value) { return Integer(tInteger{false, 0, value}); }
    bool Uint64(uint64_t value) { return Integer(tInteger{false, 0, value}); }
    bool Double(double) { return false; }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }

    bool String(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view value(text, length);
        if (At(tLevel::kCall, kCallName)) {
            call.name.assign(value);
        } else if (At(tLevel::kRecord, kInterfaceName)) {
            record->interfaceName.assign(value);
        } else if (At(tLevel::kParam, kParamName)) {
            if (param->name) {
                param->name->assign(value);
            } else {
                param->name.emplace(value);
            }
        } else if (At(tLevel::kParam, kText)) {
            param->data.assign(value);
        } else if (At(tLevel::kParam, kHex)) {
            if (value.size() % 2 != 0) return false;
            param->data.resize(value.size() / 2);
            for (std::size_t i = 0; i < value.size(); i += 2) {
                const int high = HexDigit(value[i]);
                const int low = HexDigit(value[i + 1]);
                if (high < 0 || low < 0) return false;
                param->data[i / 2] = static_cast<char>(high * 16 + low);
            }
        } else if (At(tLevel::kBuffer, kBufferName)) {
            buffer->name.assign(value);
        } else {
            return false;
        }
        return true;
    }

    bool Key(const char* text, rapidjson::SizeType length, bool) {
        const std::string_view key(text, length);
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

    bool EndObject(rapidjson::SizeType) {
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

    bool EndArray(rapidjson::SizeType) {
        const tLevel level = frames[--depth].level;
        if (level == tLevel::kParams) record->params.resize(params);
        if (level == tLevel::kBuffers) call.buffers.resize(buffers);
        return true;
    }

private:
    struct tFrame {
        tLevel level = tLevel::kNone;
        uint32_t seen = 0;  // the fields given, by their bits
        int field = -1;     // the field whose value comes next
    };
    // The deepest a call goes: its record, its parameters, one of them and its "uints".
    static constexpr int kDepth = 5;

    static tInteger Of(int64_t value) {
        return value < 0 ? tInteger{true, value, 0} : tInteger{false, 0, static_cast<uint64_t>(value)};
    }

    tLevel Top() const { return depth == 0 ? tLevel::kNone : frames[depth - 1].level; }
    bool At(tLevel level, int field) const { return Top() == level && frames[depth - 1].field == field; }

    bool Push(tLevel level) {
        if (depth == kDepth) return false;
        frames[depth++] = tFrame{level, 0, -1};
        return true;
    }

    bool Integer(const tInteger number) {
        constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
        constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
        constexpr int64_t kUint32Max = std::numeric_limits<uint32_t>::max();
        if (Top() == tLevel::kUints) {
            if (!number.Within(0, kUint32Max)) return false;
            AppendLittleEndian(param->data, static_cast<uint32_t>(number.magnitude), 4);
            ++uints;
            return true;
        }
        if (At(tLevel::kCall, kStart) || At(tLevel::kCall, kDuration)) {
            if (number.negative) return false;
            (frames[depth - 1].field == kStart ? call.start : call.duration) = number.magnitude;
            return true;
        }
        if (At(tLevel::kCall, kThread) || At(tLevel::kCall, kProcess)) {
            if (!number.Within(0, kUint32Max)) return false;
            (frames[depth - 1].field == kThread ? call.thread : call.process) = static_cast<uint32_t>(number.magnitude);
            return true;
        }
        if (At(tLevel::kParam, kUint)) {
            if (!number.Within(0, kUint32Max)) return false;
            AppendLittleEndian(param->data, static_cast<uint32_t>(number.magnitude), 4);
            return true;
        }
        // Every other number of a call is a 32-bit signed one; an "int" value's range depends on its "size",
        // which may come after it.
        if (!number.Within(kInt32Min, kInt32Max)) return false;
        const auto value = static_cast<int32_t>(number.Signed());
        int32_t* into = Int32Field();
        if (into == nullptr) return false;
        *into = value;
        return true;
    }

    int32_t* Int32Field() {
        switch (Top()) {
            case tLevel::kRecord:
                switch (frames[depth - 1].field) {
                    case kCategory: return &record->category;
                    case kInterfaceKind: return &record->interfaceKind;
                    case kReturnIndex: return &record->returnIndex;
                    default: return nullptr;
                }
            case tLevel::kParam:
                switch (frames[depth - 1].field) {
                    case kType: return &param->type;
                    case kInt: return &intValue;
                    case kSize: return &size;
                    case kDataFormat: return &param->dataFormat;
                    default: return nullptr;
                }
            case tLevel::kBuffer:
                switch (frames[depth - 1].field) {
                    case kDirection: return &buffer->direction;
                    case kBufferParam: return &buffer->param;
                    default: return nullptr;
                }
            default: return nullptr;
        }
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

}  // namespace

bool IsShortPlainText(std::string_view text) {
    constexpr std::size_t kRecursionBytes = 2048;
    if (text.size() > kRecursionBytes) return false;
    constexpr uint64_t kOnes = 0x0101010101010101u;
    constexpr uint64_t kTopBits = 0x8080808080808080u;
    const char* in = text.data();
    const char* const end = in + text.size();
    // Eight bytes at a time: every byte's top bit, and the top bit of each byte that, taken xor 0x18, is
    // below 8 (the test of a byte below n, exact as a test; the top bit of a byte after one found may be set
    // too).
    uint64_t any = 0;
    uint64_t controls = 0;
    for (; end - in >= 8; in += 8) {
        uint64_t word;
        std::memcpy(&word, in, sizeof word);
        any |= word;
        const uint64_t folded = word ^ (0x18 * kOnes);
        controls |= (folded - 8 * kOnes) & ~folded;
    }
    for (; in != end; ++in) {
        const auto byte = static_cast<unsigned char>(*in);
        any |= byte;
        if ((byte & 0xF8) == 0x18) return false;
    }
    return ((any | controls) & kTopBits) == 0;
}

bool DecodeCommonCall(char* text, tTraceCall& call) {
    CallHandler handler(call);
    rapidjson::InsituStringStream stream(text);
    // The grammar of the checking decoder's parse of the same text, to the byte.
    rapidjson::Reader reader;
    return !reader.Parse<rapidjson::kParseInsituFlag>(stream, handler).IsError();
}

}  // namespace kivo::viewer
