// Reading a trace: JSON to the trace model, one call at a time. The file's top level goes through the JSON
// library's event parser; each element of the call list is cut out of the byte stream whole, handed on as
// text and parsed by itself, so that only one call is held and calls can be checked on other threads.
// Every fault is reported with the place it was found, so that one line on standard error tells the user
// what to fix.
#include "viewer/input/TraceReader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

namespace kivo::viewer {
namespace {

using nlohmann::json;

// Where a value sits in the trace, kept as a chain on the stack; the text is made only for a message.
struct tWhere {
    const tWhere* parent = nullptr;
    const char* key = nullptr;  // a field name, or null for an array element
    std::size_t index = 0;
    bool quoted = false;        // a key that is data (a status code), shown in quotes
};

void AppendPath(std::string& path, const tWhere& where) {
    if (where.parent == nullptr) return;  // the document itself
    AppendPath(path, *where.parent);
    if (where.key == nullptr) {
        path += '[';
        path += std::to_string(where.index);
        path += ']';
        return;
    }
    if (!path.empty()) path += '.';
    if (where.quoted) path += '"';
    path += where.key;
    if (where.quoted) path += '"';
}

std::string PathOf(const tWhere& where) {
    std::string path;
    AppendPath(path, where);
    return path.empty() ? "the trace" : path;
}

tWhere Field(const tWhere& parent, const char* key) { return tWhere{&parent, key, 0, false}; }
tWhere Element(const tWhere& parent, std::size_t index) { return tWhere{&parent, nullptr, index, false}; }

// The checks of the trace's fields, one call or one status table at a time.
class Reader {
public:
    explicit Reader(long long callIndex = -1) : callIndex(callIndex) {}

    [[noreturn]] void Fail(const tWhere& where, const std::string& what) const {
        std::string message;
        if (callIndex >= 0) message = "call " + std::to_string(callIndex + 1) + ": ";
        message += PathOf(where);
        message += ": ";
        message += what;
        // Field names come from the trace and may hold any character: the message stays one line.
        for (char& c : message) {
            if (c == '\n' || c == '\r') c = ' ';
        }
        throw TraceError(message);
    }

    [[noreturn]] void FailRange(const tWhere& where, long long low, long long high) const {
        Fail(where, "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
    }

    // The fields of an object, each into the slot of its name; a field of no known name is a fault (a
    // misspelt field must not silently take its default). One pass over the object, no lookups.
    template <std::size_t N>
    void Fields(const json& value, const tWhere& where, const std::string_view (&names)[N],
                const json* (&slots)[N]) const {
        if (!value.is_object()) Fail(where, "expected an object");
        for (const json*& slot : slots) slot = nullptr;
        for (const auto& [key, item] : value.get_ref<const json::object_t&>()) {
            std::size_t i = 0;
            while (i < N && key != names[i]) ++i;
            if (i == N) Fail(Field(where, key.c_str()), "unknown field");
            slots[i] = &item;
        }
    }

    const json& Required(const json* value, const tWhere& parent, const char* key) const {
        if (value == nullptr) Fail(Field(parent, key), "required field is missing");
        return *value;
    }

    long long Integer(const json& value, const tWhere& where, long long low, long long high) const {
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            if (number > static_cast<unsigned long long>(high)) FailRange(where, low, high);
            return static_cast<long long>(number);
        }
        if (!value.is_number_integer()) Fail(where, "expected an integer");
        const auto number = value.get<long long>();
        if (number < low || number > high) FailRange(where, low, high);
        return number;
    }

    int32_t Int32(const json& value, const tWhere& where) const {
        return static_cast<int32_t>(Integer(value, where, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max()));
    }

    uint32_t UInt32(const json& value, const tWhere& where) const {
        return static_cast<uint32_t>(Integer(value, where, 0, std::numeric_limits<uint32_t>::max()));
    }

    bool Boolean(const json& value, const tWhere& where) const {
        if (!value.is_boolean()) Fail(where, "expected true or false");
        return value.get<bool>();
    }

    const std::string& Text(const json& value, const tWhere& where) const {
        if (!value.is_string()) Fail(where, "expected a text");
        return value.get_ref<const std::string&>();
    }

    void ReadStatusDescriptions(const json& table, const tWhere& where, tTrace& trace) const {
        if (!table.is_object()) Fail(where, "expected an object");
        for (const auto& item : table.items()) {
            const std::string key = item.key();
            const tWhere keyWhere{&where, key.c_str(), 0, true};
            trace.statusDescriptions.emplace_back(StatusCode(key, keyWhere), Text(item.value(), keyWhere));
        }
    }

    int32_t StatusCode(const std::string& key, const tWhere& where) const {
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

    tTraceCall ReadCall(const json& value, const tWhere& where) const {
        static constexpr std::string_view kNames[] = {"name", "input", "output", "buffers"};
        const json* fields[4];
        Fields(value, where, kNames, fields);
        tTraceCall call;
        call.name = Text(Required(fields[0], where, "name"), Field(where, "name"));
        if (fields[1] != nullptr) call.input = ReadRecord(*fields[1], Field(where, "input"));
        if (fields[2] != nullptr) call.output = ReadRecord(*fields[2], Field(where, "output"));
        if (const json* buffers = fields[3]) {
            const tWhere buffersWhere = Field(where, "buffers");
            if (!buffers->is_array()) Fail(buffersWhere, "expected an array");
            call.buffers.reserve(buffers->size());
            for (std::size_t i = 0; i < buffers->size(); ++i) {
                call.buffers.push_back(ReadBuffer((*buffers)[i], Element(buffersWhere, i), call));
            }
        }
        return call;
    }

    tTraceBuffer ReadBuffer(const json& value, const tWhere& where, const tTraceCall& call) const {
        static constexpr std::string_view kNames[] = {"name", "direction", "param"};
        const json* fields[3];
        Fields(value, where, kNames, fields);
        tTraceBuffer buffer;
        buffer.name = Text(Required(fields[0], where, "name"), Field(where, "name"));
        buffer.direction = Int32(Required(fields[1], where, "direction"), Field(where, "direction"));
        const tWhere paramWhere = Field(where, "param");
        buffer.param = Int32(Required(fields[2], where, "param"), paramWhere);
        // The host's buffer list points into a record: the entry must be there.
        const bool inInput = buffer.direction == 2;
        const std::optional<tTraceRecord>& record = inInput ? call.input : call.output;
        const char* side = inInput ? "input" : "output";
        if (!record) {
            Fail(paramWhere, std::string("the buffer is in the ") + side + " record (direction " +
                                 std::to_string(buffer.direction) + "), but the call has no " + side + " record");
        }
        if (buffer.param < 0 || static_cast<std::size_t>(buffer.param) >= record->params.size()) {
            Fail(paramWhere, "entry " + std::to_string(buffer.param) + " is outside the " + side + " record (" +
                                 std::to_string(record->params.size()) + " entries)");
        }
        return buffer;
    }

    tTraceRecord ReadRecord(const json& value, const tWhere& where) const {
        static constexpr std::string_view kNames[] = {"category",    "interfaceKind", "interfaceName",
                                                      "returnIndex", "errorStatus",   "params"};
        const json* fields[6];
        Fields(value, where, kNames, fields);
        tTraceRecord record;
        if (fields[0] != nullptr) record.category = Int32(*fields[0], Field(where, "category"));
        if (fields[1] != nullptr) record.interfaceKind = Int32(*fields[1], Field(where, "interfaceKind"));
        if (fields[2] != nullptr) record.interfaceName = Text(*fields[2], Field(where, "interfaceName"));
        if (fields[3] != nullptr) record.returnIndex = Int32(*fields[3], Field(where, "returnIndex"));
        if (fields[4] != nullptr) record.errorStatus = Boolean(*fields[4], Field(where, "errorStatus"));
        if (const json* params = fields[5]) {
            const tWhere paramsWhere = Field(where, "params");
            if (!params->is_array()) Fail(paramsWhere, "expected an array");
            record.params.reserve(params->size());
            for (std::size_t i = 0; i < params->size(); ++i) {
                record.params.push_back(ReadParam((*params)[i], Element(paramsWhere, i)));
            }
        }
        return record;
    }

    static void AppendLittleEndian(std::string& data, uint32_t value, unsigned size) {
        for (unsigned i = 0; i < size; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    tTraceParam ReadParam(const json& value, const tWhere& where) const {
        // The five value fields come first, in this order, for the "exactly one value" test.
        static constexpr std::string_view kNames[] = {"int",  "uint", "uints",      "text",   "hex",    "name",
                                                      "type", "size", "truncated", "dataFormat", "ignored"};
        const json* fields[11];
        Fields(value, where, kNames, fields);
        tTraceParam param;
        const json& name = Required(fields[5], where, "name");
        if (!name.is_null()) {
            if (!name.is_string()) Fail(Field(where, "name"), "expected a text or null");
            param.name = name.get_ref<const std::string&>();
        }
        param.type = Int32(Required(fields[6], where, "type"), Field(where, "type"));
        if (fields[8] != nullptr) param.truncated = Boolean(*fields[8], Field(where, "truncated"));
        if (fields[9] != nullptr) param.dataFormat = Int32(*fields[9], Field(where, "dataFormat"));
        if (fields[10] != nullptr) param.ignored = Boolean(*fields[10], Field(where, "ignored"));

        const char* kind = nullptr;
        const json* data = nullptr;
        for (std::size_t i = 0; i < 5; ++i) {
            if (fields[i] == nullptr) continue;
            if (kind != nullptr) {
                Fail(where, std::string("more than one value (\"") + kind + "\" and \"" + kNames[i].data() + "\")");
            }
            kind = kNames[i].data();
            data = fields[i];
        }
        if (kind == nullptr) Fail(where, "expected one value: \"int\", \"uint\", \"uints\", \"text\" or \"hex\"");
        const tWhere dataWhere = Field(where, kind);

        const json* size = fields[7];
        if (size != nullptr && std::strcmp(kind, "int") != 0) {
            Fail(Field(where, "size"), "allowed only with \"int\"");
        }
        if (std::strcmp(kind, "int") == 0) {
            unsigned bytes = 4;
            if (size != nullptr) {
                const tWhere sizeWhere = Field(where, "size");
                const long long n = Integer(*size, sizeWhere, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
                if (n != 1 && n != 2 && n != 4) Fail(sizeWhere, "expected 1, 2 or 4");
                bytes = static_cast<unsigned>(n);
            }
            AppendLittleEndian(param.data, static_cast<uint32_t>(Int32(*data, dataWhere)), bytes);
        } else if (std::strcmp(kind, "uint") == 0) {
            AppendLittleEndian(param.data, UInt32(*data, dataWhere), 4);
        } else if (std::strcmp(kind, "uints") == 0) {
            if (!data->is_array()) Fail(dataWhere, "expected an array");
            param.data.reserve(4 * data->size());
            for (std::size_t i = 0; i < data->size(); ++i) {
                AppendLittleEndian(param.data, UInt32((*data)[i], Element(dataWhere, i)), 4);
            }
        } else if (std::strcmp(kind, "text") == 0) {
            param.data = Text(*data, dataWhere);
        } else {
            const std::string& digits = Text(*data, dataWhere);
            if (digits.size() % 2 != 0) Fail(dataWhere, "expected an even number of hexadecimal digits");
            param.data.reserve(digits.size() / 2);
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                const int high = HexDigit(digits[i]);
                const int low = HexDigit(digits[i + 1]);
                if (high < 0 || low < 0) Fail(dataWhere, "expected an even number of hexadecimal digits");
                param.data += static_cast<char>(high * 16 + low);
            }
        }
        return param;
    }

    long long callIndex = -1;  // the call being read, for messages
};


// The reason of a parse error without the library's own prefix and position.
std::string ParseReason(const char* what) {
    std::string reason = what;
    const std::size_t column = reason.find("column ");
    if (column != std::string::npos) {
        const std::size_t colon = reason.find(": ", column);
        if (colon != std::string::npos) reason.erase(0, colon + 2);
    } else if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t space = reason.find("] ");
        if (space != std::string::npos) reason.erase(0, space + 2);
    }
    for (char& c : reason) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return reason;
}

std::string LineAndColumn(std::size_t line, std::size_t column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset (from 0) of the byte that a parse error is about. position counts the characters the parser
// has read: the fault is the last of them, except for a number too large for any type, whose place is its
// first character.
std::size_t FaultOffset(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error) {
    if (error.id == 406 && position >= lastToken.size()) return position - lastToken.size();
    return position == 0 ? 0 : position - 1;
}

// Text as the JSON library shows it in "last read": control characters as <U+XXXX>.
std::string Shown(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x1F) {
            char escape[9];
            std::snprintf(escape, sizeof escape, "<U+%.4X>", static_cast<unsigned>(c));
            shown += escape;
        } else {
            shown += c;
        }
    }
    return shown;
}

// The reason of a parse error, with "last read" as a parse of the whole file gives it: lastToken is the
// library's, real the same text from where the whole file's parse would begin it.
std::string Reason(const nlohmann::detail::exception& error, const std::string& lastToken, const std::string& real) {
    std::string reason = ParseReason(error.what());
    if (real != lastToken) {
        const std::string shown = "last read: '" + lastToken + "'";
        const std::size_t at = reason.find(shown);
        if (at != std::string::npos) reason.replace(at, shown.size(), "last read: '" + real + "'");
    }
    return reason;
}

using tDomParser = nlohmann::detail::json_sax_dom_parser<json>;

// The place of offset in a call's text, as a place in the file.
std::string PlaceInCall(const tCallText& text, std::size_t offset) {
    if (offset > text.json.size()) offset = text.json.size();
    std::size_t line = text.line;
    std::size_t lineStart = 0;
    bool firstLine = true;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text.json[i] == '\n') {
            ++line;
            lineStart = i + 1;
            firstLine = false;
        }
    }
    const std::size_t column = firstLine ? text.column + offset : offset - lineStart + 1;
    return LineAndColumn(line, column);
}

// The library's document builder, with the place of every fault (the library gives none for a number too
// large for any type).
class DomBuilder : public tDomParser {
public:
    DomBuilder(json& result, const tCallText& text) : tDomParser(result, true), text(text) {}

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error) {
        // Before the call's first string or number, the whole file's parse still holds the text before it.
        const std::string real = !lastToken.empty() && lastToken[0] == '{' ? Shown(text.before) + lastToken : lastToken;
        throw TraceError(PlaceInCall(text, FaultOffset(position, lastToken, error)) + ": malformed JSON: " +
                         Reason(error, lastToken, real));
    }

private:
    const tCallText& text;
};

json ParseCallText(const tCallText& text) {
    json document;
    DomBuilder builder(document, text);
    const char* begin = text.json.data();
    json::sax_parse(begin, begin + text.json.size(), &builder);
    return document;
}

constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The trace's bytes as the top-level parser reads them. Each object in the call list is cut out whole and
// handed on; the parser reads "{}" in its place. The source keeps the count of lines, so that a fault the
// parser finds is reported at its place in the file.
class Source {
public:
    Source(const tTraceInput& input, const tTraceHandler& handler) : input(input), handler(handler) {}

    // The session reads no more of the trace.
    void Stop() {
        stopped = true;
        ended = true;
    }
    bool Stopped() const { return stopped; }

    // Called by the top-level parser when it has read the '[' of the call list.
    void ExpectCalls() { mode = kExpectCall; }

    // False when there is nothing more to read.
    bool Ready() {
        if (stopped) return false;
        if (substitute != nullptr) return true;
        if (pos == size && !Fill()) return false;
        if (mode == kExpectCall && buffer[pos] == '{') {
            CutCall();
            substitute = "{}";
        }
        return true;
    }

    char Current() const { return substitute != nullptr ? *substitute : buffer[pos]; }

    void Advance() {
        ++handed;
        if (substitute != nullptr) {
            tokenSpansCall = true;
            inNumber = false;
            if (*++substitute == '\0') {
                substitute = nullptr;
                mode = kAfterCall;
            }
            return;
        }
        const char c = buffer[pos++];
        FollowTokens(c);
        if (mode == kAfterCall) {
            if (c == ',') {
                mode = kExpectCall;
            } else if (!IsSpace(c)) {
                mode = kNone;
            }
        } else if (mode == kExpectCall && !IsSpace(c)) {
            mode = kNone;
        }
        if (c == '\n') NewLine(offset + 1);
        ++offset;
    }

    // The parser's "last read" text, lastToken, as a parse of the whole file would give it: the parser's
    // text begins where its last string or number began, which may be inside the last call cut out.
    std::string RealToken(const std::string& lastToken) const {
        if (!tokenSpansCall) return lastToken;
        const std::size_t stand = lastToken.rfind("{}");
        if (stand == std::string::npos) return lastToken;
        return Shown(atLastCall) + lastToken.substr(stand + 2);
    }

    // The place in the file of the character the parser counts as number position (from 0).
    std::string Place(std::size_t position) const {
        const std::size_t real = position + (offset - handed);
        if (real >= lineStart) return LineAndColumn(line, real - lineStart + 1);
        return LineAndColumn(line - 1, real - previousLineStart + 1);
    }

private:
    enum tMode { kNone, kExpectCall, kAfterCall };

    // Where the parser's lexer starts a new text for "last read": at each string and each number. The text
    // since then is kept, for the messages of faults inside the next call and between the calls.
    void FollowTokens(char c) {
        if (inTokenString) {
            if (tokenEscaped) {
                tokenEscaped = false;
            } else if (c == '\\') {
                tokenEscaped = true;
            } else if (c == '"') {
                inTokenString = false;
            }
        } else if (c == '"' || (((c >= '0' && c <= '9') || c == '-') && !inNumber)) {
            inTokenString = c == '"';
            inNumber = !inTokenString;
            tokenSpansCall = false;
            sinceToken.clear();
        } else {
            inNumber = inNumber && ((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-');
        }
        sinceToken += c;
    }

    // After a call has been cut out: the text since the last string or number that a parse of the whole file
    // would hold there.
    void FollowCall(const std::string& text) {
        const std::size_t start = LastTokenStart(text);
        if (start == std::string::npos) {
            sinceToken += text;
        } else {
            sinceToken.assign(text, start, std::string::npos);
        }
        atLastCall = sinceToken;
        inTokenString = false;
        inNumber = false;
    }

    // Where the last string or number of a call's text begins; npos when it has neither.
    static std::size_t LastTokenStart(const std::string& text) {
        std::size_t i = text.size();
        while (i > 0 && std::strchr("{}[],: \t\n\rabcdefghijklmnopqrstuvwxyz", text[i - 1]) != nullptr) --i;
        if (i == 0) return std::string::npos;
        std::size_t start = i - 1;
        if (text[start] == '"') {
            // Back to the quote that opens the string: one not escaped by an odd run of backslashes.
            while (start > 0) {
                --start;
                if (text[start] != '"') continue;
                std::size_t slashes = 0;
                while (start >= slashes + 1 && text[start - slashes - 1] == '\\') ++slashes;
                if (slashes % 2 == 0) break;
            }
        } else {
            while (start > 0 && std::strchr("0123456789.eE+-", text[start - 1]) != nullptr) --start;
        }
        return start;
    }

    bool Fill() {
        if (ended) return false;
        if (buffer.empty()) buffer.resize(1 << 16);
        size = input(&buffer[0], buffer.size());
        pos = 0;
        if (size == kInputStopped) {
            size = 0;
            stopped = true;
        }
        if (size == 0) ended = true;
        return size != 0;
    }

    void NewLine(std::size_t nextLineStart) {
        ++line;
        previousLineStart = lineStart;
        lineStart = nextLineStart;
    }

    // Takes one element of the call list, from its '{' to the '}' that closes it (or the end of the file),
    // and hands it on. Only the nesting and the strings are followed: the element's own parse finds every
    // fault in it, at the same place as a parse of the whole file would.
    void CutCall() {
        tCallText call;
        call.index = calls++;
        call.line = line;
        call.column = offset - lineStart + 1;
        std::string& text = call.json;
        std::size_t depth = 0;
        bool done = false;
        while (!done && (pos < size || Fill())) {
            std::size_t i = pos;
            for (; i < size; ++i) {
                const char c = buffer[i];
                if (inString) {
                    if (escaped) {
                        escaped = false;
                    } else if (c == '\\') {
                        escaped = true;
                    } else if (c == '"') {
                        inString = false;
                    } else if (c == '\n') {
                        NewLine(offset + (i - pos) + 1);
                    }
                    continue;
                }
                if (c == '"') {
                    inString = true;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    if (--depth == 0) {
                        ++i;
                        done = true;
                        break;
                    }
                } else if (c == '\n') {
                    NewLine(offset + (i - pos) + 1);
                }
            }
            text.append(&buffer[pos], i - pos);
            offset += i - pos;
            pos = i;
        }
        inString = false;
        escaped = false;
        if (stopped) return;  // a call cut short by the stop is no call
        call.before = sinceToken;
        FollowCall(text);
        if (!handler.call(std::move(call))) Stop();
    }

    const tTraceInput& input;
    const tTraceHandler& handler;
    bool stopped = false;  // the session reads no more: the parser sees the end, and that is no fault
    std::string buffer;
    std::size_t pos = 0;
    std::size_t size = 0;
    bool ended = false;
    const char* substitute = nullptr;
    tMode mode = kNone;
    std::size_t calls = 0;
    bool inString = false;
    bool escaped = false;
    std::size_t offset = 0;  // of buffer[pos] in the file
    std::size_t handed = 0;  // characters given to the parser
    std::size_t line = 1;
    std::size_t lineStart = 0;
    std::size_t previousLineStart = 0;
    std::string sinceToken;       // the text since the parser's last string or number
    std::string atLastCall;       // sinceToken after the last call cut out
    bool inTokenString = false;   // following the parser's tokens between the calls
    bool tokenEscaped = false;
    bool inNumber = false;
    bool tokenSpansCall = false;  // the parser's "last read" text holds a call's stand-in
};

// The source as the JSON library's input: a single-pass iterator.
class SourceIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = char;

    explicit SourceIterator(Source* source = nullptr) : source(source) {}
    char operator*() const { return source->Current(); }
    SourceIterator& operator++() {
        source->Advance();
        return *this;
    }
    // Only ever compared with the end, which is the iterator without a source.
    bool operator==(const SourceIterator& other) const { return AtEnd() == other.AtEnd(); }
    bool operator!=(const SourceIterator& other) const { return !(*this == other); }

private:
    bool AtEnd() const { return source == nullptr || !source->Ready(); }
    Source* source;
};

// The trace's top level, from the parser's events: the status table (kept whole, it is small) and the call
// list, whose elements the source has cut out already.
class TopLevel {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    TopLevel(Source& source, const tTraceHandler& handler) : source(source), handler(handler) {}

    bool null() { return Value([](tDomParser& p) { return p.null(); }); }
    bool boolean(bool v) { return Value([v](tDomParser& p) { return p.boolean(v); }); }
    bool number_integer(number_integer_t v) { return Value([v](tDomParser& p) { return p.number_integer(v); }); }
    bool number_unsigned(number_unsigned_t v) { return Value([v](tDomParser& p) { return p.number_unsigned(v); }); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value([v, &s](tDomParser& p) { return p.number_float(v, s); });
    }
    bool string(string_t& v) { return Value([&v](tDomParser& p) { return p.string(v); }); }
    bool binary(binary_t& v) { return Value([&v](tDomParser& p) { return p.binary(v); }); }

    bool start_object(std::size_t n) {
        if (notAnObject) return true;
        if (Capturing()) return Open([n](tDomParser& p) { return p.start_object(n); });
        if (depth == 0) {
            depth = 1;
            return true;
        }
        if (depth == 2) {
            // The source's stand-in for a call it has handed on.
            ++callsSeen;
            depth = 3;
            return true;
        }
        return Structure([n](tDomParser& p) { return p.start_object(n); }, true);
    }

    bool end_object() {
        if (notAnObject) return true;
        if (Capturing()) return Close([](tDomParser& p) { return p.end_object(); });
        if (depth == 3) {
            depth = 2;
            return true;
        }
        if (depth == 1) {
            depth = 0;
            if (!callsGiven) Reader().Required(nullptr, root, "calls");
        }
        return true;
    }

    bool start_array(std::size_t n) {
        if (notAnObject) return true;
        if (Capturing()) return Open([n](tDomParser& p) { return p.start_array(n); });
        if (depth == 1 && field == kCalls) {
            depth = 2;
            source.ExpectCalls();
            return true;
        }
        return Structure([n](tDomParser& p) { return p.start_array(n); }, true);
    }

    bool end_array() {
        if (notAnObject) return true;
        if (Capturing()) return Close([](tDomParser& p) { return p.end_array(); });
        if (depth == 2) depth = 1;
        return true;
    }

    bool key(string_t& name) {
        if (notAnObject) return true;
        if (Capturing()) return capture->key(name);
        const Reader reader;
        if (name == "calls") {
            if (callsGiven) reader.Fail(Field(root, "calls"), "given twice");
            callsGiven = true;
            field = kCalls;
        } else if (name == "statusDescriptions") {
            // The calls are shown as they are read: the table they use must be known before them.
            if (callsGiven) reader.Fail(Field(root, "statusDescriptions"), "expected before \"calls\"");
            field = kStatus;
        } else {
            reader.Fail(Field(root, name.c_str()), "unknown field");
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string& lastToken, const nlohmann::detail::exception& error) {
        if (source.Stopped()) return false;
        throw TraceError(source.Place(FaultOffset(position, lastToken, error)) + ": malformed JSON: " +
                         Reason(error, lastToken, source.RealToken(lastToken)));
    }

    // After the parser has read the whole file.
    void Finish() const {
        if (notAnObject) Reader().Fail(root, "expected an object");
    }

private:
    enum tField { kNone, kStatus, kCalls };

    bool Capturing() const { return capture != nullptr; }

    template <typename Event>
    bool Value(Event event) {
        if (Capturing()) {
            event(*capture);
            if (captureDepth == 0) EndCapture();
            return true;
        }
        return Structure(event);
    }

    template <typename Event>
    bool Open(Event event) {
        ++captureDepth;
        return event(*capture);
    }

    template <typename Event>
    bool Close(Event event) {
        event(*capture);
        if (--captureDepth == 0) EndCapture();
        return true;
    }

    // A value where the top level expects a certain kind, or the beginning of the status table.
    template <typename Event>
    bool Structure(Event event, bool opens = false) {
        if (notAnObject) return true;
        if (depth == 0) {
            // Read on to the end, so that a syntax fault further on is the one reported, as for a document.
            notAnObject = true;
            return true;
        }
        if (depth == 2) Reader(static_cast<long long>(callsSeen)).Fail(Element(Field(root, "calls"), callsSeen), "expected an object");
        if (field == kCalls) Reader().Fail(Field(root, "calls"), "expected an array");
        // The status table, kept whole.
        captured = json();
        capture = std::make_unique<tDomParser>(captured, true);
        captureDepth = 0;
        return opens ? Open(event) : Value(event);
    }

    void EndCapture() {
        capture.reset();
        tTrace trace;
        Reader().ReadStatusDescriptions(captured, Field(root, "statusDescriptions"), trace);
        captured = json();
        if (handler.statusDescriptions && !handler.statusDescriptions(std::move(trace.statusDescriptions))) source.Stop();
    }

    Source& source;
    const tTraceHandler& handler;
    const tWhere root;
    int depth = 0;  // 1: the top object, 2: the call list, 3: a call's stand-in
    tField field = kNone;
    bool notAnObject = false;
    bool callsGiven = false;
    std::size_t callsSeen = 0;
    json captured;
    std::unique_ptr<tDomParser> capture;
    int captureDepth = 0;
};

}  // namespace

void ReadTrace(const tTraceInput& input, const tTraceHandler& handler) {
    Source source(input, handler);
    TopLevel top(source, handler);
    json::sax_parse(SourceIterator(&source), SourceIterator(), &top);
    if (!source.Stopped()) top.Finish();
}

tTraceCall DecodeCall(const tCallText& text) {
    const json document = ParseCallText(text);
    const tWhere root;
    const tWhere calls = Field(root, "calls");
    return Reader(static_cast<long long>(text.index)).ReadCall(document, Element(calls, text.index));
}

void ParseCallJson(const tCallText& text) { ParseCallText(text); }

tTrace ParseTrace(std::string_view text) {
    tTrace trace;
    std::size_t at = 0;
    const tTraceInput input = [&](char* buffer, std::size_t size) {
        const std::size_t n = std::min(size, text.size() - at);
        if (n != 0) std::memcpy(buffer, text.data() + at, n);
        at += n;
        return n;
    };
    tTraceHandler handler;
    handler.statusDescriptions = [&](tStatusTable&& table) {
        trace.statusDescriptions = std::move(table);
        return true;
    };
    handler.call = [&](tCallText&& call) {
        trace.calls.push_back(DecodeCall(call));
        return true;
    };
    ReadTrace(input, handler);
    return trace;
}

}  // namespace kivo::viewer
