// The decoder: one call's JSON text, parsed and checked field by field, into the trace model.
#include "viewer/input/CallDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

#include <rapidjson/document.h>
#include <rapidjson/error/error.h>

#include "viewer/input/ClockTime.h"
#include "viewer/input/EntryRules.h"
#include "viewer/input/KeptBuffer.h"
#include "viewer/input/QuickDecoder.h"

namespace kivo::viewer {
namespace {

using tPool = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;
// The parser's two stacks (the reader's and the document's) take their memory from a pool too, which frees
// nothing until it is cleared: a worker's stacks cost no allocation of their own for each call.
using tDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, tPool, tPool>;
using tValue = tDocument::ValueType;

// JSON as the standard has it: no comments, no NaN, no trailing commas (none of these flags is given), every
// text UTF-8; parsed without recursion, so that deep nesting cannot exhaust the stack.
constexpr unsigned kParseFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// A cheaper form of the same parse, with the same faults at the same places, for the texts that nearly every
// call has, short and plain (IsShortPlainText): parsed by recursion, without the check of UTF-8.
constexpr unsigned kShortAsciiParseFlags = 0;

// Whether a call's text is short and plain, as nearly every call's is: then the parser reads it as its
// strict form does, by recursion and without the check of UTF-8.
// - At most 2,048 bytes: a text of n bytes nests at most n deep, and one this short is parsed by recursion,
//   on some 50 bytes of stack a level natively (about 128 KB at most, some 512 KB with the address
//   sanitizer), well within the megabyte or more that every thread of the viewer has.
// - No byte above 0x7F: such a text is UTF-8 whatever it holds. The check of UTF-8 costs the parser a test of
//   every byte of every string, and keeps it from scanning strings many bytes at a time.
// - No byte from 0x18 to 0x1F: scanning strings 16 bytes at a time (natively), the parser takes 0x1A to 0x1F
//   for text (it compares with 0x19). Such a byte is a fault wherever it is, and the strict parse names it.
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

// What a worker keeps between calls: the document's first block of memory, and its stacks'. A call that
// needs more takes more blocks for itself, and they go when the next call is parsed.
constexpr std::size_t kPoolBytes = 64 * 1024;
constexpr std::size_t kStackBytes = 16 * 1024;
constexpr std::size_t kDocumentStackBytes = 1024;  // at the document's first value, RapidJSON's default

tSyntax SyntaxOf(rapidjson::ParseErrorCode code, std::string_view text, std::size_t offset) {
    if (offset >= text.size()) return tSyntax::kCutShort;
    const auto byte = static_cast<unsigned char>(text[offset]);
    switch (code) {
        case rapidjson::kParseErrorDocumentEmpty:
        case rapidjson::kParseErrorValueInvalid: return tSyntax::kValue;
        case rapidjson::kParseErrorDocumentRootNotSingular: return tSyntax::kAfterEnd;
        case rapidjson::kParseErrorObjectMissName: return tSyntax::kFieldName;
        case rapidjson::kParseErrorObjectMissColon: return tSyntax::kColon;
        case rapidjson::kParseErrorObjectMissCommaOrCurlyBracket: return tSyntax::kObjectNext;
        case rapidjson::kParseErrorArrayMissCommaOrSquareBracket: return tSyntax::kArrayNext;
        case rapidjson::kParseErrorStringUnicodeEscapeInvalidHex: return tSyntax::kUnicodeEscape;
        case rapidjson::kParseErrorStringUnicodeSurrogateInvalid: return tSyntax::kSurrogate;
        // The parser names a control byte in a string as a bad escape, a NUL byte as the string's end.
        case rapidjson::kParseErrorStringEscapeInvalid: return byte < 0x20 ? tSyntax::kControl : tSyntax::kEscape;
        case rapidjson::kParseErrorStringMissQuotationMark: return tSyntax::kControl;
        case rapidjson::kParseErrorStringInvalidEncoding: return tSyntax::kEncoding;
        case rapidjson::kParseErrorNumberTooBig: return tSyntax::kNumberTooLarge;
        case rapidjson::kParseErrorNumberMissFraction: return tSyntax::kFraction;
        case rapidjson::kParseErrorNumberMissExponent: return tSyntax::kExponent;
        default: return tSyntax::kOther;
    }
}

// A syntax fault of text, which document failed to parse, at its place in the file, start being the place
// of its first byte.
void FailParse(const tDocument& document, std::string_view text, tPlace start) {
    const std::size_t offset = std::min(document.GetErrorOffset(), text.size());
    FailSyntax(PlaceIn(text, offset, start), SyntaxOf(document.GetParseError(), text, offset),
               text.substr(0, std::min(offset + 1, text.size())), false);
}

// Parses json into document.
void Parse(tDocument& document, std::string_view json, tPlace start) {
    // Bounded by the length: at the end of a text, the parser's check of UTF-8 reads a character's bytes on
    // past a terminator.
    document.Parse<kParseFlags>(json.data(), json.size());
    if (document.HasParseError()) FailParse(document, json, start);
}

// The bytes after a copy parsed in place. The check of a character cut short at the end reads up to three
// bytes on, and must read the end there, as a parse bounded by the length does; the scans of 16 bytes at a
// time read the aligned block that holds the end, up to 15 bytes on.
constexpr std::size_t kEndBytes = 16;

// Parses a copy of json in place into document: the document's texts stay in the copy, where the parse
// would copy them out of the text a character at a time.
void ParseCopy(tDocument& document, std::string& copy, std::string_view json, tPlace start) {
    copy.assign(json);
    copy.append(kEndBytes, '\0');
    if (IsShortPlainText(json)) {
        document.ParseInsitu<kShortAsciiParseFlags>(&copy[0]);
    } else {
        document.ParseInsitu<kParseFlags>(&copy[0]);
    }
    if (document.HasParseError()) FailParse(document, json, start);
}

std::string_view TextOf(const tValue& value) { return {value.GetString(), value.GetStringLength()}; }

// A buffer of the reused call, emptied for the next call.
void Recycle(std::string& text) {
    GiveBackIfLarge(text);
    text.clear();
}

// A field of an object and where its value goes: fields are found by name.
struct tSlot {
    std::string_view name;
    const tValue** value;
};

// The checks of the trace's fields, one call or one status table at a time.
class Checker {
public:
    explicit Checker(long long callIndex = -1) : callIndex(callIndex) {}

    [[noreturn]] void Fail(const tWhere& where, const std::string& what) const { FailField(callIndex, where, what); }

    [[noreturn]] void FailRange(const tWhere& where, long long low, long long high) const {
        Fail(where, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
    }

    // The fields of an object, each into the slot of its name; a field of no known name is a fault (a
    // misspelt field must not silently take its default), and so is a name given twice.
    template <std::size_t N>
    void Fields(const tValue& value, const tWhere& where, const tSlot (&slots)[N]) const {
        if (!value.IsObject()) Fail(where, "expected an object");
        for (const tSlot& slot : slots) *slot.value = nullptr;
        for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
            const std::string_view key = TextOf(member->name);
            const tSlot* slot = std::find_if(std::begin(slots), std::end(slots),
                                             [&](const tSlot& s) { return s.name == key; });
            if (slot == std::end(slots)) Fail(Field(where, key), "unknown field");
            if (*slot->value != nullptr) Fail(Field(where, key), "given twice");
            *slot->value = &member->value;
        }
    }

    const tValue& Required(const tValue* value, const tWhere& parent, std::string_view key) const {
        if (value == nullptr) Fail(Field(parent, key), "required field is missing");
        return *value;
    }

    long long Integer(const tValue& value, const tWhere& where, long long low, long long high) const {
        if (value.IsInt64()) {
            const long long number = value.GetInt64();
            if (number < low || number > high) FailRange(where, low, high);
            return number;
        }
        // Beyond every signed value, or not an integer.
        if (value.IsUint64()) FailRange(where, low, high);
        Fail(where, "expected an integer");
    }

    int32_t Int32(const tValue& value, const tWhere& where) const {
        return static_cast<int32_t>(Integer(value, where, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()));
    }

    uint32_t UInt32(const tValue& value, const tWhere& where) const {
        return static_cast<uint32_t>(Integer(value, where, 0, std::numeric_limits<uint32_t>::max()));
    }

    uint64_t UInt64(const tValue& value, const tWhere& where) const {
        if (value.IsUint64()) return value.GetUint64();
        if (value.IsInt64()) Fail(where, "expected an integer from 0 to 18446744073709551615");
        Fail(where, "expected an integer");
    }

    bool Boolean(const tValue& value, const tWhere& where) const {
        if (!value.IsBool()) Fail(where, "expected true or false");
        return value.GetBool();
    }

    std::string_view Text(const tValue& value, const tWhere& where) const {
        if (!value.IsString()) Fail(where, "expected a text");
        return TextOf(value);
    }

    int32_t StatusCode(std::string_view key, const tWhere& where) const {
        const char* what = "expected a decimal status code from -2147483648 to 2147483647 as the key";
        std::size_t i = 0;
        bool negative = false;
        if (i < key.size() && (key[i] == '-' || key[i] == '+')) negative = key[i++] == '-';
        if (i == key.size() || key.size() - i > 10) Fail(where, what);
        long long number = 0;
        for (; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') Fail(where, what);
            number = number * 10 + (key[i] - '0');
        }
        if (negative) number = -number;
        if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            Fail(where, what);
        }
        return static_cast<int32_t>(number);
    }

    void ReadStatusDescriptions(const tValue& table, const tWhere& where, tStatusTable& out) const {
        if (!table.IsObject()) Fail(where, "expected an object");
        // The host keeps one text for each status: "0", "-0" and "+0" are one key.
        std::unordered_set<int32_t> seen;
        for (auto member = table.MemberBegin(); member != table.MemberEnd(); ++member) {
            const std::string_view key = TextOf(member->name);
            const tWhere keyWhere = StatusKey(where, key);
            const int32_t status = StatusCode(key, keyWhere);
            if (!seen.insert(status).second) Fail(keyWhere, "status " + std::to_string(status) + " is given twice");
            out.emplace_back(status, std::string(Text(member->value, keyWhere)));
        }
    }

    void ReadSession(const tValue& value, const tWhere& where, tTraceSession& session) const {
        const tValue* began;
        Fields(value, where, {{"began", &began}});
        session.began.reset();
        if (began == nullptr) return;
        const tWhere beganWhere = Field(where, "began");
        session.began = ParseClockTime(Text(*began, beganWhere));
        if (!session.began) Fail(beganWhere, "expected a time in UTC as RFC 3339 writes it (2026-03-14T09:26:53.589112Z)");
    }

    void ReadCall(const tValue& value, const tWhere& where, tTraceCall& call) const {
        const tValue *name, *input, *output, *buffers, *start, *duration, *thread, *process;
        Fields(value, where,
               {{"name", &name}, {"input", &input}, {"output", &output}, {"buffers", &buffers}, {"start", &start},
                {"duration", &duration}, {"thread", &thread}, {"process", &process}});
        call.name.assign(Text(Required(name, where, "name"), Field(where, "name")));
        ReadOptional(start, where, "start", call.start);
        ReadOptional(duration, where, "duration", call.duration);
        ReadOptional(thread, where, "thread", call.thread);
        ReadOptional(process, where, "process", call.process);
        ReadOptionalRecord(input, Field(where, "input"), "input", call.input);
        ReadOptionalRecord(output, Field(where, "output"), "output", call.output);
        call.buffers.clear();
        if (buffers != nullptr) {
            const tWhere buffersWhere = Field(where, "buffers");
            if (!buffers->IsArray()) Fail(buffersWhere, "expected an array");
            call.buffers.resize(buffers->Size());
            for (rapidjson::SizeType i = 0; i < buffers->Size(); ++i) {
                ReadBuffer((*buffers)[i], Element(buffersWhere, i), call, call.buffers[i]);
            }
        }
    }

private:
    void ReadOptional(const tValue* value, const tWhere& parent, std::string_view key,
                      std::optional<uint64_t>& out) const {
        if (value == nullptr) {
            out.reset();
        } else {
            out = UInt64(*value, Field(parent, key));
        }
    }

    void ReadOptional(const tValue* value, const tWhere& parent, std::string_view key,
                      std::optional<uint32_t>& out) const {
        if (value == nullptr) {
            out.reset();
        } else {
            out = UInt32(*value, Field(parent, key));
        }
    }

    // The entry that an index of a record names must be there.
    void Entry(int32_t index, const tWhere& where, const char* side, const tTraceRecord& record) const {
        if (index < 0 || static_cast<std::size_t>(index) >= record.params.size()) {
            Fail(where, "entry " + std::to_string(index) + " is outside the " + side + " record (" +
                            std::to_string(record.params.size()) + " entries)");
        }
    }

    void ReadBuffer(const tValue& value, const tWhere& where, const tTraceCall& call, tTraceBuffer& buffer) const {
        const tValue *name, *direction, *param;
        Fields(value, where, {{"name", &name}, {"direction", &direction}, {"param", &param}});
        buffer.name.assign(Text(Required(name, where, "name"), Field(where, "name")));
        buffer.direction = Int32(Required(direction, where, "direction"), Field(where, "direction"));
        const tWhere paramWhere = Field(where, "param");
        buffer.param = Int32(Required(param, where, "param"), paramWhere);
        // The host's buffer list points into a record: the entry must be there.
        const bool inInput = buffer.direction == 2;
        const std::optional<tTraceRecord>& record = inInput ? call.input : call.output;
        const char* side = inInput ? "input" : "output";
        if (!record) {
            Fail(paramWhere, std::string("the buffer is in the ") + side + " record (direction " +
                                 std::to_string(buffer.direction) + "), but the call has no " + side + " record");
        }
        Entry(buffer.param, paramWhere, side, *record);
    }

    void ReadOptionalRecord(const tValue* value, const tWhere& where, const char* side,
                            std::optional<tTraceRecord>& record) const {
        if (value == nullptr) {
            record.reset();
            return;
        }
        if (!record) record.emplace();
        ReadRecord(*value, where, side, *record);
    }

    void ReadRecord(const tValue& value, const tWhere& where, const char* side, tTraceRecord& record) const {
        const tValue *category, *interfaceKind, *interfaceName, *returnIndex, *errorStatus, *params;
        Fields(value, where,
               {{"category", &category}, {"interfaceKind", &interfaceKind}, {"interfaceName", &interfaceName},
                {"returnIndex", &returnIndex}, {"errorStatus", &errorStatus}, {"params", &params}});
        record.category = category != nullptr ? Int32(*category, Field(where, "category")) : 0;
        record.interfaceKind = interfaceKind != nullptr ? Int32(*interfaceKind, Field(where, "interfaceKind")) : 0;
        record.interfaceName.assign(interfaceName != nullptr ? Text(*interfaceName, Field(where, "interfaceName"))
                                                             : std::string_view());
        record.returnIndex = returnIndex != nullptr ? Int32(*returnIndex, Field(where, "returnIndex")) : -1;
        record.errorStatus = errorStatus != nullptr && Boolean(*errorStatus, Field(where, "errorStatus"));
        if (params == nullptr) {
            record.params.clear();
        } else {
            const tWhere paramsWhere = Field(where, "params");
            if (!params->IsArray()) Fail(paramsWhere, "expected an array");
            record.params.resize(params->Size());
            for (rapidjson::SizeType i = 0; i < params->Size(); ++i) {
                ReadParam((*params)[i], Element(paramsWhere, i), record.params[i]);
            }
        }
        // The status page reads the return value from the entry this names.
        if (record.returnIndex != -1) Entry(record.returnIndex, Field(where, "returnIndex"), side, record);
    }

    void ReadParam(const tValue& value, const tWhere& where, tTraceParam& param) const {
        const tValue *intValue, *uintValue, *uintsValue, *textValue, *hexValue;
        const tValue *name, *type, *size, *truncated, *dataFormat, *ignored;
        Fields(value, where,
               {{"name", &name}, {"type", &type}, {"int", &intValue}, {"uint", &uintValue}, {"uints", &uintsValue},
                {"text", &textValue}, {"hex", &hexValue}, {"size", &size}, {"truncated", &truncated},
                {"dataFormat", &dataFormat}, {"ignored", &ignored}});
        const tValue& nameValue = Required(name, where, "name");
        if (nameValue.IsNull()) {
            param.name.reset();
        } else {
            if (!nameValue.IsString()) Fail(Field(where, "name"), "expected a text or null");
            if (!param.name) param.name.emplace();
            param.name->assign(TextOf(nameValue));
        }
        param.type = Int32(Required(type, where, "type"), Field(where, "type"));
        param.truncated = truncated != nullptr && Boolean(*truncated, Field(where, "truncated"));
        param.dataFormat = dataFormat != nullptr ? Int32(*dataFormat, Field(where, "dataFormat")) : 0;
        param.ignored = ignored != nullptr && Boolean(*ignored, Field(where, "ignored"));

        // Exactly one value field, named in this order in the message of two.
        const tSlot values[] = {{"int", &intValue}, {"uint", &uintValue}, {"uints", &uintsValue},
                                {"text", &textValue}, {"hex", &hexValue}};
        const tSlot* given = nullptr;
        for (const tSlot& slot : values) {
            if (*slot.value == nullptr) continue;
            if (given != nullptr) {
                Fail(where, "more than one value (\"" + std::string(given->name) + "\" and \"" +
                                std::string(slot.name) + "\")");
            }
            given = &slot;
        }
        if (given == nullptr) Fail(where, "expected one value: \"int\", \"uint\", \"uints\", \"text\" or \"hex\"");
        const tValue& data = **given->value;
        const tWhere dataWhere = Field(where, given->name);
        if (size != nullptr && intValue == nullptr) Fail(Field(where, "size"), "allowed only with \"int\"");
        Recycle(param.data);
        if (intValue != nullptr) {
            unsigned bytes = 4;
            if (size != nullptr) {
                const tWhere sizeWhere = Field(where, "size");
                const long long n = Int32(*size, sizeWhere);
                if (n != 1 && n != 2 && n != 4) Fail(sizeWhere, "expected 1, 2 or 4");
                bytes = static_cast<unsigned>(n);
            }
            const long long high = LargestInt(bytes);
            const long long number = Integer(data, dataWhere, -high - 1, high);
            AppendLittleEndian(param.data, static_cast<uint32_t>(number), bytes);
        } else if (uintValue != nullptr) {
            AppendLittleEndian(param.data, UInt32(data, dataWhere), 4);
        } else if (uintsValue != nullptr) {
            if (!data.IsArray()) Fail(dataWhere, "expected an array");
            param.data.reserve(4 * static_cast<std::size_t>(data.Size()));
            for (rapidjson::SizeType i = 0; i < data.Size(); ++i) {
                AppendLittleEndian(param.data, UInt32(data[i], Element(dataWhere, i)), 4);
            }
        } else if (textValue != nullptr) {
            param.data.assign(Text(data, dataWhere));
        } else {
            const std::string_view digits = Text(data, dataWhere);
            const char* what = "expected an even number of hexadecimal digits";
            if (digits.size() % 2 != 0) Fail(dataWhere, what);
            param.data.resize(digits.size() / 2);
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                const int high = HexDigit(digits[i]);
                const int low = HexDigit(digits[i + 1]);
                if (high < 0 || low < 0) Fail(dataWhere, what);
                param.data[i / 2] = static_cast<char>(high * 16 + low);
            }
        }
        if (param.type == kPairType && (uintsValue == nullptr || data.Size() != 2)) {
            Fail(dataWhere, "type 103 takes \"uints\" with two elements");
        }
    }

    long long callIndex = -1;  // the call being read, for messages
};

}  // namespace

struct DecodeState::tParser {
    char first[kPoolBytes];
    tPool pool{first, sizeof first};
    char stackFirst[kStackBytes];
    tPool stackPool{stackFirst, sizeof stackFirst};
    tDocument document{&pool, kDocumentStackBytes, &stackPool};
    std::string copy;  // of the call's text, which the document's texts point into

    // The stacks are empty between two parses: the document gives its stack back when a parse ends.
    tDocument& Fresh() {
        document.SetNull();
        pool.Clear();
        stackPool.Clear();
        Recycle(copy);
        return document;
    }
};

DecodeState::DecodeState() : parser(std::make_unique<tParser>()) {}
DecodeState::~DecodeState() = default;

void DecodeCall(const tCallView& text, tTraceCall& call, DecodeState& state) {
    // Nearly every call is right in every field, and plain: the quick path reads it, and the checks read the
    // others, and find and word their faults.
    if (DecodeCommonCall(text.json, call)) return;
    DecodeCheckedCall(text, call, state);
}

void DecodeCheckedCall(const tCallView& text, tTraceCall& call, DecodeState& state) {
    tDocument& document = state.parser->Fresh();
    ParseCopy(document, state.parser->copy, text.json, tPlace{text.line, text.column});
    Checker(static_cast<long long>(text.index)).ReadCall(document, Element(kTraceCalls, text.index), call);
}

tTraceCall DecodeCall(const tCallView& text) {
    DecodeState state;
    tTraceCall call;
    DecodeCall(text, call, state);
    return call;
}

void ParseCallJson(const tCallView& text, DecodeState& state) {
    tDocument& document = state.parser->Fresh();
    ParseCopy(document, state.parser->copy, text.json, tPlace{text.line, text.column});
}

tStatusTable DecodeStatusTable(const std::string& json, tPlace start) {
    tPool pool;
    tDocument document(&pool);
    Parse(document, json, start);
    tStatusTable table;
    Checker().ReadStatusDescriptions(document, Field(kTraceRoot, "statusDescriptions"), table);
    return table;
}

tTraceSession DecodeSession(const std::string& json, tPlace start) {
    tPool pool;
    tDocument document(&pool);
    Parse(document, json, start);
    tTraceSession session;
    Checker().ReadSession(document, Field(kTraceRoot, "session"), session);
    return session;
}

std::string DecodeFieldName(const std::string& quoted, tPlace start) {
    tPool pool;
    tDocument document(&pool);
    Parse(document, quoted, start);
    return std::string(TextOf(document));
}

}  // namespace kivo::viewer
