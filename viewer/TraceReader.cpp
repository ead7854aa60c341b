// Reading a trace file: JSON to the trace model. Every fault is reported with the place it was found, so
// that one line on standard error tells the user what to fix.
#include "viewer/TraceReader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

namespace kivo::viewer {
namespace {

using nlohmann::json;

// Where a value sits in the trace, kept as a chain on the stack; the text is made only for a message.
struct tWhere {
    // Null marks the root, which stands for the whole document. Otherwise it points to another
    // tWhere that must still be alive when a message is made.
    const tWhere* parent = nullptr;
    const char* key = nullptr;  // a field name, or null for an array element
    std::size_t index = 0;
    bool quoted = false;        // a key that is data (a status code), shown in quotes
};

void AppendPath(std::string& path, const tWhere& where) {
    if (where.parent == nullptr) return;  // the document itself
    // The parents are written first, so the path reads from the outside in. For a status code the
    // steps give statusDescriptions and then ."-5", with the quotes that mark a key as data.
    AppendPath(path, *where.parent);
    if (where.key == nullptr) {
        path += '[';
        path += std::to_string(where.index);
        path += ']';
        return;
    }
    // The first name gets no dot, since the root adds nothing to the path.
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

// The result keeps the address of parent and the key pointer, not copies. A temporary may be
// passed on within one expression, but a place used across several statements needs a named
// variable, such as callsWhere in Read.
tWhere Field(const tWhere& parent, const char* key) { return tWhere{&parent, key, 0, false}; }
tWhere Element(const tWhere& parent, std::size_t index) { return tWhere{&parent, nullptr, index, false}; }

// Walks the parsed document from the top down, with one Read method per level. The first fault
// throws TraceError through Fail, so a half-built trace is never returned. The slots that Fields
// fills point into the document, which must therefore outlive the reading.
class Reader {
public:
    tTrace Read(const json& document) {
        static constexpr std::string_view kNames[] = {"statusDescriptions", "calls"};
        const json* fields[2];
        const tWhere root;
        Fields(document, root, kNames, fields);
        tTrace trace;
        // An absent table leaves trace.statusDescriptions as it was built, while "calls" is
        // required, though its array may be empty.
        if (fields[0] != nullptr) ReadStatusDescriptions(*fields[0], Field(root, "statusDescriptions"), trace);
        const tWhere callsWhere = Field(root, "calls");
        const json& calls = Required(fields[1], root, "calls");
        if (!calls.is_array()) Fail(callsWhere, "expected an array");
        trace.calls.reserve(calls.size());
        for (std::size_t i = 0; i < calls.size(); ++i) {
            // Set before ReadCall, so that every fault inside the call is reported with its
            // number. Outside this loop the index is -1 and messages carry no call number.
            callIndex = static_cast<long long>(i);
            trace.calls.push_back(ReadCall(calls[i], Element(callsWhere, i)));
        }
        callIndex = -1;
        return trace;
    }

private:
    [[noreturn]] void Fail(const tWhere& where, const std::string& what) const {
        std::string message;
        // The prefix counts calls from 1 while the path counts from 0, so the call at index 2 is
        // "call 3" and calls[2] in the same message.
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
        // Callers pass an uninitialised array, so the slots are cleared first; a slot still null
        // afterwards means the field is absent. A field present with the value null gets a slot
        // like any other and then has to pass the type check of its reader.
        for (const json*& slot : slots) slot = nullptr;
        // Bound by reference on purpose: the slots take the address of item, and a copy would be
        // gone after each turn of the loop.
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

    // The library stores a non-negative integer as unsigned and a negative one as signed, hence
    // the two branches. The first compares only with high, which is enough while low is zero or
    // less, as it is for the callers here; a positive low would need a test there too. A number
    // written as 3.0 is a floating-point value to the library and is refused as no integer.
    long long Integer(const json& value, const tWhere& where, long long low, long long high) const {
        if (value.is_number_unsigned()) {
            const auto number = value.get<unsigned long long>();
            // Compared as unsigned, before the conversion: a value above the signed range, such as
            // 18446744073709551615, would turn negative in the cast.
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
        // A negative number passes the integer test in Integer and then fails on the lower bound,
        // so -1 is reported as out of the range 0 to 4294967295.
        return static_cast<uint32_t>(Integer(value, where, 0, std::numeric_limits<uint32_t>::max()));
    }

    bool Boolean(const json& value, const tWhere& where) const {
        if (!value.is_boolean()) Fail(where, "expected true or false");
        return value.get<bool>();
    }

    const std::string& Text(const json& value, const tWhere& where) const {
        if (!value.is_string()) Fail(where, "expected a text");
        // Returns a reference into the document, without a copy; it is valid only as long as the
        // document.
        return value.get_ref<const std::string&>();
    }

    void ReadStatusDescriptions(const json& table, const tWhere& where, tTrace& trace) const {
        if (!table.is_object()) Fail(where, "expected an object");
        for (const auto& item : table.items()) {
            // keyWhere points into this string, so it has to stay alive until both the code and
            // the text have been read.
            const std::string key = item.key();
            const tWhere keyWhere{&where, key.c_str(), 0, true};
            // Codes are not compared with each other: "5" and "+5" are different JSON keys and
            // give two entries with the code 5.
            trace.statusDescriptions.emplace_back(StatusCode(key, keyWhere), Text(item.value(), keyWhere));
        }
    }

    // Converts a key to a status code by hand, so that nothing but an optional sign and decimal
    // digits is accepted: blanks, an empty key and a lone sign all fail. "-2147483648" becomes
    // 2147483648 after the sign and is negated before the range test, so the lowest code is
    // reachable.
    int32_t StatusCode(const std::string& key, const tWhere& where) const {
        const char* what = "expected a decimal status code from -2147483648 to 2147483647 as the key";
        std::size_t i = 0;
        bool negative = false;
        if (i < key.size() && (key[i] == '-' || key[i] == '+')) negative = key[i++] == '-';
        // With at most ten digits the sum stays below 10000000000 and cannot overflow a long long.
        // Leading zeros count as digits too, so "00000000005" is refused for its eleven.
        if (i == key.size() || key.size() - i > 10) Fail(where, what);
        long long number = 0;
        for (; i < key.size(); ++i) {
            if (key[i] < '0' || key[i] > '9') Fail(where, what);
            number = number * 10 + (key[i] - '0');
        }
        if (negative) number = -number;
        // Ten digits can still exceed 32 bits: "2147483648" gets this far and is refused here.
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
        // Both records are read before the buffers, because ReadBuffer checks each buffer against
        // the record it points into.
        if (fields[1] != nullptr) call.input = ReadRecord(*fields[1], Field(where, "input"));
        if (fields[2] != nullptr) call.output = ReadRecord(*fields[2], Field(where, "output"));
        if (const json* buffers = fields[3]) {
            const tWhere buffersWhere = Field(where, "buffers");
            if (!buffers->is_array()) Fail(buffersWhere, "expected an array");
            call.buffers.reserve(buffers->size());
            for (std::size_t i = 0; i < buffers->size(); ++i) {
                // The call is passed while still being built; by now its input and output are
                // complete.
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
        // Direction 2 selects the input record and any other value the output record; the
        // direction itself is not limited to certain values.
        const std::optional<tTraceRecord>& record = inInput ? call.input : call.output;
        const char* side = inInput ? "input" : "output";
        if (!record) {
            Fail(paramWhere, std::string("the buffer is in the ") + side + " record (direction " +
                                 std::to_string(buffer.direction) + "), but the call has no " + side + " record");
        }
        // The sign is tested first, since a negative index would become a huge number in the cast.
        // With three entries, 0 to 2 pass and 3 is refused; a record without entries accepts no
        // buffer.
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
        // An absent field keeps the default that tTraceRecord gives it, so each assignment below
        // depends on its slot being filled.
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
        // The lowest byte goes first whatever the byte order of the machine, and only size bytes
        // are written: 258 as four bytes gives 02 01 00 00.
        for (unsigned i = 0; i < size; ++i) data += static_cast<char>((value >> (8 * i)) & 0xFF);
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Reads one parameter and turns its value, whichever of the five forms it has, into the raw
    // bytes of param.data. The slot numbers below are positions in kNames, so a change in that
    // list has to be carried through to each of them.
    tTraceParam ReadParam(const json& value, const tWhere& where) const {
        // The five value fields come first, in this order, for the "exactly one value" test.
        static constexpr std::string_view kNames[] = {"int",  "uint", "uints",      "text",   "hex",    "name",
                                                      "type", "size", "truncated", "dataFormat", "ignored"};
        const json* fields[11];
        Fields(value, where, kNames, fields);
        tTraceParam param;
        const json& name = Required(fields[5], where, "name");
        // The name field must be present but may be null, which leaves param.name at its default;
        // an empty text is assigned like any other.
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
            // A second value is refused rather than ignored: with "int" and "text" both present,
            // kind is "int" when the loop reaches index 3, and the message names the two.
            if (kind != nullptr) {
                Fail(where, std::string("more than one value (\"") + kind + "\" and \"" + kNames[i].data() + "\")");
            }
            // data() is a terminated string here because the views cover whole string literals;
            // the strcmp calls and the path in dataWhere rely on that.
            kind = kNames[i].data();
            data = fields[i];
        }
        if (kind == nullptr) Fail(where, "expected one value: \"int\", \"uint\", \"uints\", \"text\" or \"hex\"");
        const tWhere dataWhere = Field(where, kind);

        const json* size = fields[7];
        // Tested before the value is read, so a size next to another kind is reported even if that
        // value is faulty as well.
        if (size != nullptr && std::strcmp(kind, "int") != 0) {
            Fail(Field(where, "size"), "allowed only with \"int\"");
        }
        if (std::strcmp(kind, "int") == 0) {
            unsigned bytes = 4;
            if (size != nullptr) {
                const tWhere sizeWhere = Field(where, "size");
                // A size outside 32 bits gets the range message from Integer, any other unsuitable
                // one the message below. The narrowing to unsigned comes only after the value is
                // known to be 1, 2 or 4.
                const long long n = Integer(*size, sizeWhere, std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
                if (n != 1 && n != 2 && n != 4) Fail(sizeWhere, "expected 1, 2 or 4");
                bytes = static_cast<unsigned>(n);
            }
            // The conversion to unsigned keeps the two's complement bits, so -2 with size 2 gives
            // FE FF. Without a size, four bytes are written.
            AppendLittleEndian(param.data, static_cast<uint32_t>(Int32(*data, dataWhere)), bytes);
        } else if (std::strcmp(kind, "uint") == 0) {
            AppendLittleEndian(param.data, UInt32(*data, dataWhere), 4);
        } else if (std::strcmp(kind, "uints") == 0) {
            if (!data->is_array()) Fail(dataWhere, "expected an array");
            param.data.reserve(4 * data->size());
            for (std::size_t i = 0; i < data->size(); ++i) {
                // Each element takes four bytes, so [1, 256] gives 01 00 00 00 00 01 00 00, and an
                // empty array leaves the data empty.
                AppendLittleEndian(param.data, UInt32((*data)[i], Element(dataWhere, i)), 4);
            }
        } else if (std::strcmp(kind, "text") == 0) {
            // The bytes of the text are taken as the parser holds them, in UTF-8, with no
            // terminator added.
            param.data = Text(*data, dataWhere);
        } else {
            const std::string& digits = Text(*data, dataWhere);
            // Checked before the loop, which reads digits in pairs and would otherwise look past
            // the last one.
            if (digits.size() % 2 != 0) Fail(dataWhere, "expected an even number of hexadecimal digits");
            param.data.reserve(digits.size() / 2);
            for (std::size_t i = 0; i < digits.size(); i += 2) {
                const int high = HexDigit(digits[i]);
                const int low = HexDigit(digits[i + 1]);
                if (high < 0 || low < 0) Fail(dataWhere, "expected an even number of hexadecimal digits");
                // The first digit of a pair is the high half: "0aFF" gives the bytes 0A and FF.
                // Both cases of letters are accepted, while blanks and a "0x" prefix are not.
                param.data += static_cast<char>(high * 16 + low);
            }
        }
        return param;
    }

    long long callIndex = -1;  // the call being read, for messages
};

// "line L, column C" of a byte offset (0-based) in text; columns count bytes from 1.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
    // Keeps the scan inside the text; an offset at the end of the text is allowed and names the
    // place just after the last byte.
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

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
    // The reason can span several lines, while a TraceError message has to be one.
    for (char& c : reason) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return reason;
}

json ParseJson(std::string_view text) {
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::parse_error& error) {
        // byte is the count of bytes read when the fault was seen: the fault is the last of them.
        const std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
        // parse_error derives from json::exception, so this handler must stay ahead of the general
        // one or the position would be lost.
        throw TraceError(LineAndColumn(text, offset) + ": malformed JSON: " + ParseReason(error.what()));
    } catch (const json::exception& error) {
        // A number too large for any type ("1e400000") is no parse error to the library, and has no place.
        throw TraceError("malformed JSON: " + ParseReason(error.what()));
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

tTrace ParseTrace(std::string_view text, tReadTimes* times) {
    auto start = std::chrono::steady_clock::now();
    // Kept as a local until the trace is built, since Reader works with pointers and references
    // into it.
    const json document = ParseJson(text);
    // Times are stored as each step ends, so when parsing throws, neither field is written, and
    // when the reading throws, only json is.
    if (times != nullptr) times->json = SecondsSince(start);
    start = std::chrono::steady_clock::now();
    tTrace trace = Reader().Read(document);
    if (times != nullptr) times->model = SecondsSince(start);
    return trace;
}

void ParseJsonOnly(std::string_view text) { ParseJson(text); }

std::string ReadTraceFile(const std::string& path) {
    // Binary mode keeps the bytes as they are in the file on Windows too, so the columns of
    // messages match it.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) throw TraceError("cannot open: " + std::string(std::strerror(errno)));
    std::string content;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) content.append(block, got);
    // fread returns 0 at the end of the file as well as on an error; only ferror tells them apart.
    const bool failed = std::ferror(file) != 0;
    // Saved before fclose, which may change errno.
    const int error = errno;
    std::fclose(file);
    if (failed) throw TraceError("cannot read: " + std::string(std::strerror(error)));
    return content;
}

}  // namespace kivo::viewer
