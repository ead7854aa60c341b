// The two JSON parsers the trace reader could stand on, each visiting every value of a large trace once:
// nlohmann-json's event parser, reading the file as it goes, and simdjson's on-demand parser, which needs the
// whole file in memory. Run under /usr/bin/time -v for the peak memory of each.
//   parser_bench sax|ondemand TRACE
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace {

// Counts the values and does nothing else with them.
struct CountingSax : nlohmann::json_sax<nlohmann::json> {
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
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
};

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
        std::fputs("usage: parser_bench sax|ondemand TRACE\n", stderr);
        return 2;
    }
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
        simdjson::padded_string text;
        if (simdjson::padded_string::load(argv[2]).get(text) != simdjson::SUCCESS) return 2;
        simdjson::ondemand::parser parser;
        simdjson::ondemand::document document = parser.iterate(text);
        simdjson::ondemand::value root = document.get_value();
        values = Visit(root);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %zu values in %.3f s\n", argv[1], values, seconds);
    return 0;
}
