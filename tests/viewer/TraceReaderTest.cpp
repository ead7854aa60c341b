// The trace reader: what each field of a trace becomes in the model, and the message for each fault.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/input/TraceReader.h"

using kivo::viewer::ParseTrace;
using kivo::viewer::TraceError;
using kivo::viewer::tTrace;

namespace {

// The message of the TraceError that text raises, or "" when it reads without one.
std::string FaultOf(const std::string& text) {
    try {
        ParseTrace(text);
    } catch (const TraceError& error) {
        return error.what();
    }
    return "";
}

// A trace of one call whose input record holds the single entry param (a JSON object's text).
std::string WithInputParam(const std::string& param) {
    return R"({"calls":[{"name":"f","input":{"params":[)" + param + "]}}]}";
}

}  // namespace

TEST(TraceReader, FieldFaultsNameTheCallAndThePath) {
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {R"([])", "the trace: expected an object"},
        {R"({})", "calls: required field is missing"},
        {R"({"calls":{}})", "calls: expected an array"},
        {R"({"calls":[],"call":[]})", "call: unknown field"},
        {R"({"calls":[7]})", "call 1: calls[0]: expected an object"},
        {R"({"calls":[{"name":"a"},{"input":{}}]})", "call 2: calls[1].name: required field is missing"},
        {R"({"calls":[{"name":1}]})", "call 1: calls[0].name: expected a text"},
        {R"({"calls":[{"name":"a"},{"name":"b","input":{"params":[{"name":"x","type":1,"uint":1},{"name":"y","type":"23","int":1}]}}]})",
         "call 2: calls[1].input.params[1].type: expected an integer"},
        {R"({"calls":[{"name":"a","output":{"errorstatus":true}}]})", "call 1: calls[0].output.errorstatus: unknown field"},
        {R"({"calls":[{"name":"a","output":{"errorStatus":1}}]})",
         "call 1: calls[0].output.errorStatus: expected true or false"},
        {R"({"calls":[{"name":"a","output":{"returnIndex":1.0}}]})",
         "call 1: calls[0].output.returnIndex: expected an integer"},
        {R"({"calls":[{"name":"a","input":{"category":2147483648}}]})",
         "call 1: calls[0].input.category: expected an integer from -2147483648 to 2147483647"},
        {R"({"calls":[{"name":"a","input":{"interfaceName":null}}]})",
         "call 1: calls[0].input.interfaceName: expected a text"},
        {R"({"calls":[{"name":"a","input":{"params":{}}}]})", "call 1: calls[0].input.params: expected an array"},
        {R"({"calls":[{"name":"a","buffers":{}}]})", "call 1: calls[0].buffers: expected an array"},
        {R"({"statusDescriptions":{"-200x":"bad"},"calls":[]})",
         "statusDescriptions.\"-200x\": expected a decimal status code from -2147483648 to 2147483647 as the key"},
        {R"({"statusDescriptions":{"2147483648":"big"},"calls":[]})",
         "statusDescriptions.\"2147483648\": expected a decimal status code from -2147483648 to 2147483647 as the key"},
        {R"({"statusDescriptions":{"-1":5},"calls":[]})", "statusDescriptions.\"-1\": expected a text"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

TEST(TraceReader, ParamFaultsNameTheField) {
    struct tCase {
        const char* param;
        const char* message;
    } cases[] = {
        {R"({"type":23,"int":1})", "call 1: calls[0].input.params[0].name: required field is missing"},
        {R"({"name":5,"type":23,"int":1})", "call 1: calls[0].input.params[0].name: expected a text or null"},
        {R"({"name":"a","int":1})", "call 1: calls[0].input.params[0].type: required field is missing"},
        {R"({"name":"a","type":23})",
         "call 1: calls[0].input.params[0]: expected one value: \"int\", \"uint\", \"uints\", \"text\" or \"hex\""},
        {R"({"name":"a","type":23,"int":1,"text":"x"})",
         "call 1: calls[0].input.params[0]: more than one value (\"int\" and \"text\")"},
        {R"({"name":"a","type":23,"int":-2147483649})",
         "call 1: calls[0].input.params[0].int: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"a","type":23,"int":1,"size":3})", "call 1: calls[0].input.params[0].size: expected 1, 2 or 4"},
        {R"({"name":"a","type":23,"uint":1,"size":2})",
         "call 1: calls[0].input.params[0].size: allowed only with \"int\""},
        {R"({"name":"a","type":101,"uint":-1})",
         "call 1: calls[0].input.params[0].uint: expected an integer from 0 to 4294967295"},
        {R"({"name":"a","type":101,"uint":4294967296})",
         "call 1: calls[0].input.params[0].uint: expected an integer from 0 to 4294967295"},
        {R"({"name":"a","type":102,"uints":[1,"2"]})", "call 1: calls[0].input.params[0].uints[1]: expected an integer"},
        {R"({"name":"a","type":102,"uints":5})", "call 1: calls[0].input.params[0].uints: expected an array"},
        {R"({"name":"a","type":41,"text":5})", "call 1: calls[0].input.params[0].text: expected a text"},
        {R"({"name":"a","type":6,"hex":"abc"})",
         "call 1: calls[0].input.params[0].hex: expected an even number of hexadecimal digits"},
        {R"({"name":"a","type":6,"hex":"0g"})",
         "call 1: calls[0].input.params[0].hex: expected an even number of hexadecimal digits"},
        {R"({"name":"a","type":6,"hex":"00","truncated":"no"})",
         "call 1: calls[0].input.params[0].truncated: expected true or false"},
        {R"({"name":"a","type":6,"hex":"00","Ignored":true})", "call 1: calls[0].input.params[0].Ignored: unknown field"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(FaultOf(WithInputParam(c.param)), c.message);
    }
}

TEST(TraceReader, BufferMustPointIntoItsRecord) {
    const std::string input = R"("input":{"params":[{"name":"a","type":6,"hex":"00"},{"name":"b","type":23,"int":1}]})";
    const std::string output = R"("output":{"params":[{"name":"c","type":6,"hex":"00"}]})";
    struct tCase {
        std::string call;
        const char* message;  // "" when the buffer is in its record
    } cases[] = {
        {input + R"(,"buffers":[{"name":"a","direction":2,"param":1}])", ""},
        {input + R"(,"buffers":[{"name":"a","direction":2,"param":2}])",
         "call 1: calls[0].buffers[0].param: entry 2 is outside the input record (2 entries)"},
        {input + R"(,"buffers":[{"name":"a","direction":2,"param":-1}])",
         "call 1: calls[0].buffers[0].param: entry -1 is outside the input record (2 entries)"},
        // Every direction other than 2 names the output record.
        {input + "," + output + R"(,"buffers":[{"name":"c","direction":0,"param":0},{"name":"c","direction":2,"param":1}])",
         ""},
        {input + "," + output + R"(,"buffers":[{"name":"c","direction":1,"param":1}])",
         "call 1: calls[0].buffers[0].param: entry 1 is outside the output record (1 entries)"},
        {input + R"(,"buffers":[{"name":"a","direction":1,"param":0}])",
         "call 1: calls[0].buffers[0].param: the buffer is in the output record (direction 1), but the call has no "
         "output record"},
        {input + R"(,"buffers":[{"name":"a","param":0}])", "call 1: calls[0].buffers[0].direction: required field is missing"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(FaultOf(R"({"calls":[{"name":"f",)" + c.call + "}]}"), c.message);
    }
}

TEST(TraceReader, MalformedJsonGivesLineAndColumn) {
    struct tCase {
        const char* text;
        const char* start;  // what the message begins with
    } cases[] = {
        {"{\n  \"calls\": [,]\n}", "line 2, column 13: malformed JSON: "},
        {"", "line 1, column 1: malformed JSON: "},
        {"{\"calls\": []}\n\n  x", "line 3, column 3: malformed JSON: "},
        {"{\"calls\": [{\"name\": \"\xff\"}]}", "line 1, column 22: malformed JSON: "},
        // Inside a call that begins on a later line, and behind one.
        {"{\n\"calls\": [\n  {\"name\": \"a\"},\n  {\"name\": \"b\",\n   \"input\": tru}\n]}", "line 5, column 16: malformed JSON: "},
        {"{\"calls\": [{\"name\": \"a\"} {\"name\": \"b\"}]}", "line 1, column 26: malformed JSON: "},
        {"{\"calls\": [{\"name\": \"a\"}", "line 1, column 25: malformed JSON: "},
        {"{\"calls\": [{\"name\": [}]}", "line 1, column 22: malformed JSON: "},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string fault = FaultOf(c.text);
        EXPECT_EQ(fault.substr(0, std::string(c.start).size()), c.start) << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << "one line";
    }
}

TEST(TraceReader, ValuesBecomeTheRecordsBytes) {
    struct tCase {
        const char* param;
        std::string bytes;
    } cases[] = {
        {R"({"name":"a","type":23,"int":-2})", std::string("\xFE\xFF\xFF\xFF", 4)},
        {R"({"name":"a","type":21,"int":-2,"size":1})", std::string("\xFE", 1)},
        {R"({"name":"a","type":21,"int":258,"size":2})", std::string("\x02\x01", 2)},
        {R"({"name":"a","type":101,"uint":1582633524})", std::string("\x34\x12\x55\x5E", 4)},
        {R"({"name":"a","type":102,"uints":[1,4294967295]})", std::string("\x01\x00\x00\x00\xFF\xFF\xFF\xFF", 8)},
        {R"({"name":"a","type":102,"uints":[]})", std::string()},
        {R"({"name":"a","type":41,"text":"d\u00e9bit"})", std::string("d\xC3\xA9" "bit", 6)},
        {R"({"name":"a","type":6,"hex":"00fFa0"})", std::string("\x00\xFF\xA0", 3)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.param);
        const tTrace trace = ParseTrace(WithInputParam(c.param));
        ASSERT_EQ(trace.calls.size(), 1u);
        ASSERT_TRUE(trace.calls[0].input.has_value());
        ASSERT_EQ(trace.calls[0].input->params.size(), 1u);
        EXPECT_EQ(trace.calls[0].input->params[0].data, c.bytes);
    }
}

TEST(TraceReader, AbsentFieldsTakeTheirDefaults) {
    const tTrace trace = ParseTrace(
        R"({"calls":[{"name":"f","output":{"params":[{"name":null,"type":23,"int":0}]}}]})");
    ASSERT_EQ(trace.calls.size(), 1u);
    const auto& call = trace.calls[0];
    EXPECT_FALSE(call.input.has_value()) << "no input field, no input record";
    EXPECT_TRUE(call.buffers.empty());
    ASSERT_TRUE(call.output.has_value());
    EXPECT_EQ(call.output->category, 0);
    EXPECT_EQ(call.output->interfaceKind, 0);
    EXPECT_EQ(call.output->interfaceName, "");
    EXPECT_EQ(call.output->returnIndex, -1);
    EXPECT_FALSE(call.output->errorStatus);
    ASSERT_EQ(call.output->params.size(), 1u);
    EXPECT_FALSE(call.output->params[0].name.has_value()) << "null name";
    EXPECT_FALSE(call.output->params[0].truncated);
    EXPECT_EQ(call.output->params[0].dataFormat, 0);
    EXPECT_FALSE(call.output->params[0].ignored);
    EXPECT_TRUE(trace.statusDescriptions.empty());
}

TEST(TraceReader, RecordAndStatusFieldsAreKept) {
    const tTrace trace = ParseTrace(R"({"statusDescriptions":{"-1017":"Not allowed.","+12":"Twelve"},
        "calls":[{"name":"f","input":{"category":5,"interfaceKind":1,"interfaceName":"VX","returnIndex":2,
        "errorStatus":true,"params":[{"name":"p","type":41,"text":"ab","truncated":true,"dataFormat":3,
        "ignored":true}]},"buffers":[{"name":"p","direction":2,"param":0}]}]})");
    ASSERT_EQ(trace.statusDescriptions.size(), 2u);
    // The reader keeps the file's order of keys as the JSON library gives it: sorted.
    EXPECT_EQ(trace.statusDescriptions[0].first, 12);
    EXPECT_EQ(trace.statusDescriptions[0].second, "Twelve");
    EXPECT_EQ(trace.statusDescriptions[1].first, -1017);
    EXPECT_EQ(trace.statusDescriptions[1].second, "Not allowed.");
    const auto& input = *trace.calls[0].input;
    EXPECT_EQ(input.category, 5);
    EXPECT_EQ(input.interfaceKind, 1);
    EXPECT_EQ(input.interfaceName, "VX");
    EXPECT_EQ(input.returnIndex, 2);
    EXPECT_TRUE(input.errorStatus);
    EXPECT_EQ(*input.params[0].name, "p");
    EXPECT_EQ(input.params[0].type, 41);
    EXPECT_TRUE(input.params[0].truncated);
    EXPECT_EQ(input.params[0].dataFormat, 3);
    EXPECT_TRUE(input.params[0].ignored);
    ASSERT_EQ(trace.calls[0].buffers.size(), 1u);
    EXPECT_EQ(trace.calls[0].buffers[0].name, "p");
    EXPECT_EQ(trace.calls[0].buffers[0].direction, 2);
    EXPECT_EQ(trace.calls[0].buffers[0].param, 0);
}

// The library's "last read" text begins at the last string or number before the fault, which may lie in the
// call before: the message is the one a parse of the whole file gives.
TEST(TraceReader, MalformedJsonShowsTheTextReadBeforeTheFault) {
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {"{\"calls\":[{\"name\":\"a\",\"input\":{\"errorStatus\":true}},\n x]}",
         "line 2, column 2: malformed JSON: syntax error while parsing value - invalid literal; last read: "
         "'\"errorStatus\":true}},<U+000A> x'"},
        {"{\"calls\":[{\"name\":\"a\",\"output\":{\"returnIndex\":7}},\n {\n  x}]}",
         "line 3, column 3: malformed JSON: syntax error while parsing object key - invalid literal; last read: "
         "'7}},<U+000A> {<U+000A>  x'; expected string literal"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// A number too large for any type has its place like every other fault: its first character.
TEST(TraceReader, NumberOutsideEveryTypeGivesLineAndColumn) {
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"calls":[{"name":"a","input":{"category":1e400}}]})",
         "line 1, column 43: malformed JSON: number overflow parsing '1e400'"},
        {"{\"statusDescriptions\":{\"1\":\n -1e400},\"calls\":[]}",
         "line 2, column 2: malformed JSON: number overflow parsing '-1e400'"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// The calls are used as they are read: what they depend on must come first, and only once.
TEST(TraceReader, TopLevelOrderFaults) {
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"calls":[],"statusDescriptions":{}})", "statusDescriptions: expected before \"calls\""},
        {R"({"calls":[],"calls":[]})", "calls: given twice"},
        // A document that is no object still has its syntax faults found first.
        {R"([{"name":"a"},)", "line 1, column 15: malformed JSON: syntax error while parsing value - unexpected end of "
                             "input; expected '[', '{', or a literal"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// Each call is handed on as soon as its closing brace has been read, before the reader asks for more of
// the trace, and a call may arrive in any number of pieces.
TEST(TraceReader, EachCallIsHandedOnBeforeTheRestIsRead) {
    const std::vector<std::string> pieces = {
        R"({"statusDescriptions":{"-1001":"Rack is down."},"calls":[{"na)",
        R"(me":"acqOpenSession","input":{"params":[{"name":"t\"}","type":41,"text":"{["}]}})",
        R"(,{"name":"acqCloseSession"})",
        "]}\n",
    };
    std::size_t next = 0;
    std::vector<std::size_t> callsBeforePiece;
    std::vector<std::string> names;
    std::size_t tables = 0;
    const kivo::viewer::tTraceInput input = [&](char* buffer, std::size_t size) -> std::size_t {
        callsBeforePiece.push_back(names.size());
        if (next == pieces.size()) return 0;
        const std::string& piece = pieces[next++];
        EXPECT_LE(piece.size(), size);
        piece.copy(buffer, piece.size());
        return piece.size();
    };
    kivo::viewer::tTraceHandler handler;
    handler.statusDescriptions = [&](kivo::viewer::tStatusTable&& table) {
        ++tables;
        EXPECT_EQ(names.size(), 0u) << "the table comes before the calls";
        EXPECT_EQ(table.size(), 1u);
        if (!table.empty()) {
            EXPECT_EQ(table[0].first, -1001);
        }
        return true;
    };
    handler.call = [&](kivo::viewer::tCallText&& text) {
        names.push_back(kivo::viewer::DecodeCall(text).name);
        EXPECT_EQ(text.index + 1, names.size());
        return true;
    };
    kivo::viewer::ReadTrace(input, handler);
    EXPECT_EQ(tables, 1u);
    EXPECT_EQ(names, (std::vector<std::string>{"acqOpenSession", "acqCloseSession"}));
    // Asked for pieces 2, 3, 4 and the end: call 1 was out before piece 3, call 2 before piece 4.
    EXPECT_EQ(callsBeforePiece, (std::vector<std::size_t>{0, 0, 1, 2, 2}));
}

// The session stops the reading by a false from a handler or a stopped input: the reader then returns at once,
// with no fault, though the trace would have one further on, and hands on nothing more.
TEST(TraceReaderStreaming, StopsWithoutAFault) {
    const std::string trace = "{\"statusDescriptions\":{\"-1\":\"x\"},\"calls\":[{\"name\":\"acqOpenSession\"},\n"
                              "{\"name\":\"acqReadBytes\"},\n{\"name\":\"acqCloseSession\"} oops";
    struct tCase {
        const char* what;
        bool tableStops;
        std::size_t callsBeforeStop;  // the handler's false after this many calls (0: never)
        std::size_t piecesBeforeStop;  // the input stops after this many pieces (0: never)
        std::size_t callsHandedOn;
    };
    const tCase cases[] = {
        {"the table's handler", true, 0, 0, 0},
        {"the first call's handler", false, 1, 0, 1},
        {"the second call's handler", false, 2, 0, 2},
        {"the input, inside the second call", false, 0, 3, 1},
    };
    for (const tCase& test : cases) {
        SCOPED_TRACE(test.what);
        std::size_t at = 0;
        std::size_t pieces = 0;
        const kivo::viewer::tTraceInput input = [&](char* buffer, std::size_t size) -> std::size_t {
            if (test.piecesBeforeStop != 0 && pieces == test.piecesBeforeStop) return kivo::viewer::kInputStopped;
            ++pieces;
            // Thirty bytes at a time: the second call begins in the third piece.
            const std::size_t n = std::min<std::size_t>({size, 30, trace.size() - at});
            trace.copy(buffer, n, at);
            at += n;
            return n;
        };
        std::size_t calls = 0;
        kivo::viewer::tTraceHandler handler;
        handler.statusDescriptions = [&](kivo::viewer::tStatusTable&&) { return !test.tableStops; };
        handler.call = [&](kivo::viewer::tCallText&&) { return ++calls != test.callsBeforeStop; };
        EXPECT_NO_THROW(kivo::viewer::ReadTrace(input, handler));
        EXPECT_EQ(calls, test.callsHandedOn);
    }
}
