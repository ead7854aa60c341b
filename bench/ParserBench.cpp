// The JSON parsers the trace reader could stand on, each visiting every value of a large trace once:
// nlohmann-json's event parser, reading the file as it goes, and simdjson's on-demand parser, which needs the
// whole file in memory. Run under /usr/bin/time -v for the peak memory of each.
//   parser_bench sax|ondemand TRACE
// And the parse of each call by itself, as the reader's decoder does it: the calls are cut out by the
// viewer's own splitter first (not timed), then each parser parses every call's text, keeping nothing.
//   parser_bench calls TRACE
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <simdjson.h>

#include "viewer/input/TraceReader.h"

namespace {

// Counts the values and does nothing else with them.
struct CountingSax : nlohmann::json_sax<nlohmann::json> {
    // Scalars and the starts of objects and arrays count one each; keys and ends do not. So
    // {"a":[1,2]} gives 4: the object, the array and two numbers. Visit below counts the same way.
    std::size_t values = 0;
    bool null() override { return ++values, true; }
    bool boolean(bool) override { return ++values, true; }
    bool number_integer(number_integer_t) override { return ++values, true; }
    bool number_unsigned(number_unsigned_t) override { return ++values, true; }
    bool number_float(number_float_t, const string_t&) override { return ++values, true; }
    bool string(string_t&) override { return ++values, true; }
    bool binary(binary_t&) override { return ++values, true; }
    bool start_object(std::size_t) override { return ++values, true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return ++values, true; }
    bool end_array() override { return true; }
    // Returning false stops the parse and makes sax_parse return false, which main turns into exit
    // status 1.
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) override {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
};

// Counts the values of RapidJSON's events.
struct CountingHandler : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, CountingHandler> {
    std::size_t values = 0;
    // The base class sends every event without its own handler here, including keys and the ends
    // of objects and arrays. {"a":[1,2]} therefore gives 7 and not the 4 of CountingSax, so the
    // two counts are not comparable.
    bool Default() { return ++values, true; }
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each parser over every call's text; prints the seconds of each.
int ParseCalls(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 2;
    std::vector<std::string> calls;
    std::size_t bytes = 0;
    kivo::viewer::tTraceHandler handler;
    handler.call = [&](kivo::viewer::tCallText&& text) {
        // The size is added before the move, which may leave text.json empty.
        bytes += text.json.size();
        calls.push_back(std::move(text.json));
        return true;
    };
    const auto cutStart = std::chrono::steady_clock::now();
    // fread returns the number of bytes read, and 0 at the end of the file. The time printed for
    // the splitter thus includes reading the file and storing the calls.
    kivo::viewer::ReadTrace([file](char* buffer, std::size_t size) { return std::fread(buffer, 1, size, file); }, handler);
    std::fclose(file);
    std::printf("%-26s %8.3f s  (%zu calls, %.0f MB of call text)\n", "the viewer's splitter", SecondsSince(cutStart),
                calls.size(), bytes / 1e6);
    // Times one parser over all the calls. Summing and printing what parse returns gives the work
    // a visible result, so the compiler cannot drop it.
    const auto run = [&](const char* name, auto&& parse) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t values = 0;
        for (const std::string& call : calls) values += parse(call);
        std::printf("%-26s %8.3f s  (%zu values)\n", name, SecondsSince(start), values);
    };
    // size() is the number of top-level members of the call, so this row's count is smaller than
    // that of a parser counting nested values.
    run("nlohmann DOM", [](const std::string& call) { return nlohmann::json::parse(call).size(); });
    run("nlohmann SAX", [](const std::string& call) {
        CountingSax sax;
        nlohmann::json::sax_parse(call, &sax);
        return sax.values;
    });
    rapidjson::CrtAllocator base;
    static char first[64 * 1024];
    // The pool hands out the static 64 KiB buffer first and asks base for further chunks only when
    // a call does not fit. The document takes its values from the pool, so the pool is declared
    // before it and outlives it.
    rapidjson::MemoryPoolAllocator<> pool(first, sizeof first, 64 * 1024, &base);
    rapidjson::GenericDocument<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<>> document(&pool);
    // Iterative parsing keeps deep nesting off the call stack, and the encoding flag makes
    // RapidJSON check the UTF-8. Both RapidJSON rows use the same flags, so they compare like with
    // like.
    constexpr unsigned kFlags = rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;
    run("RapidJSON DOM", [&](const std::string& call) {
        // The document must let go of its values before Clear takes back the memory they lie in.
        // Clear keeps the static buffer for the next call.
        document.SetNull();
        pool.Clear();
        document.Parse<kFlags>(call.data(), call.size());
        // MemberCount requires an object at the root, so each call's text must be one.
        return static_cast<std::size_t>(document.MemberCount());
    });
    rapidjson::Reader reader;
    run("RapidJSON SAX", [&](const std::string& call) {
        CountingHandler counting;
        // StringStream finds the end of its input by the terminating null, hence c_str().
        rapidjson::StringStream stream(call.c_str());
        reader.Parse<kFlags>(stream, counting);
        return counting.values;
    });
    std::vector<simdjson::padded_string> padded;
    padded.reserve(calls.size());
    // simdjson reads a little past the end of its input and needs padding there. The padded copies
    // are made before the clock starts, so copying is not charged to the parser.
    for (const std::string& call : calls) padded.emplace_back(call);
    // One parser serves all the calls, so its internal buffers are reused and not allocated for
    // each.
    simdjson::dom::parser dom;
    const auto start = std::chrono::steady_clock::now();
    std::size_t members = 0;
    for (const simdjson::padded_string& call : padded) {
        simdjson::dom::object object;
        if (dom.parse(call).get(object) == simdjson::SUCCESS) members += object.size();
    }
    std::printf("%-26s %8.3f s  (%zu members)\n", "simdjson DOM", SecondsSince(start), members);
    return 0;
}

// The on-demand parser decodes a value only when asked, so each scalar is fetched although its
// result is thrown away; otherwise the time would leave out that work. Values are read in document
// order, each once. A node counts 1 plus its children: {"a":[1,2]} gives 1 + (1 + 1 + 1) = 4.
// Malformed input throws from value() or from the conversions.
std::size_t Visit(simdjson::ondemand::value value) {
    std::size_t values = 1;
    switch (value.type()) {
        case simdjson::ondemand::json_type::object:
            for (auto field : value.get_object()) values += Visit(field.value());
            break;
        case simdjson::ondemand::json_type::array:
            for (auto element : value.get_array()) values += Visit(element.value());
            break;
        case simdjson::ondemand::json_type::string: (void)value.get_string().value(); break;
        case simdjson::ondemand::json_type::number: (void)value.get_number().value(); break;
        case simdjson::ondemand::json_type::boolean: (void)value.get_bool().value(); break;
        case simdjson::ondemand::json_type::null: break;
    }
    return values;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: parser_bench sax|ondemand|calls TRACE\n", stderr);
        return 2;
    }
    // Handled before the clock starts, since ParseCalls times each parser itself.
    if (std::strcmp(argv[1], "calls") == 0) return ParseCalls(argv[2]);
    const auto start = std::chrono::steady_clock::now();
    std::size_t values = 0;
    if (std::strcmp(argv[1], "sax") == 0) {
        std::FILE* file = std::fopen(argv[2], "rb");
        if (file == nullptr) return 2;
        CountingSax sax;
        if (!nlohmann::json::sax_parse(file, &sax)) return 1;
        std::fclose(file);
        values = sax.values;
    } else {
        // Loading the file is inside the timed part, as reading it is for the event parser. The
        // text, the parser and the document must all outlive Visit, because the values refer back
        // to them.
        simdjson::padded_string text;
        if (simdjson::padded_string::load(argv[2]).get(text) != simdjson::SUCCESS) return 2;
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(text);
        // get_value needs an object or an array at the root; a document that is a lone scalar
        // gives an error here.
        simdjson::ondemand::value root = document.get_value();
        values = Visit(root);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu values in %.3f s\n", argv[1], values, seconds);
    return 0;
}
