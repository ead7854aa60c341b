// The floor that bench/large-trace holds the viewer against: the whole trace loaded into memory and parsed
// once into simdjson's document, nothing done with it but counting its calls. Run under /usr/bin/time.
//   dom_parse_floor TRACE
#include <cstdio>

#include <simdjson.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: dom_parse_floor TRACE\n", stderr);
        return 2;
    }
    simdjson::padded_string text;
    if (simdjson::padded_string::load(argv[1]).get(text) != simdjson::SUCCESS) {
        std::fprintf(stderr, "dom_parse_floor: cannot read %s\n", argv[1]);
        return 2;
    }
    simdjson::dom::parser parser;
    simdjson::dom::array calls;
    const simdjson::error_code error = parser.parse(text)["calls"].get_array().get(calls);
    if (error != simdjson::SUCCESS) {
        std::fprintf(stderr, "dom_parse_floor: %s: %s\n", argv[1], simdjson::error_message(error));
        return 1;
    }
    std::printf("%zu calls\n", calls.size());
    return 0;
}
