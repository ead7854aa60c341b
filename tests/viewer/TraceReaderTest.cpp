// The trace reader: what each field of a trace becomes in the model, and the message for each fault.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DescribedCall.h"

#include "viewer/input/CallDecoder.h"
#include "viewer/input/QuickDecoder.h"
#include "viewer/input/TraceReader.h"

using kivo::viewer::ParseTrace;
using kivo::viewer::TraceError;
using kivo::viewer::tTrace;

namespace {

// The message of the TraceError that text raises, or "" when it reads without one.
std::string FaultOf(const std::string& text) {
    // The parsed trace is dropped, since just the message matters here. A TraceError is the one
    // exception turned into text; an exception of another type leaves the helper and fails the
    // test that called it.
    try {
        ParseTrace(text);
    } catch (const TraceError& error) {
        return error.what();
    }
    // The empty string marks a clean read, so a table below can hold faulty and valid traces side
    // by side: a case whose message is "" asserts that the text parses.
    return "";
}

// A trace of one call whose input record holds the single entry param (a JSON object's text).
std::string WithInputParam(const std::string& param) {
    // The entry is spliced in as raw text, so it has to be one whole JSON object. It lands as the
    // first entry of the first call, which is why the messages expected for it start with "call 1:
    // calls[0].input.params[0]".
    return R"({"calls":[{"name":"f","input":{"params":[)" + param + "]}}]}";
}

}  // namespace

// A message counts calls from 1 but its path counts from 0: in [{"name":"a"},{"input":{}}] the
// second call lacks its name, which reads "call 2: calls[1].name". Faults outside the calls carry
// no call number. A quoted key in a path is a status code as the trace spells it, while the status
// after it is the parsed number, so "-0012" and "-12" collide as status -12.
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
        // A key given twice, in any object of the trace: no value silently wins.
        {R"({"calls":[{"name":"a","name":"b"}]})", "call 1: calls[0].name: given twice"},
        {R"({"calls":[{"name":"a","output":{"category":1,"category":2}}]})",
         "call 1: calls[0].output.category: given twice"},
        {R"({"calls":[{"name":"a","buffers":[{"name":"b","name":"b","direction":2,"param":0}]}]})",
         "call 1: calls[0].buffers[0].name: given twice"},
        {R"({"statusDescriptions":{"1":"a"},"statusDescriptions":{"2":"b"},"calls":[]})",
         "statusDescriptions: given twice"},
        {R"({"statusDescriptions":{"7":"a","7":"b"},"calls":[]})", "statusDescriptions.\"7\": status 7 is given twice"},
        {R"({"statusDescriptions":{"0":"a","-0":"b"},"calls":[]})", "statusDescriptions.\"-0\": status 0 is given twice"},
        {R"({"statusDescriptions":{"+0":"a","1":"b","0":"c"},"calls":[]})",
         "statusDescriptions.\"0\": status 0 is given twice"},
        {R"({"statusDescriptions":{"-0012":"a","-12":"b"},"calls":[]})",
         "statusDescriptions.\"-12\": status -12 is given twice"},
        // The status page reads the return value from the entry that returnIndex names.
        {R"({"calls":[{"name":"a","output":{"returnIndex":1,"params":[{"name":"r","type":23,"int":0}]}}]})",
         "call 1: calls[0].output.returnIndex: entry 1 is outside the output record (1 entries)"},
        {R"({"calls":[{"name":"a","output":{"returnIndex":0}}]})",
         "call 1: calls[0].output.returnIndex: entry 0 is outside the output record (0 entries)"},
        {R"({"calls":[{"name":"a","output":{"returnIndex":-2,"params":[{"name":"r","type":23,"int":0}]}}]})",
         "call 1: calls[0].output.returnIndex: entry -2 is outside the output record (1 entries)"},
        {R"({"calls":[{"name":"a","input":{"returnIndex":0}}]})",
         "call 1: calls[0].input.returnIndex: entry 0 is outside the input record (0 entries)"},
        {R"({"calls":[{"name":"a","output":{"returnIndex":0,"params":[{"name":"r","type":23,"int":0}]}},)"
         R"({"name":"b","output":{"returnIndex":-1}}]})",
         ""},
        // Bytes that no JSON value may hold, a field name written with escapes, a name shown one line long.
        {"{\"calls\":[{\"name\":\"a\",\"ab\\ncd\":1}]}", "call 1: calls[0].ab\\ncd: unknown field"},
        {R"({"\u0063alls":[{"name":"a"}]})", ""},
        {"\xEF\xBB\xBF{\"calls\":[]}", ""},
    };
    // All the cases share one expectation, so without the trace a failure would not tell which
    // text it belongs to.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        // FaultOf returns a std::string, so this compares the characters and not two pointers.
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// The range of an "int" follows from its "size": 1 gives -128 to 127, 2 gives -32768 to 32767, and
// 4 or no size gives the range of 32 bits. So 128 is a fault with size 1, while -2147483649 is one
// without any size. An entry holds exactly one value field, and "size" goes with "int" alone. Type
// 103 also fixes the form of the value: "uints" with two elements, whatever else would have
// parsed.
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
        {R"({"name":"a","type":23,"int":1,"int":2})", "call 1: calls[0].input.params[0].int: given twice"},
        // An int holds what fits its size, as a signed number.
        {R"({"name":"a","type":21,"int":300,"size":1})",
         "call 1: calls[0].input.params[0].int: expected an integer from -128 to 127"},
        {R"({"name":"a","type":21,"int":128,"size":1})",
         "call 1: calls[0].input.params[0].int: expected an integer from -128 to 127"},
        {R"({"name":"a","type":21,"int":-129,"size":1})",
         "call 1: calls[0].input.params[0].int: expected an integer from -128 to 127"},
        {R"({"name":"a","type":21,"int":32768,"size":2})",
         "call 1: calls[0].input.params[0].int: expected an integer from -32768 to 32767"},
        {R"({"name":"a","type":23,"int":2147483648,"size":4})",
         "call 1: calls[0].input.params[0].int: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"a","type":23,"int":18446744073709551615})",
         "call 1: calls[0].input.params[0].int: expected an integer from -2147483648 to 2147483647"},
        {R"({"name":"a","type":23,"int":1e2})", "call 1: calls[0].input.params[0].int: expected an integer"},
        // An attribute ID and value pair is two numbers.
        {R"({"name":"a","type":103,"uints":[16898]})",
         "call 1: calls[0].input.params[0].uints: type 103 takes \"uints\" with two elements"},
        {R"({"name":"a","type":103,"uints":[16898,1,2]})",
         "call 1: calls[0].input.params[0].uints: type 103 takes \"uints\" with two elements"},
        {R"({"name":"a","type":103,"uint":16898})",
         "call 1: calls[0].input.params[0].uint: type 103 takes \"uints\" with two elements"},
        {R"({"name":"a","type":103,"hex":"0242000001000000"})",
         "call 1: calls[0].input.params[0].hex: type 103 takes \"uints\" with two elements"},
        {R"({"name":"a","type":103,"uints":[16898,1]})", ""},
    };
    // The entry is put in the same surroundings for each case, so the messages differ just in the
    // part after params[0] and in the fault itself.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.param);
        EXPECT_EQ(FaultOf(WithInputParam(c.param)), c.message);
    }
}

// The direction picks the record and the index is then checked against the length of that record,
// counted from 0. With two input entries and direction 2, index 1 is the last valid one, while 2
// and -1 are faults. A call without the record that the direction names gets a message of its own,
// instead of an index outside zero entries.
TEST(TraceReader, BufferMustPointIntoItsRecord) {
    // The two records differ in length on purpose for the lookup: index 1 exists in the input and
    // not in the output. The same index thus passes or fails by the record that was consulted,
    // which shows that the right one was.
    const std::string input = R"("input":{"params":[{"name":"a","type":6,"hex":"00"},{"name":"b","type":23,"int":1}]})";
    const std::string output = R"("output":{"params":[{"name":"c","type":6,"hex":"00"}]})";
    struct tCase {
        // The text is put together from pieces at run time, so the case has to own it; a const
        // char* would point into a temporary that is gone after the initialisation.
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
        // The fragment follows "name":"f" and its comma, so each case has to begin with a field
        // and not with a comma. The name is there so that the required field cannot be the fault
        // reported first.
        EXPECT_EQ(FaultOf(R"({"calls":[{"name":"f",)" + c.call + "}]}"), c.message);
    }
}

// Every fault of the syntax gives its place and the text before it, up to the faulty byte: a short piece
// of the file as it is (no stand-in for a call read before), with control bytes written as escapes.
TEST(TraceReader, SyntaxFaultsGiveThePlaceAndTheTextBefore) {
    struct tCase {
        // A std::string with an explicit length can carry a NUL byte, which a plain literal would
        // end at. The length 14 below is twelve bytes of JSON, the NUL and the x, so the NUL is
        // the byte at column 13. The length 27 likewise puts a NUL at column 24, after 23 bytes.
        std::string text;
        const char* message;
    } cases[] = {
        {"{\n  \"calls\": [,]\n}", "line 2, column 13: malformed JSON: expected a value, near '{\\n  \"calls\": [,'"},
        {"", "line 1, column 1: malformed JSON: the trace is cut short, near ''"},
        {"{\"calls\": []}\n\n  x",
         "line 3, column 3: malformed JSON: expected nothing after the end of the trace, near '{\"calls\": []}\\n\\n  x'"},
        {std::string("{\"calls\":[]}\0x", 14),
         "line 1, column 13: malformed JSON: expected nothing after the end of the trace, near '{\"calls\":[]}\\x00'"},
        {"{\"calls\": [{\"name\": \"\xff\"}]}",
         "line 1, column 22: malformed JSON: a text that is not UTF-8, near '{\"name\": \"\\xFF'"},
        {"{\"calls\": [{\"name\": \"a\tb\"}]}",
         "line 1, column 23: malformed JSON: a control character in a text (write it as an escape such as \\n), near "
         "'{\"name\": \"a\\t'"},
        // Inside a call that begins on a later line, and behind one.
        {"{\n\"calls\": [\n  {\"name\": \"a\"},\n  {\"name\": \"b\",\n   \"input\": tru}\n]}",
         "line 5, column 16: malformed JSON: expected a value, near '{\"name\": \"b\",\\n   \"input\": tru}'"},
        {"{\"calls\": [{\"name\": \"a\"} {\"name\": \"b\"}]}",
         "line 1, column 26: malformed JSON: expected ',' or ']' after an element, near '{\"calls\": [{\"name\": \"a\"} {'"},
        {"{\"calls\": [{\"name\": \"a\"}",
         "line 1, column 25: malformed JSON: the trace is cut short, near '{\"calls\": [{\"name\": \"a\"}'"},
        {"{\"calls\": [{\"name\": \"a", "line 1, column 23: malformed JSON: the trace is cut short, near '{\"name\": \"a'"},
        // The trace ends inside a character of four bytes, or after a backslash; a NUL byte after a value.
        {"{\"calls\": [{\"name\": \"a\xF0", "line 1, column 23: malformed JSON: a text that is not UTF-8, near '{\"name\": \"a\\xF0'"},
        {"{\"calls\": [{\"name\": \"a\\",
         "line 1, column 23: malformed JSON: expected an escape: \\\", \\\\, \\/, \\b, \\f, \\n, \\r, \\t or \\u, near "
         "'{\"name\": \"a\\'"},
        {std::string("{\"calls\": [{\"name\": \"a\"\0}]}", 27),
         "line 1, column 24: malformed JSON: expected ',' or '}' after a field, near '{\"name\": \"a\"\\x00'"},
        // A bracket of the wrong kind ends the call.
        {"{\"calls\": [{\"name\": [}]}", "line 1, column 22: malformed JSON: expected a value, near '{\"name\": [}'"},
        {"{\"calls\":[{\"name\":\"a\",\"input\":{\"errorStatus\":true}},\n x]}",
         "line 2, column 2: malformed JSON: expected a value, near '...\"input\":{\"errorStatus\":true}},\\n x'"},
        {"{\"calls\":[\x01]}", "line 1, column 11: malformed JSON: expected a value, near '{\"calls\":[\\x01'"},
        // JSON has no NaN, no comments and no trailing commas.
        {R"({"calls":[{"name":"a","input":{"category":NaN}}]})",
         "line 1, column 43: malformed JSON: expected a value, near '{\"name\":\"a\",\"input\":{\"category\":N'"},
        {R"({"calls":[{"name":"a","input":{"category":-Infinity}}]})",
         "line 1, column 44: malformed JSON: expected a value, near '...\"name\":\"a\",\"input\":{\"category\":-I'"},
        {R"({"calls":[{"name":"a"},]})", "line 1, column 24: malformed JSON: expected a value, near '{\"calls\":[{\"name\":\"a\"},]'"},
        {R"({"calls":[{"name":"a",}]})",
         "line 1, column 23: malformed JSON: expected a field name in double quotes, near '{\"name\":\"a\",}'"},
        {R"({"calls":[{"name":"a"/**/}]})",
         "line 1, column 22: malformed JSON: expected ',' or '}' after a field, near '{\"name\":\"a\"/'"},
        {R"({"calls":[] /* x */})", "line 1, column 13: malformed JSON: expected ',' or '}' after a field, near '{\"calls\":[] /'"},
        // The top level's own syntax.
        {R"({"calls":[], x})", "line 1, column 14: malformed JSON: expected a field name in double quotes, near '{\"calls\":[], x'"},
        {R"({"calls" []})", "line 1, column 10: malformed JSON: expected ':' after the field name, near '{\"calls\" ['"},
        {R"({"calls":[])", "line 1, column 12: malformed JSON: the trace is cut short, near '{\"calls\":[]'"},
        {R"({"cal)", "line 1, column 6: malformed JSON: the trace is cut short, near '\"cal'"},
        {R"({"statusDescriptions":{"1":"a"} "calls":[]})",
         "line 1, column 33: malformed JSON: expected ',' or '}' after a field, near '{\"statusDescriptions\":{\"1\":\"a\"} \"'"},
        {"\xEF\xBB{\"calls\":[]}", "line 1, column 3: malformed JSON: expected a value, near '\\xEF\\xBB{'"},
        {"\xBB{\"calls\":[]}", "line 1, column 1: malformed JSON: expected a value, near '\\xBB'"},
        {R"(  {"calls":[]}x)", "line 1, column 15: malformed JSON: expected nothing after the end of the trace, near '  {\"calls\":[]}x'"},
        // A number too large for any type: its first character.
        {R"({"calls":[{"name":"a","input":{"category":1e400}}]})",
         "line 1, column 43: malformed JSON: a number too large for any type, near '{\"name\":\"a\",\"input\":{\"category\":1'"},
        {"{\"statusDescriptions\":{\"1\":\n -1e400},\"calls\":[]}",
         "line 2, column 2: malformed JSON: a number too large for any type, near '{\"1\":\\n -'"},
        {R"({"calls":[{"name":"a\u00"}]})",
         "line 1, column 21: malformed JSON: expected four hexadecimal digits after \\u, near '{\"name\":\"a\\'"},
        {R"({"calls":[{"name":"a\ud800"}]})",
         "line 1, column 21: malformed JSON: a \\u escape of half a surrogate pair, near '{\"name\":\"a\\'"},
    };
    // The message is compared as a whole, so the place, the wording and the excerpt are fixed
    // together; a change to any of them shows up here.
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        // A syntax fault has the line and column in front, where a fault of a field has the call
        // and the path. None of these messages starts with a call number, even when the fault lies
        // inside a call.
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// However many blanks come before a fault, the message quotes a short piece of them, each control byte as
// an escape, and stays one line.
TEST(TraceReader, MessageQuotesAShortPieceOfTheText) {
    // The shift 10 << 20 is 10,485,760 blanks. With the ten bytes of {"calls":[ before them, the x
    // is at column 10,485,771. The excerpt keeps the last 32 blanks, so the length of the message
    // does not grow with the text.
    const std::string spaces = "{\"calls\":[" + std::string(10 << 20, ' ') + "x]}";
    EXPECT_EQ(FaultOf(spaces), "line 1, column 10485771: malformed JSON: expected a value, near '..." +
                                   std::string(32, ' ') + "x'");
    std::string lines = "{\"calls\":[";
    for (int i = 0; i < 100000; ++i) lines += "\r\n";
    lines += "\x7f]}";
    EXPECT_EQ(FaultOf(lines), "line 100001, column 1: malformed JSON: expected a value, near '..."
                              "\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\r\\n\\x7F'");
    // A name beyond ASCII is cut between its characters; a C1 control shows as its bytes.
    std::string acute;
    // Each character here is two bytes long, so the name takes 30 bytes and half of the positions
    // in it are inside a character.
    for (int i = 0; i < 15; ++i) acute += "\xc3\xa9";
    // Columns count bytes, not characters: 19 bytes before the name, 30 for it, two for the
    // control and three for the quote, comma and blank put the x at column 55. Going back 32 bytes
    // from there lands on the second byte of the second character. That half is dropped, so the
    // excerpt goes on with the third character, which is what substr(4) leaves.
    EXPECT_EQ(FaultOf("{\"calls\":[{\"name\":\"" + acute + "\xc2\x85\", x}]}"),
              "line 1, column 55: malformed JSON: expected a field name in double quotes, near '..." + acute.substr(4) +
                  "\\xC2\\x85\", x'");
    // At the end there is no faulty byte: the last 32 bytes, whether inside a call or between the calls.
    EXPECT_EQ(FaultOf("{\"calls\":[{\"name\":\"" + std::string(40, 'a')),
              "line 1, column 60: malformed JSON: the trace is cut short, near '..." + std::string(32, 'a') + "'");
    EXPECT_EQ(FaultOf("{\"calls\":[{\"name\":\"a\"}," + std::string(40, ' ') + "\n"),
              "line 2, column 1: malformed JSON: the trace is cut short, near '..." + std::string(31, ' ') + "\\n'");
    const std::string longName(100, 'n');
    // An unknown field's name is quoted from the trace, so its length is up to the input. It is
    // cut after 40 characters and "..." marks the cut; the rest of the message keeps its full
    // form.
    EXPECT_EQ(FaultOf("{\"calls\":[{\"name\":\"a\",\"" + longName + "\":1}]}"),
              "call 1: calls[0]." + std::string(40, 'n') + "...: unknown field");
}

// Numbers are stored with the lowest byte first and in two's complement: 258 with size 2 becomes
// 02 01, and -2 with size 1 becomes FE. Each of the "uints" takes four bytes, so [1,4294967295] is
// eight bytes and an empty list is none. A text is kept as UTF-8 without an end mark, so "débit"
// is six bytes.
TEST(TraceReader, ValuesBecomeTheRecordsBytes) {
    struct tCase {
        const char* param;
        // Most of the expected values hold zero bytes, so they are built with a length. The
        // literal for "débit" is split after \xA9 because a hexadecimal escape takes in all the
        // digits that follow, and the b of "bit" is one.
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
        {R"({"name":"a","type":21,"int":-128,"size":1})", std::string("\x80", 1)},
        {R"({"name":"a","type":21,"int":127,"size":1})", std::string("\x7F", 1)},
        {R"({"name":"a","type":21,"int":-32768,"size":2})", std::string("\x00\x80", 2)},
        {R"({"name":"a","type":103,"uints":[16898,1]})", std::string("\x02\x42\x00\x00\x01\x00\x00\x00", 8)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.param);
        const tTrace trace = ParseTrace(WithInputParam(c.param));
        // These checks have to be fatal, because the last line indexes the first call and its
        // first parameter. A failed one also ends the loop, so the cases after it do not run.
        ASSERT_EQ(trace.calls.size(), 1u);
        ASSERT_TRUE(trace.calls[0].input.has_value());
        ASSERT_EQ(trace.calls[0].input->params.size(), 1u);
        // The comparison covers the length as well as the bytes, so a value stored with the wrong
        // size fails even where its first bytes agree.
        EXPECT_EQ(trace.calls[0].input->params[0].data, c.bytes);
    }
}

TEST(TraceReader, AbsentFieldsTakeTheirDefaults) {
    // The output is given and the input is not, which sets two kinds of absence apart: a record
    // that is not in the trace stays without a value, while a record that is there fills its
    // absent fields with defaults.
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
    // The default -1 stands for no return value. It is the one index outside a record that the
    // reader accepts: the faults above reject -2, and they reject 0 for a record without entries.
    EXPECT_EQ(call.output->returnIndex, -1);
    EXPECT_FALSE(call.output->errorStatus);
    ASSERT_EQ(call.output->params.size(), 1u);
    // A null name is a valid value and reads as no name. Leaving the field out is different: it is
    // reported as a required field that is missing.
    EXPECT_FALSE(call.output->params[0].name.has_value()) << "null name";
    EXPECT_FALSE(call.output->params[0].truncated);
    EXPECT_EQ(call.output->params[0].dataFormat, 0);
    EXPECT_FALSE(call.output->params[0].ignored);
    EXPECT_TRUE(trace.statusDescriptions.empty());
}

// Each field gets a value other than its default, so a field that was read and then lost could not
// pass as one that was absent. The key "+12" shows that a sign in front is accepted and that the
// number is what is kept.
TEST(TraceReader, RecordAndStatusFieldsAreKept) {
    const tTrace trace = ParseTrace(R"({"statusDescriptions":{"-1017":"Not allowed.","+12":"Twelve"},
        "calls":[{"name":"f","input":{"category":5,"interfaceKind":1,"interfaceName":"VX","returnIndex":0,
        "errorStatus":true,"params":[{"name":"p","type":41,"text":"ab","truncated":true,"dataFormat":3,
        "ignored":true}]},"buffers":[{"name":"p","direction":2,"param":0}]}]})");
    // The table is a sequence of pairs and not a map, so the descriptions stay in the order of the
    // trace; the fatal check protects the two indexed reads below.
    ASSERT_EQ(trace.statusDescriptions.size(), 2u);
    // In the file's order.
    EXPECT_EQ(trace.statusDescriptions[0].first, -1017);
    EXPECT_EQ(trace.statusDescriptions[0].second, "Not allowed.");
    EXPECT_EQ(trace.statusDescriptions[1].first, 12);
    EXPECT_EQ(trace.statusDescriptions[1].second, "Twelve");
    const auto& input = *trace.calls[0].input;
    EXPECT_EQ(input.category, 5);
    EXPECT_EQ(input.interfaceKind, 1);
    EXPECT_EQ(input.interfaceName, "VX");
    EXPECT_EQ(input.returnIndex, 0);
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

// The calls are used as they are read: what they depend on must come first, and only once; the top
// level's fields are checked as the calls' are.
TEST(TraceReader, TopLevelFaults) {
    // Position matters even for empty values: an empty table after an empty list of calls is still
    // a fault. The kind of the outermost value is judged first, so a list that also breaks off is
    // reported as not being an object and not as cut short.
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"calls":[],"statusDescriptions":{}})", "statusDescriptions: expected before \"calls\""},
        {R"({"calls":[],"calls":[]})", "calls: given twice"},
        // A document that is no object is no trace, whatever follows.
        {R"([{"name":"a"},)", "the trace: expected an object"},
        {R"("calls")", "the trace: expected an object"},
        {R"({"calls":"x"})", "calls: expected an array"},
        {R"({"calls":null})", "calls: expected an array"},
        {R"({"statusDescriptions":[1],"calls":[]})", "statusDescriptions: expected an object"},
        {R"({"calls":[[]]})", "call 1: calls[0]: expected an object"},
        {R"({"calls":[{"name":"a"},"b"]})", "call 2: calls[1]: expected an object"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
}

// Each call is handed on as soon as its closing brace has been read, before the reader asks for more of
// the trace, and a call may arrive in any number of pieces.
TEST(TraceReader, EachCallIsHandedOnBeforeTheRestIsRead) {
    // The first piece ends in the middle of the field name "name". The second completes the call,
    // and its strings hold a quote, a brace and a bracket that must not be counted as structure.
    // The third begins with the comma, and the last one closes the list and the trace.
    const std::vector<std::string> pieces = {
        R"({"statusDescriptions":{"-1001":"Rack is down."},"calls":[{"na)",
        R"(me":"acqOpenSession","input":{"params":[{"name":"t\"}","type":41,"text":"{["}]}})",
        R"(,{"name":"acqCloseSession"})",
        "]}\n",
    };
    std::size_t next = 0;
    // One number for each request: how many calls had been handed on when the reader asked for
    // more. This is what makes the order of handing on and reading visible.
    std::vector<std::size_t> callsBeforePiece;
    std::vector<std::string> names;
    std::size_t tables = 0;
    // The input is a pull function: the reader passes a buffer and its size, and gets back the
    // number of bytes written. Zero means the end of the trace, so the function must not return it
    // while pieces are left.
    const kivo::viewer::tTraceInput input = [&](char* buffer, std::size_t size) -> std::size_t {
        callsBeforePiece.push_back(names.size());
        if (next == pieces.size()) return 0;
        const std::string& piece = pieces[next++];
        // The lambda returns a number, so a fatal assertion, which returns nothing, would not
        // compile here.
        EXPECT_LE(piece.size(), size);
        piece.copy(buffer, piece.size());
        return piece.size();
    };
    // Both callbacks return true to let the reading go on. They capture the counters by reference,
    // which holds because ReadTrace calls them before it returns and the counters outlive that
    // call.
    kivo::viewer::tTraceHandler handler;
    handler.statusDescriptions = [&](kivo::viewer::tStatusTable&& table) {
        ++tables;
        EXPECT_EQ(names.size(), 0u) << "the table comes before the calls";
        EXPECT_EQ(table.size(), 1u);
        // The check of the size above does not stop the callback, so the empty table is handled
        // here to keep the index in range.
        EXPECT_EQ(table.empty() ? 0 : table[0].first, -1001);
        return true;
    };
    handler.call = [&](kivo::viewer::tCallText&& text) {
        // Decoding is a step of its own: the handler receives the text of the call, and the fields
        // are read from it when DecodeCall is run.
        names.push_back(kivo::viewer::DecodeCall(text).name);
        // The index counts from 0 and the name has already been added, so the first call has index
        // 0 while the list has one name.
        EXPECT_EQ(text.index + 1, names.size());
        return true;
    };
    kivo::viewer::ReadTrace(input, handler);
    EXPECT_EQ(tables, 1u);
    EXPECT_EQ(names, (std::vector<std::string>{"acqOpenSession", "acqCloseSession"}));
    // Asked for pieces 2, 3, 4 and the end: call 1 was out before piece 3, call 2 before piece 4.
    EXPECT_EQ(callsBeforePiece, (std::vector<std::size_t>{0, 0, 1, 2, 2}));
}

namespace {

// What ReadTrace hands on for a trace given in pieces of at most piece bytes (0: as large as asked), each
// call as its place and its text, then the fault's message, if any.
std::vector<std::string> Pieces(const std::string& text, std::size_t piece) {
    std::vector<std::string> seen;
    // TextInput serves the text in pieces of the given size, so the same trace can be read in any
    // division without writing an input function for each test.
    const kivo::viewer::tTraceInput input = kivo::viewer::TextInput(text, piece);
    kivo::viewer::tTraceHandler handler;
    // The entries of the table, the calls and the fault all go into one list in the order in which
    // they arrive. Comparing two lists therefore compares that order too.
    handler.statusDescriptions = [&](kivo::viewer::tStatusTable&& table) {
        for (const auto& [status, description] : table) seen.push_back(std::to_string(status) + "=" + description);
        return true;
    };
    handler.call = [&](kivo::viewer::tCallText&& call) {
        seen.push_back(std::to_string(call.index) + " @" + std::to_string(call.line) + ":" +
                       std::to_string(call.column) + " " + call.json);
        return true;
    };
    // The exception ends the reading but not the list: what was handed on before the fault stays
    // in it and the message comes last. Two readings agree only if they got equally far before the
    // same fault.
    try {
        kivo::viewer::ReadTrace(input, handler);
    } catch (const TraceError& error) {
        seen.push_back(error.what());
    }
    return seen;
}

// A trace whose texts hold every byte the splitter looks for, inside strings and out, over several lines.
const std::string kKnotted =
    "{ \"statusDescriptions\" : {\"-1\":\"a \\\"}]\\\\\",\r\n  \"2\":\"[{\"},\n"
    "  \"calls\":\t[ {\"name\":\"t\\\"}\",\"input\":{\"params\":[{\"name\":\"{[\",\"type\":41,\"text\":\"]\\\\\"}]}},\n"
    "\n\n    {\"name\":\"\\\\\",\"buffers\":[]}  ,{\"name\":\"line\\nbreak\"},\n"
    "{\"name\":\"x\",\"output\":{\"params\":[{\"name\":null,\"type\":8,\"hex\":\"7B5B5D7D\"}]}}\r\n]}\n";

}  // namespace

// The splitter looks at many bytes at once: a trace read in pieces of any size, each byte of it at any
// place in a block, gives the same calls at the same places and the same faults.
TEST(TraceReader, PiecesOfAnySizeReadTheSame) {
    const std::vector<std::string> knotted = Pieces(kKnotted, 0);
    // Two descriptions and four calls, with no fault after them. The check is fatal because the
    // lines below index up to entry 5.
    ASSERT_EQ(knotted.size(), 6u);
    EXPECT_EQ(knotted[0], "-1=a \"}]\\");
    EXPECT_EQ(knotted[1], "2=[{");
    // A tab counts as one column: two blanks, eight bytes for "calls" and its colon, the tab, the
    // bracket and a blank come before the brace at column 14. The quote, braces and brackets
    // inside the strings neither end the call early nor change its text.
    EXPECT_EQ(knotted[2], "0 @3:14 {\"name\":\"t\\\"}\",\"input\":{\"params\":[{\"name\":\"{[\",\"type\":41,\"text\":\"]\\\\\"}]}}");
    EXPECT_EQ(knotted[3], "1 @6:5 {\"name\":\"\\\\\",\"buffers\":[]}");
    EXPECT_EQ(knotted[4], "2 @6:34 {\"name\":\"line\\nbreak\"}");
    // The place and the opening brace are eight characters; the rest of the call's text is left
    // out of this comparison.
    EXPECT_EQ(knotted[5].substr(0, 8), "3 @7:1 {");
    std::string acute;
    for (int i = 0; i < 20; ++i) acute += "\xc3\xa9";
    // Besides the valid trace, these cover a byte order mark in front, an excerpt that starts
    // inside a character, a fault after the last call, a trace that breaks off after its first
    // call, and long runs of blanks before, between and after. In the faulty ones the line and
    // column have to be carried from piece to piece for the messages to agree.
    const std::string traces[] = {
        kKnotted,
        "\xEF\xBB\xBF" + kKnotted,
        // The excerpt of the fault would begin inside a character.
        "{\"calls\":[{\"name\":\"" + acute + "\"} x]}",
        kKnotted.substr(0, kKnotted.size() - 4) + ",\n\n  x]}",
        kKnotted.substr(0, 150),
        std::string(5000, ' ') + "{\"calls\":[" + std::string(70000, '\n') + "{\"name\":\"a\"}\t" + std::string(9000, ' ') + "]}x",
    };
    for (const std::string& trace : traces) {
        // The reading in pieces as large as asked is the reference; the smaller sizes are compared
        // with it and not with a list written by hand.
        const std::vector<std::string> whole = Pieces(trace, 0);
        // With pieces of one byte, each escape, each character of several bytes and the byte order
        // mark is split at all its inner places. The sizes 7 and 16 move the borders differently
        // against the text, and 4096 splits just the long traces.
        for (const std::size_t piece : {1, 7, 16, 4096}) {
            SCOPED_TRACE(piece);
            EXPECT_EQ(Pieces(trace, piece), whole);
        }
    }
}

TEST(TraceReader, EveryAlignmentReadsTheSame) {
    const std::string calls = "[{\"name\":\"a\\\"]\\\\\"},{\"name\":\"{\\n[\",\"input\":{\"params\":[]}},{\"name\":\"c\"}]";
    // Forty shifts are more than 32, so each byte of the text comes to stand at each offset of a
    // block of 8, 16 or 32 bytes.
    for (std::size_t shift = 0; shift < 40; ++shift) {
        SCOPED_TRACE(shift);
        // Ten bytes, {"calls":[, come before the first call, so without a shift it is at column
        // 11. It is 17 bytes long and a comma follows, which puts the second at 29; that one has
        // 37 bytes, which puts the third at 67.
        const std::string column = std::to_string(shift + 11);
        const std::vector<std::string> seen = Pieces(std::string(shift, ' ') + "{\"calls\":" + calls + "}", 0);
        EXPECT_EQ(seen, (std::vector<std::string>{"0 @1:" + column + " {\"name\":\"a\\\"]\\\\\"}",
                                                  "1 @1:" + std::to_string(shift + 29) +
                                                      " {\"name\":\"{\\n[\",\"input\":{\"params\":[]}}",
                                                  "2 @1:" + std::to_string(shift + 67) + " {\"name\":\"c\"}"}));
        // Shifted after a newline too, with a fault at each place.
        const std::vector<std::string> fault = Pieces("\n" + std::string(shift, '\t') + "{\"calls\":[]}!", 0);
        ASSERT_EQ(fault.size(), 1u);
        EXPECT_EQ(fault[0].substr(0, fault[0].find(':')), "line 2, column " + std::to_string(shift + 13));
    }
}

// The handler and the input may each stop the reading: ReadTrace returns at once with no fault, and reads
// no more.
TEST(TraceReader, HandlerOrInputStopsTheReading) {
    // The trace ends in a fault on purpose: a reader that went on after being stopped would reach
    // "broken" and throw, and the check below would fail.
    const std::string text = R"({"statusDescriptions":{"1":"a"},"calls":[{"name":"a"},{"name":"b"},{"name":"c"}] broken)";
    // Each case stops the reading in one way. Byte counts tell where the input stops: the first
    // call takes bytes 42 to 53, so stopping after 50 bytes hands on nothing, while stopping after
    // 60 leaves the first call complete and the second one cut.
    struct tCase {
        int stopAtTable;      // the handler of the table returns false
        std::size_t stopAt;   // the handler of this call (from 1) returns false; 0: none
        std::size_t stopRead; // the input answers kInputStopped from this byte on; 0: never
        std::vector<std::string> calls;
    } cases[] = {
        {1, 0, 0, {}},
        {0, 1, 0, {"a"}},
        {0, 2, 0, {"a", "b"}},
        {0, 0, 60, {"a"}},  // inside call 2: it is not handed on
        {0, 0, 50, {}},
        {0, 0, 1, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.calls.size());
        std::size_t at = 0;
        bool readAfterStop = false;
        bool stopped = false;
        // The input gives one byte at a time whatever the buffer holds, so a stop takes effect at
        // an exact byte of the text.
        const kivo::viewer::tTraceInput input = [&](char* buffer, std::size_t) -> std::size_t {
            // The flag is set when the reader asks again after a stop, whether the stop came from
            // a handler or from the input itself. It is tested before the input's own stop is
            // noted, so the request that is answered with kInputStopped does not count.
            readAfterStop = readAfterStop || stopped;
            if (c.stopRead != 0 && at >= c.stopRead) {
                stopped = true;
                // This answer differs from 0, which is the end of the trace: an end inside a call
                // is a fault, while a stop there must stay silent.
                return kivo::viewer::kInputStopped;
            }
            if (at == text.size()) return 0;
            buffer[0] = text[at++];
            return 1;
        };
        std::vector<std::string> calls;
        kivo::viewer::tTraceHandler handler;
        handler.statusDescriptions = [&](kivo::viewer::tStatusTable&&) {
            // In the cases that do not stop at the table this leaves the flag false, and the
            // reading goes on to the calls.
            stopped = c.stopAtTable != 0;
            return !stopped;
        };
        handler.call = [&](kivo::viewer::tCallText&& call) {
            calls.push_back(kivo::viewer::DecodeCall(call).name);
            // The size is at least 1 here, so a stopAt of 0 does not match. The call at which the
            // handler stops is already in the list, which is why stopping at call 2 expects both
            // "a" and "b".
            stopped = calls.size() == c.stopAt;
            return !stopped;
        };
        EXPECT_NO_THROW(kivo::viewer::ReadTrace(input, handler));
        EXPECT_EQ(calls, c.calls);
        // This makes sure that the case ended by its stop; otherwise the check after it could pass
        // without having tested anything.
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(readAfterStop);
    }
}

// Nothing between the calls is kept: many megabytes of blanks hold no more than the reader's buffer.
TEST(TraceReader, BlanksBetweenCallsAreNotKept) {
    // The lambda reads a trace and returns what the reader reports as held, so two traces with the
    // same calls can be compared by that number alone. The handler for the status table is left
    // unset, as neither trace has a table.
    const auto held = [](const std::string& text) {
        const kivo::viewer::tTraceInput input = kivo::viewer::TextInput(text);
        std::size_t calls = 0;
        kivo::viewer::tTraceHandler handler;
        // The comma operator counts the call and then gives true as the result, which lets the
        // reading go on.
        handler.call = [&](kivo::viewer::tCallText&&) { return ++calls, true; };
        kivo::viewer::tReadStats stats;
        kivo::viewer::ReadTrace(input, handler, stats);
        EXPECT_EQ(calls, 40u);
        return stats.heldBytes;
    };
    std::string compact = "{\"calls\":[{\"name\":\"a\"}";
    std::string spaced = compact;
    for (int i = 1; i < 40; ++i) {
        compact += ",{\"name\":\"a\"}";
        // Both traces get the same 39 further calls. The blanks alternate between newlines and
        // spaces, so runs of either kind are covered, and a run of tabs follows the last call.
        // That makes 40 runs of 512 KB, or 20 MB.
        spaced += "," + std::string(512 * 1024, i % 2 ? ' ' : '\n') + "{\"name\":\"a\"}";
    }
    compact += "]}";
    spaced += std::string(512 * 1024, '\t') + "]}";
    const std::size_t flat = held(compact);
    // The bound fixes the size for the compact trace. Without it, the equality below would also
    // hold for a reader that held far too much in both.
    EXPECT_LE(flat, 80u * 1024) << "the buffer and a call";
    EXPECT_EQ(held(spaced), flat) << "20 MB of blanks";
}

// A call decoded into the one before it takes nothing of it.
TEST(TraceReader, DecodingReusesTheCallWithNothingLeft) {
    // The state and the call are shared by both decodings, since what one leaves behind for the
    // next is the subject here.
    kivo::viewer::DecodeState state;
    kivo::viewer::tTraceCall call;
    kivo::viewer::tCallText text;
    // The first call sets each field away from its default and has two parameters, an output and a
    // buffer, so anything kept by mistake would be seen after the second.
    text.json = R"({"name":"long","input":{"category":5,"interfaceName":"VX","returnIndex":1,"errorStatus":true,
        "params":[{"name":"a","type":6,"hex":"0102","truncated":true,"dataFormat":2,"ignored":true},
        {"name":"b","type":41,"text":"bbbb"}]},"output":{"params":[]},"buffers":[{"name":"a","direction":2,"param":0}]})";
    kivo::viewer::DecodeCall(text, call, state);
    ASSERT_TRUE(call.input.has_value());
    EXPECT_EQ(call.input->params.size(), 2u);
    // The second call has fewer of everything: a shorter name, one parameter instead of two, no
    // output and no buffers. Each field it leaves out has to return to its default and not keep
    // the value of the first call.
    text.json = R"({"name":"s","input":{"params":[{"name":null,"type":23,"int":1}]}})";
    kivo::viewer::DecodeCall(text, call, state);
    EXPECT_EQ(call.name, "s");
    ASSERT_TRUE(call.input.has_value());
    EXPECT_EQ(call.input->category, 0);
    EXPECT_EQ(call.input->interfaceName, "");
    EXPECT_EQ(call.input->returnIndex, -1);
    EXPECT_FALSE(call.input->errorStatus);
    ASSERT_EQ(call.input->params.size(), 1u);
    // This entry took the place of one with the name "a", the bytes 01 02 and its flags set. The
    // data must be the four bytes of the new number, and the name must be absent, not the old one.
    const kivo::viewer::tTraceParam& param = call.input->params[0];
    EXPECT_FALSE(param.name.has_value());
    EXPECT_EQ(param.data, std::string("\x01\x00\x00\x00", 4));
    EXPECT_FALSE(param.truncated);
    EXPECT_EQ(param.dataFormat, 0);
    EXPECT_FALSE(param.ignored);
    EXPECT_FALSE(call.output.has_value());
    EXPECT_TRUE(call.buffers.empty());
}

// Most calls' texts are short and ASCII, and are parsed in cheaper ways than the others: a long text, or
// one with other bytes, must read alike, faults and their places included. Blanks after a call's value make
// its text long without moving a fault.
TEST(TraceReader, ShortAndLongCallsReadAlike) {
    // 2,047 bytes: as deep as a text that short can be closed.
    const std::string nested = std::string(1019, '[') + std::string(1019, ']');
    // The list mixes faults of the syntax, faults of a field's kind and one valid call. Brackets
    // appear both as structure and inside a string, where their depth means nothing.
    const std::string calls[] = {
        R"({"name":"a","input":{"category":NaN}})",
        "{\"name\":\"\xff\"}",
        "{\"name\":\"\xC3\xA9\xC3\"}",
        "{\"name\":\"a\tb\"}",
        R"({"name":"a\u00"})",
        R"({"name":"a\ud800"})",
        R"({"name":"a",})",
        R"({"name":"a" "input":{}})",
        R"({"name" "a"})",
        R"({"name":"a","input":{"category":1e400}})",
        R"({"name":[1,2})",
        "{\"name\":" + nested + "}",
        "{\"name\":\"\xC3\xA9" + nested.substr(0, 10) + "\"}",
        "{\"name\":\"caf\xC3\xA9\",\"input\":{\"interfaceName\":\"\xE6\xB8\xAC\"}}",
    };
    // The same call is decoded as it is and with blanks after it. Both views get the same index
    // and place, so the messages can be compared in full, line and column included.
    const auto readAlike = [](const std::string& call) {
        SCOPED_TRACE(call);
        std::string shortForm, longForm;
        std::string shortName, longName;
        // The 3,000 blanks take even the shortest call past 2,048 bytes. The padded text has a
        // name of its own because the view refers to it while the call is decoded.
        const std::string padded = call + std::string(3000, ' ');
        // On a fault the name stays empty, and on success the message does. If one form were to
        // read and the other not, the comparisons below would differ.
        try {
            shortName = kivo::viewer::DecodeCall(kivo::viewer::tCallView(0, call, 3, 5)).name;
        } catch (const TraceError& error) {
            shortForm = error.what();
        }
        try {
            longName = kivo::viewer::DecodeCall(kivo::viewer::tCallView(0, padded, 3, 5)).name;
        } catch (const TraceError& error) {
            longForm = error.what();
        }
        EXPECT_EQ(shortForm, longForm);
        EXPECT_EQ(shortName, longName);
    };
    for (const std::string& call : calls) readAlike(call);
    // A control character in a text is a fault wherever it is, also where the parser scans a string 16
    // bytes at a time, and compares them with 0x19.
    for (const char control : {'\x18', '\x19', '\x1A', '\x1B', '\x1F'}) {
        // Forty positions cover two whole blocks of 16 bytes and a rest of 8, so the character is
        // tried at each place of a block and in the tail.
        for (std::size_t at = 0; at < 40; ++at) {
            std::string name(40, 'n');
            name[at] = control;
            readAlike("{\"name\":\"" + name + "\"}");
        }
    }
    // The deepest text of the short form, which ends inside its brackets.
    const std::string deepest = "{\"name\":" + std::string(2040, '[');
    // The case rests on this exact length: 8 bytes for {"name": and 2,040 brackets. The check
    // fails first if someone changes the text without the count.
    ASSERT_EQ(deepest.size(), 2048u);
    EXPECT_THROW(kivo::viewer::DecodeCall(kivo::viewer::tCallView(0, deepest, 1, 1)), TraceError);
    // Both forms of a valid call with text beyond ASCII.
    EXPECT_EQ(kivo::viewer::DecodeCall(kivo::viewer::tCallView(0, "{\"name\":\"caf\xC3\xA9\"}", 1, 1)).name,
              "caf\xC3\xA9");
}

namespace {

// What decoding a call's text gives, by the decoder or by its checks alone: the call described, or the
// fault's message.
std::string DecodedInto(const std::string& text, kivo::viewer::tTraceCall& call, kivo::viewer::DecodeState& state,
                        bool checksAlone = false) {
    try {
        const kivo::viewer::tCallView view(0, text, 3, 5);
        if (checksAlone) {
            kivo::viewer::DecodeCheckedCall(view, call, state);
        } else {
            kivo::viewer::DecodeCall(view, call, state);
        }
    } catch (const TraceError& error) {
        // The prefix keeps a message apart from the description of a call, and the test below
        // relies on it to tell faulty calls from valid ones.
        return std::string("fault: ") + error.what();
    }
    return kivo::test::Described(call);
}

}  // namespace

// A plain call is read in one pass when every field is right, and by the checks otherwise. Both read every
// call alike: the same call, or the same message. The calls go one after the other into one reused call,
// whose buffers must keep nothing of the call before.
TEST(TraceReader, QuickAndCheckedReadingsAgree) {
    // It plays the part of WithInputParam, but for the text of a call alone: DecodeCall takes a
    // single call, without the object and the list around it.
    const auto param = [](const std::string& entry) {
        return R"({"name":"a","input":{"params":[)" + entry + "]}}";
    };
    // The order of the list is part of the test, since one reused call goes through all of it.
    // Calls with less follow the one that has everything, valid calls follow faulty ones, and the
    // last is valid so that it is read into what the faults left behind.
    const std::string calls[] = {
        // Valid: every field, every kind of value, fields in other orders, empty parts.
        R"({"name":"acqRead","start":5,"duration":18446744073709551615,"thread":4294967295,"process":11,)"
        R"("input":{"category":5,"interfaceKind":1,"interfaceName":"C Interface","returnIndex":-1,)"
        R"("errorStatus":false,"params":[{"name":"session","type":1,"uint":4294967295,"truncated":true,)"
        R"("dataFormat":2,"ignored":true},)"
        R"({"name":null,"type":23,"int":-128,"size":1},{"name":"w","type":23,"int":32767,"size":2},)"
        R"({"name":"v","type":23,"int":-2147483648},{"name":"list","type":102,"uints":[0,4294967295,7]},)"
        R"({"name":"pair","type":103,"uints":[16656,2]},)"
        R"({"name":"t","type":41,"text":"a\"b\u0000c","truncated":true,"dataFormat":3,"ignored":true},)"
        R"({"name":"h","type":6,"hex":"00ffA0"}]},"output":{"category":5,"params":[)"
        R"({"name":"return","type":23,"int":0}],"returnIndex":0,"errorStatus":true},)"
        R"("buffers":[{"name":"h","direction":2,"param":7},{"name":"r","direction":1,"param":0}]})",
        // Both records again, with less in them: nothing of the call before may stay.
        R"({"name":"b","output":{"params":[{"name":"r","type":23,"int":1}]},)"
        R"("input":{"params":[{"name":"x","type":1,"uint":2}]},)"
        R"("buffers":[{"name":"x","direction":2,"param":0}]})",
        R"({"name":"b","input":{"category":1},"output":{}})",
        R"({"name":"b"})",
        R"({"buffers":[{"param":0,"direction":1,"name":"x"}],)"
        R"("output":{"params":[{"uint":1,"type":1,"name":"a"}]},"name":"c"})",
        R"({"name":"","input":{},"output":{"params":[]},"buffers":[]})",
        R"({"name":"d","start":-0,"thread":0})",
        param(R"({"name":"l","type":102,"uints":[]})"),
        R"({"na\u006de":"e"})",
        param(R"({"size":4,"int":-1,"type":23,"name":"s"})"),
        // Faulty: each field of the wrong kind, out of range, unknown, missing or twice.
        R"({"name":"a","colour":1})",
        R"({"name":"a","name":"b"})",
        R"({"input":{}})",
        R"({"name":null})",
        R"({"name":{}})",
        R"({"name":"a","start":-1})",
        R"({"name":"a","start":1.5})",
        R"({"name":"a","thread":4294967296})",
        R"({"name":"a","process":-1})",
        R"({"name":"a","input":{"category":2147483648}})",
        R"({"name":"a","input":{"interfaceKind":-2147483649}})",
        R"({"name":"a","input":{"interfaceName":1}})",
        R"({"name":"a","input":null})",
        R"({"name":"a","output":[]})",
        R"({"name":"a","input":{"errorStatus":1}})",
        R"({"name":"a","input":{"params":{}}})",
        R"({"name":"a","input":{"params":[1]}})",
        R"({"name":"a","input":{"params":[[]]}})",
        R"({"name":"a","input":{"params":[],"params":[]}})",
        param(R"({"type":1,"uint":1})"),
        param(R"({"name":"p","uint":1})"),
        param(R"({"name":"p","type":1})"),
        param(R"({"name":"p","type":1,"uint":1,"int":1})"),
        param(R"({"name":"p","type":1,"uint":1,"size":1})"),
        param(R"({"name":"p","type":23,"int":1,"size":3})"),
        param(R"({"name":"p","type":23,"int":128,"size":1})"),
        param(R"({"name":"p","type":23,"int":-32769,"size":2})"),
        param(R"({"name":"p","type":23,"int":2147483648})"),
        param(R"({"name":"p","type":23,"int":1,"size":1.0})"),
        param(R"({"name":"p","type":1,"uint":-1})"),
        param(R"({"name":"p","type":102,"uints":[4294967296]})"),
        param(R"({"name":"p","type":102,"uints":["1"]})"),
        param(R"({"name":"p","type":102,"uints":[[1]]})"),
        param(R"({"name":"p","type":103,"uints":[1,2,3]})"),
        param(R"({"name":"p","type":103,"uint":1})"),
        param(R"({"name":"p","type":6,"hex":"abc"})"),
        param(R"({"name":"p","type":6,"hex":"zz"})"),
        param(R"({"name":"p","type":41,"text":1})"),
        param(R"({"name":"p","type":41,"text":"x","truncated":1})"),
        param(R"({"name":"p","type":41,"text":"x","dataFormat":true})"),
        param(R"({"name":1,"type":41,"text":"x"})"),
        R"({"name":"a","output":{"params":[],"returnIndex":0}})",
        R"({"name":"a","output":{"params":[{"name":"r","type":23,"int":0}],"returnIndex":-2}})",
        R"({"name":"a","buffers":[{"name":"b","direction":2,"param":0}]})",
        R"({"name":"a","output":{"params":[]},"buffers":[{"name":"b","direction":1,"param":0}]})",
        R"({"name":"a","output":{"params":[{"name":"r","type":23,"int":0}]},)"
        R"("buffers":[{"name":"b","direction":1,"param":-1}]})",
        R"({"name":"a","buffers":[{"name":"b","param":0}]})",
        R"({"name":"a","buffers":{}})",
        R"({"name":"a","buffers":[1]})",
        R"([1])",
        R"("a")",
        R"({"name":"a"} 1)",
        R"({"name":"a",})",
        // The JSON around the fields: blanks, escapes, numbers' forms, words, bytes beyond ASCII.
        "{ \"name\" : \"g\" ,\n\t\"input\" : { } ,\r\n \"start\" : 7 }",
        R"({"name":"a\"b","input":{"interfaceName":"x\\y\u0041"}})",
        "{\"name\":\"caf\xC3\xA9\"}",
        "{\"name\":\"del\x7F\"}",
        "{\"name\":\"a\tb\"}",
        "{\"name\":\"a\x1F" "b\"}",
        R"({"name":"a","start":01})",
        R"({"name":"a","start":1e3})",
        R"({"name":"a","start":18446744073709551616})",
        R"({"name":"a","start":18446744073709551615})",
        R"({"name":"a","start":9999999999999999999})",
        R"({"name":"a","start":99999999999999999999})",
        R"({"name":"a","start":000})",
        R"({"name":"a","input":{"category":-9223372036854775808}})",
        R"({"name":"a","input":{"category":-9223372036854775809}})",
        R"({"name":"a","input":{"category":-0}})",
        R"({"name":"a","input":{"errorStatus":tru}})",
        R"({"name":"a","input":{"errorStatus":truex}})",
        R"({"name":"a","input":{"errorStatus":true }})",
        R"({"name":"a","buffers":[ ]})",
        R"({"name":"a",,"start":1})",
        R"({"name":"a" ")",
        // Valid again, after the faults: into the call that the faults left behind.
        R"({"name":"f","output":{"params":[{"name":"r","type":23,"int":7}],"returnIndex":0}})",
    };
    // Each way of reading has its own state, so nothing that one leaves there can help or disturb
    // the other.
    kivo::viewer::DecodeState quickState, checkedState;
    kivo::viewer::tTraceCall reused;
    for (const std::string& call : calls) {
        SCOPED_TRACE(call);
        // The reference is decoded into a new call each time and by the checks alone, so it can
        // hold nothing of the calls before. A leftover in the reused call then shows as a
        // difference.
        kivo::viewer::tTraceCall fresh;
        const std::string checked = DecodedInto(call, fresh, checkedState, true);
        EXPECT_EQ(DecodedInto(call, reused, quickState), checked);
        // Plain means no backslash and no byte from 0x80 on. The cast is needed because char may
        // be signed, and a byte such as 0xC3 would then be negative and pass as less than 0x80.
        const bool plain = call.find('\\') == std::string::npos &&
                           std::all_of(call.begin(), call.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        // Searching backwards from position 0 can match at the very start alone, so this asks
        // whether the text does not begin with the prefix.
        if (checked.rfind("fault: ", 0) != 0 && plain) {
            kivo::viewer::tTraceCall quick;
            // The agreement above would also hold if the quick way gave up on each call and left
            // it to the checks. This asks the quick way directly and requires that it accepts what
            // it is meant for.
            EXPECT_TRUE(kivo::viewer::DecodeCommonCall(call, quick)) << "a valid call in ASCII without escapes";
        }
    }
}

// However deep a call nests, reading it takes no more stack than a shallow one.
TEST(TraceReader, DeepNestingIsAFaultNotACrash) {
    // Two million levels would exhaust the stack of a parser that calls itself for each bracket.
    // The brackets are balanced, so the text is valid JSON and the fault has to be about the kind
    // of the value, which means that the reader got through the whole nesting.
    const std::size_t depth = 2000000;
    const std::string trace =
        R"({"calls":[{"name":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
    EXPECT_EQ(FaultOf(trace), "call 1: calls[0].name: expected a text");
}

// When and where each call ran, and when the session began: kept as given, absent when not given, and a
// call reused for the next one keeps none of them.
TEST(TraceReader, TimesThreadsAndTheSessionStartAreKept) {
    // The values are the ends of their ranges: the largest 64-bit duration, the largest 32-bit
    // thread and zeros. The zeros matter because a start or process of 0 is a value that was given
    // and must not read as absent.
    const tTrace trace = ParseTrace(
        R"({"session":{"began":"2026-03-14T09:26:53.589112Z"},"calls":[)"
        R"({"name":"a","start":0,"duration":18446744073709551615,"thread":4294967295,"process":0},)"
        R"({"name":"b","start":250},{"name":"c"}]})");
    ASSERT_EQ(trace.calls.size(), 3u);
    // 2026-03-14 is day 20526 since 1970-01-01.
    EXPECT_EQ(trace.session.began, (20526LL * 86400 + 9 * 3600 + 26 * 60 + 53) * 1000000 + 589112);
    // Comparing an optional with a number is false when the optional is empty, so this checks both
    // that the field is there and that it is 0.
    EXPECT_EQ(trace.calls[0].start, 0u);
    EXPECT_EQ(trace.calls[0].duration, 18446744073709551615u);
    EXPECT_EQ(trace.calls[0].thread, 4294967295u);
    EXPECT_EQ(trace.calls[0].process, 0u);
    EXPECT_EQ(trace.calls[1].start, 250u);
    EXPECT_FALSE(trace.calls[1].duration.has_value());
    // An optional in a condition tells whether it has a value, not whether the value is nonzero,
    // so a field set to 0 would fail this as well.
    EXPECT_FALSE(trace.calls[2].start || trace.calls[2].duration || trace.calls[2].thread || trace.calls[2].process);
    EXPECT_FALSE(ParseTrace(R"({"calls":[]})").session.began.has_value());
    // An empty session is allowed and is the same as none: the start is absent and not zero, which
    // would be the beginning of 1970.
    EXPECT_FALSE(ParseTrace(R"({"session":{},"calls":[]})").session.began.has_value());

    kivo::viewer::DecodeState state;
    kivo::viewer::tTraceCall reused;
    kivo::viewer::tCallText text{0, R"({"name":"a","start":5,"duration":6,"thread":7,"process":8})"};
    kivo::viewer::DecodeCall(text, reused, state);
    // The second text goes through the same call and state. It has none of the four fields, so
    // each has to be cleared by the decoding itself.
    text.json = R"({"name":"b"})";
    kivo::viewer::DecodeCall(text, reused, state);
    EXPECT_FALSE(reused.start || reused.duration || reused.thread || reused.process);
}

TEST(TraceReader, TimeAndSessionFaults) {
    // Two messages share one field: -1 is an integer outside the range and is told the range,
    // while 18446744073709551616 is one more than 64 bits hold and is told that an integer was
    // expected, as 1.5 is. The session has to come before the calls, even when both are empty.
    struct tCase {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"calls":[{"name":"a","start":-1}]})",
         "call 1: calls[0].start: expected an integer from 0 to 18446744073709551615"},
        {R"({"calls":[{"name":"a","duration":1.5}]})", "call 1: calls[0].duration: expected an integer"},
        {R"({"calls":[{"name":"a","duration":18446744073709551616}]})", "call 1: calls[0].duration: expected an integer"},
        {R"({"calls":[{"name":"a","start":"12"}]})", "call 1: calls[0].start: expected an integer"},
        {R"({"calls":[{"name":"a","thread":4294967296}]})",
         "call 1: calls[0].thread: expected an integer from 0 to 4294967295"},
        {R"({"calls":[{"name":"a","process":-3}]})",
         "call 1: calls[0].process: expected an integer from 0 to 4294967295"},
        {R"({"calls":[{"name":"a","thread":1,"thread":2}]})", "call 1: calls[0].thread: given twice"},
        {R"({"calls":[],"session":{}})", "session: expected before \"calls\""},
        {R"({"session":{},"session":{},"calls":[]})", "session: given twice"},
        {R"({"session":[],"calls":[]})", "session: expected an object"},
        {R"({"session":{"begun":"x"},"calls":[]})", "session.begun: unknown field"},
        {R"({"session":{"began":7},"calls":[]})", "session.began: expected a text"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FaultOf(c.text), c.message);
    }
    // The session's start: RFC 3339 in UTC, a real date.
    const char* kBadTime = "session.began: expected a time in UTC as RFC 3339 writes it (2026-03-14T09:26:53.589112Z)";
    // Rejected here are a blank for the T, a time without a zone, an offset other than zero, 29
    // February in a year that is no leap year, month 13, hour 24, a point without digits, a year
    // of two digits and the empty text. All of them give the same message.
    for (const char* began : {"2026-03-14 09:26:53Z", "2026-03-14T09:26:53", "2026-03-14T09:26:53+01:00",
                              "2026-02-29T00:00:00Z", "2026-13-01T00:00:00Z", "2026-03-14T24:00:00Z",
                              "2026-03-14T09:26:53.Z", "26-03-14T09:26:53Z", ""}) {
        SCOPED_TRACE(began);
        EXPECT_EQ(FaultOf(std::string(R"({"session":{"began":")") + began + R"("},"calls":[]})"), kBadTime);
    }
    // Small letters for T and Z are accepted, as are an offset of +00:00 and any of one, nine or
    // no digits after the seconds; 2028 is a leap year, so its 29 February is a real date.
    for (const char* began : {"2028-02-29T23:59:59Z", "2026-03-14t09:26:53.5z", "2026-03-14T09:26:53+00:00",
                              "1969-12-31T23:59:59.999999999Z"}) {
        SCOPED_TRACE(began);
        EXPECT_EQ(FaultOf(std::string(R"({"session":{"began":")") + began + R"("},"calls":[]})"), "");
    }
    // Digits past the sixth are cut and not rounded: one second before 1970 is -1,000,000
    // microseconds, and 999,999 more give -1. Rounding the nine digits would have given 0.
    EXPECT_EQ(ParseTrace(R"({"session":{"began":"1969-12-31T23:59:59.999999999Z"},"calls":[]})").session.began, -1);
}
