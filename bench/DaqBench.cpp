// Benchmarks of the formatter, the attribute lookups, the page lists and the buffer listing, each beside a
// baseline that writes the same text the cheapest way (one snprintf from a name or value known beforehand).
// Every benchmark reports its heap allocations and task-allocator blocks per iteration.
//
// Run through bench/run, which finds the sample database and the table bench/attributes.json. With
// KIVO_BENCH_ITERATIONS set, every benchmark runs exactly that many iterations, and only its loop is
// measured under callgrind (--collect-atstart=no).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounters.h"
#include "call/DaqCall.h"
#include "dsc/NarrowText.h"
#include "format/AttributeLookup.h"
#include "format/DaqFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

// These codes must agree with the table bench/attributes.json. The value 1 stands for Volts,
// Voltage or LevelGate depending on the attribute it belongs to, so a value can be named only
// together with its attribute.
constexpr uint32_t kInUnits = 0x4113;     // "IN_UNITS"
constexpr uint32_t kVolts = 1;            // "Volts"
constexpr uint32_t kUserScale = 2;        // "UserScale"
constexpr uint32_t kInKind = 0x4110;      // "IN_KIND"
constexpr uint32_t kVoltage = 1;          // "Voltage"
constexpr uint32_t kGateMode = 0x4210;    // "GATE_MODE"
constexpr uint32_t kLevelGate = 1;        // "LevelGate"
// The fixture's array, the check in DataList and the baseline's loop all use this count. At 4
// bytes an element the array takes 40,000 bytes.
constexpr uint32_t kDataListElements = 10000;

// Ends the whole process with status 2, for a setup without which no benchmark can run. A wrong
// result in a single benchmark goes through SkipWithError instead, and the others still run.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "daq_bench: %s\n", what);
    std::exit(2);
}

// The records and calls that every benchmark reads; built once, before the first benchmark.
struct tFixture {
    IQoKivoLoggerImpl scalars;      // one entry of each formatted type
    IQoKivoLoggerImpl pageInput;    // a 20-entry attribute call: 12 input entries...
    IQoKivoLoggerImpl pageOutput;   // ...and 8 output entries
    IQoKivoLoggerImpl listOutput;   // a type-102 entry of 10,000 elements
    std::unique_ptr<IQoKivoCall> scalarCall;
    std::unique_ptr<IQoKivoCall> pageCall;
    std::unique_ptr<IQoKivoCall> listCall;
    CDaqFormat* format = nullptr;
    std::string longString;
    // Indexes into pageInput and pageOutput of the entries that the page lists show, so that
    // PageListsBaseline formats the same ones.
    std::vector<int32_t> pageInputShown;
    std::vector<int32_t> pageOutputShown;

    // Entry indexes in scalars.
    int32_t boolean, integer, shortString, longStringIndex, setId, getId, value, pair;
};

// The static pointer is set by a lambda on the first call, and later calls return the same object.
// It is never deleted, so the records, the calls and the long string stay valid for benchmarks
// that hold pointers to them until the process ends.
tFixture& Fixture() {
    static tFixture* const fixture = [] {
        auto* f = new tFixture;
        f->longString.assign(200, 'x');
        // Every seventh character becomes a letter so that different parts of the string can be
        // told apart: index 0 gives A, 7 gives H, 14 gives O, and 28 gives C because 28 % 26 is 2.
        for (size_t i = 0; i < f->longString.size(); i += 7) f->longString[i] = 'A' + static_cast<char>(i % 26);

        IQoKivoLoggerImpl& s = f->scalars;
        s.SetCategory(kCategoryAttribute);
        s.SetInterfaceKind(0);
        f->boolean = s.AddInt(kParamBool, "enable", 1, 4);
        f->integer = s.AddInt(kParamInt32, "status", -1017);
        f->shortString = s.AddText(kParamString, "channel", "rack0/in0:3");
        f->longStringIndex = s.AddText(kParamString, "description", f->longString);
        // The value 1 follows the IN_UNITS entry and is expected to read Volts. The GATE_MODE
        // entry is added last, after the value and the pair, so IN_UNITS is the only attribute
        // entry that precedes them.
        f->setId = s.AddUInt32(kParamSetAttributeId, "attribute", kInUnits);
        f->value = s.AddUInt32(kParamAttributeValue, "value", kVolts);
        f->pair = s.AddUInt32Array(kParamAttributeIdValuePair, "pair", {kInUnits, kVolts});
        f->getId = s.AddUInt32(kParamGetAttributeId, "attribute", kGateMode);
        bool complete = false;
        f->scalarCall.reset(NewDaqCall());
        if (!f->scalarCall) Fail("no call");
        // The call is given the record after all its entries are in place. FormatScalar later
        // passes this same call along with the record, so the two belong together.
        f->scalarCall->ProcessLoggerInput(&s, complete);

        IQoKivoLoggerImpl& in = f->pageInput;
        in.SetCategory(kCategoryAttribute);
        in.SetInterfaceKind(0);
        in.SetInterfaceName("C Interface");
        // No strings: the lists show a string only as the size entry of a buffer.
        in.AddUInt32(kParamSessionHandle, "session", 0x5E551000);
        in.AddUInt32(kParamSetAttributeId, "attribute", kInUnits);
        in.AddUInt32(kParamAttributeValue, "value", kVolts);
        in.AddInt(kParamBool, "enable", 1, 4);
        in.AddInt(kParamInt32, "sampleCount", 1000);
        in.AddInt(kParamInt32, "timeout", 10);
        in.AddUInt32Array(kParamAttributeIdValuePair, "pair", {kInUnits, kUserScale});
        in.AddInt(kParamBool, "autoStart", 0, 1);
        in.AddInt(kParamInt32, "reserved", 0);
        in.AddUInt32(kParamSetAttributeId, "attribute", kInKind);
        in.AddUInt32(kParamAttributeValue, "value", kVoltage);
        in.AddInt(kParamInt32, "fillMode", 1);
        IQoKivoLoggerImpl& out = f->pageOutput;
        out.SetCategory(kCategoryAttribute);
        out.SetInterfaceKind(0);
        out.AddInt(kParamInt32, "samplesRead", 1000);
        out.AddInt(kParamBool, "done", 1, 2);
        out.AddUInt32(kParamAttributeValue, "value", kVoltage);
        out.AddInt(kParamInt32, "available", 0);
        out.AddUInt32(kParamSessionHandle, "session", 0x5E551000);
        out.AddInt(kParamInt32, "channels", 4);
        out.AddInt(kParamInt32, "samplesPerChannel", 250);
        out.AddUInt32Array(kParamAttributeIdValuePair, "pair", {kGateMode, kLevelGate});
        // The return value is a ninth output entry, marked by its index. It is left out of the
        // shown entries below, which keeps the total at 12 + 8 = 20.
        out.SetReturnValueIndex(out.AddInt(kParamInt32, "return", 0));
        f->pageCall.reset(NewDaqCall());
        if (!f->pageCall) Fail("no call");
        f->pageCall->ProcessLoggerInput(&in, complete);
        f->pageCall->ProcessLoggerMatchingOutput(&out);
        // Records all 12 input indexes, then the output indexes except the return value's.
        // PageLists compares the sizes of its lists with these two vectors, so a new entry that
        // the lists do not show stops that benchmark rather than making the comparison uneven.
        for (int32_t i = 0; i < in.GetParamCount(); ++i) f->pageInputShown.push_back(i);
        for (int32_t i = 0; i < out.GetParamCount(); ++i)
            if (i != out.GetReturnValueIndex()) f->pageOutputShown.push_back(i);

        IQoKivoLoggerImpl& list = f->listOutput;
        list.SetCategory(1);  // no attribute: the elements are listed in hexadecimal
        std::vector<uint32_t> elements(kDataListElements);
        // The multiplication wraps modulo 2^32 and spreads the values over all eight hexadecimal
        // digits. Element 0 is 0, element 1 is 9E3779B1 and element 2 is 3C6EF362; DataList checks
        // the line of element 1.
        for (uint32_t i = 0; i < kDataListElements; ++i) elements[i] = i * 2654435761u;
        list.AddUInt32Array(kParamAttributeValueArray, "data", elements);
        list.AddInt(kParamInt32, "return", 0);
        list.SetReturnValueIndex(1);
        f->listCall.reset(NewDaqCall());
        if (!f->listCall) Fail("no call");
        f->listCall->ProcessLoggerMatchingOutput(&list);
        // AddBuffer is reached through CDaqCall, so the cast relies on NewDaqCall having made an
        // object of that class. The buffer added here is the one DataList asks for as number 0.
        static_cast<CDaqCall*>(f->listCall.get())->AddBuffer("data", 1, 0);

        f->format = GetDaqFormat();
        if (f->format == nullptr || !f->format->Database().IsBound())
            Fail("the attribute database is not bound: run through bench/run");
        tNameBuffer name;
        // Looks up one known name before anything is measured. A bound database that reads a
        // different table would otherwise let the benchmarks run on other names; strcmp is reached
        // only if the lookup succeeded, so name is not read unfilled.
        if (!LookupEnumString(f->format->Database(), 0, kInUnits, kVolts, name) || std::strcmp(name, "Volts") != 0)
            Fail("the table bench/attributes.json is not the one the database reads: run through bench/run");
        return f;
    }();
    return *fixture;
}

// Runs body once per iteration and reports the allocations of the loop as counters. Under callgrind only
// the loop is collected.
template <typename Body>
void Measure(benchmark::State& state, Body&& body) {
    // The counters are read outside the two toggles, so callgrind does not collect the reading
    // itself. What a benchmark does before calling Measure, such as its check of the result, is in
    // neither the counts nor the profile.
    const benchcount::tCounts before = benchcount::Now();
    // Flips collection rather than setting it. Started with collection off, the first toggle turns
    // it on and the second turns it off again, so the two must stay paired around the loop.
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) body();
    CALLGRIND_TOGGLE_COLLECT;
    const benchcount::tCounts after = benchcount::Now();
    const double iterations = static_cast<double>(state.iterations());
    // Dividing as double keeps rare allocations visible: 3,000 allocations in 1,000 iterations
    // give 3, and a single one in 1,000 gives 0.001 instead of 0.
    state.counters["allocs"] = static_cast<double>(after.heap - before.heap) / iterations;
    state.counters["taskblocks"] = static_cast<double>(after.taskBlocks - before.taskBlocks) / iterations;
}

// The entry is given as a pointer to one of tFixture's index members and resolved here. The text
// is formatted once and compared before the loop, so a wrong result is reported as an error and
// not as a time; SkipWithError then keeps the loop from running.
void FormatScalar(benchmark::State& state, int32_t tFixture::*entry, bool shortForm, const char* expected) {
    tFixture& f = Fixture();
    char text[1024];
    const int32_t index = f.*entry;
    f.format->FormatCallArgScalar(&f.scalars, index, text, shortForm, nullptr, f.scalarCall.get());
    if (std::strcmp(text, expected) != 0) state.SkipWithError("unexpected text");
    Measure(state, [&] {
        benchmark::DoNotOptimize(
            f.format->FormatCallArgScalar(&f.scalars, index, text, shortForm, nullptr, f.scalarCall.get()));
        // Makes the compiler assume that memory is read here, so the writes into text cannot be
        // dropped as unused. The loops below use it for the same reason.
        benchmark::ClobberMemory();
    });
}

void BaselineText(benchmark::State& state, const char* format, const char* name) {
    char text[1024];
    Measure(state, [&] {
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, format, name));
        benchmark::ClobberMemory();
    });
}

void BaselineNumber(benchmark::State& state, int value) {
    char text[1024];
    Measure(state, [&] {
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%d", value));
        benchmark::ClobberMemory();
    });
}

// The length is passed as the precision, so the string is bounded by its size and not by a
// terminator. For rack0/in0:3 that is 11 characters, 13 with the quotes.
void BaselineString(benchmark::State& state, const std::string* value) {
    char text[1024];
    Measure(state, [&] {
        benchmark::DoNotOptimize(
            std::snprintf(text, sizeof text, "\"%.*s\"", static_cast<int>(value->size()), value->data()));
        benchmark::ClobberMemory();
    });
}

// Writes the first 15 characters, three dots and the last 15. The string must have at least 15
// characters, or the second pointer would lie before its start; for the 200-character string it
// starts at index 185.
void BaselineShortForm(benchmark::State& state, const std::string* value) {
    char text[1024];
    Measure(state, [&] {
        benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "\"%.15s...%.15s\"", value->data(),
                                               value->data() + value->size() - 15));
        benchmark::ClobberMemory();
    });
}

void LookupEnum(benchmark::State& state) {
    tFixture& f = Fixture();
    tNameBuffer name;
    Measure(state, [&] {
        // Empties the buffer so that each iteration starts without the name left by the one
        // before.
        name[0] = '\0';
        benchmark::DoNotOptimize(LookupEnumString(f.format->Database(), 0, kInUnits, kVolts, name));
        benchmark::ClobberMemory();
    });
}

// What no lookup can avoid: the database's own call and the conversion of its answer.
void LookupFloor(benchmark::State& state) {
    tFixture& f = Fixture();
    // The database's function is fetched once, outside the loop, so that only the call through it
    // is measured.
    const tAttributeDatabaseEntry entry = f.format->Database().EnumStringEntry();
    tNameBuffer name;
    Measure(state, [&] {
        char16_t wide[128];
        // The capacity is passed by address, so it is set again for each call instead of carrying
        // over whatever the last one left there.
        int32_t capacity = 128;
        if (entry(0, 0, static_cast<int32_t>(kInUnits), static_cast<int32_t>(kVolts), wide, &capacity) == 0) {
            const qo::dsc::NarrowText text(wide);
            // The extra byte is the terminator: Volts copies 6 bytes.
            std::memcpy(name, text.Data(), text.Size() + 1);
        }
        benchmark::ClobberMemory();
    });
}

// The four vectors live outside the loop and are handed to the call again in each iteration, so
// storage they keep is not allocated anew. The first filling happens before the measurement and
// serves the size check.
void PageLists(benchmark::State& state) {
    tFixture& f = Fixture();
    std::vector<std::string> names;
    std::vector<std::string> values;
    std::vector<std::string> outputNames;
    std::vector<std::string> outputValues;
    f.pageCall->SetPageInputParamData(names, values);
    f.pageCall->SetPageOutputParamData(outputNames, outputValues);
    if (values.size() != f.pageInputShown.size() || outputValues.size() != f.pageOutputShown.size())
        state.SkipWithError("the lists do not show the entries the baseline formats");
    Measure(state, [&] {
        f.pageCall->SetPageInputParamData(names, values);
        f.pageCall->SetPageOutputParamData(outputNames, outputValues);
        benchmark::ClobberMemory();
    });
}

// The same entries formatted one by one into a buffer of the caller's.
void PageListsBaseline(benchmark::State& state) {
    tFixture& f = Fixture();
    char text[1024];
    Measure(state, [&] {
        for (int32_t i : f.pageInputShown)
            benchmark::DoNotOptimize(
                f.format->FormatCallArgScalar(&f.pageInput, i, text, false, nullptr, f.pageCall.get()));
        for (int32_t i : f.pageOutputShown)
            benchmark::DoNotOptimize(
                f.format->FormatCallArgScalar(&f.pageOutput, i, text, false, nullptr, f.pageCall.get()));
        benchmark::ClobberMemory();
    });
}

// The text and the lines are made anew inside the loop, unlike the vectors of PageLists, so each
// iteration pays for building and freeing the whole listing. The check runs in a block of its own,
// and its 10,000 strings are gone before the measurement starts.
void DataList(benchmark::State& state) {
    tFixture& f = Fixture();
    {
        std::string text;
        std::vector<std::string> lines;
        f.listCall->SetPageBufferParamData(0, text, lines);
        if (lines.size() != kDataListElements || lines[1] != "00000001:  9E3779B1")
            state.SkipWithError("unexpected listing");
    }
    Measure(state, [&] {
        std::string text;
        std::vector<std::string> lines;
        f.listCall->SetPageBufferParamData(0, text, lines);
        benchmark::DoNotOptimize(lines.data());
    });
}

// The same lines, each written with one snprintf into strings made for them.
void DataListBaseline(benchmark::State& state) {
    tFixture& f = Fixture();
    const void* data = nullptr;
    // Fetches the array behind entry 0 once, outside the loop, so the baseline measures the
    // writing of the lines and not the access to the record.
    f.listOutput.GetParamData(0, data, kDataListElements * 4);
    const auto* elements = static_cast<const uint32_t*>(data);
    Measure(state, [&] {
        std::string text = "data";
        std::vector<std::string> lines(kDataListElements);
        char line[139];
        for (uint32_t i = 0; i < kDataListElements; ++i) {
            // A line is 8 digits, a colon, two spaces and 8 digits, 19 characters in all. That
            // exceeds the 15 that libstdc++ stores inside a string, so there each assign
            // allocates, and an iteration makes about 10,001 heap allocations with the vector's
            // own. The casts match the l in the format.
            std::snprintf(line, sizeof line, "%08lX:  %08lX", static_cast<unsigned long>(i),
                          static_cast<unsigned long>(elements[i]));
            lines[i].assign(line);
        }
        benchmark::DoNotOptimize(lines.data());
    });
}

const std::string kShortString = "rack0/in0:3";

void Register() {
    const char* fixed = std::getenv("KIVO_BENCH_ITERATIONS");
    // An unset variable, or text that is not a number, gives 0, which leaves the number of
    // iterations to the benchmark library.
    const benchmark::IterationCount iterations = fixed != nullptr ? std::strtoll(fixed, nullptr, 10) : 0;
    // These strings are static because the registered benchmarks keep only pointers to them and
    // run after Register has returned.
    static const std::string longString = Fixture().longString;
    // Between the quotes this reads AxxxxxxHxxxxxxO...xxxxHxxxxxxOxxx, 35 characters with the
    // quotes. The 185 is the length 200 less 15, so it has to change if the fixture's string
    // changes length.
    static const std::string longShortForm = "\"" + longString.substr(0, 15) + "..." + longString.substr(185) + "\"";
    static const std::string longWhole = "\"" + longString + "\"";

    // Each benchmark is followed by its baseline, which writes the text the benchmark expects. A
    // new scalar entry needs its index in tFixture, its expected text here and a baseline that
    // produces the same characters.
    std::vector<benchmark::internal::Benchmark*> all = {
        benchmark::RegisterBenchmark("FormatScalar/21", FormatScalar, &tFixture::boolean, false, "True"),
        benchmark::RegisterBenchmark("Baseline/21", BaselineText, "%s", "True"),
        benchmark::RegisterBenchmark("FormatScalar/23", FormatScalar, &tFixture::integer, false, "-1017"),
        benchmark::RegisterBenchmark("Baseline/23", BaselineNumber, -1017),
        benchmark::RegisterBenchmark("FormatScalar/41Short", FormatScalar, &tFixture::shortString, false,
                                     "\"rack0/in0:3\""),
        benchmark::RegisterBenchmark("Baseline/41Short", BaselineString, &kShortString),
        benchmark::RegisterBenchmark("FormatScalar/41Long", FormatScalar, &tFixture::longStringIndex, false,
                                     longWhole.c_str()),
        benchmark::RegisterBenchmark("Baseline/41Long", BaselineString, &longString),
        benchmark::RegisterBenchmark("FormatScalar/41LongShortForm", FormatScalar, &tFixture::longStringIndex, true,
                                     longShortForm.c_str()),
        benchmark::RegisterBenchmark("Baseline/41LongShortForm", BaselineShortForm, &longString),
        benchmark::RegisterBenchmark("FormatScalar/99", FormatScalar, &tFixture::setId, false, "IN_UNITS"),
        benchmark::RegisterBenchmark("Baseline/99", BaselineText, "%s", "IN_UNITS"),
        benchmark::RegisterBenchmark("FormatScalar/100", FormatScalar, &tFixture::getId, false, "GATE_MODE"),
        benchmark::RegisterBenchmark("Baseline/100", BaselineText, "%s", "GATE_MODE"),
        benchmark::RegisterBenchmark("FormatScalar/101", FormatScalar, &tFixture::value, false, "Volts"),
        benchmark::RegisterBenchmark("Baseline/101", BaselineText, "%s", "Volts"),
        benchmark::RegisterBenchmark("FormatScalar/103", FormatScalar, &tFixture::pair, false, "Volts"),
        benchmark::RegisterBenchmark("Baseline/103", BaselineText, "%s", "Volts"),
        benchmark::RegisterBenchmark("Lookup/Enum", LookupEnum),
        benchmark::RegisterBenchmark("Baseline/LookupFloor", LookupFloor),
        benchmark::RegisterBenchmark("PageLists/20Entries", PageLists),
        benchmark::RegisterBenchmark("Baseline/PageLists", PageListsBaseline),
        benchmark::RegisterBenchmark("DataList/10000", DataList),
        benchmark::RegisterBenchmark("Baseline/DataList", DataListBaseline),
    };
    for (benchmark::internal::Benchmark* b : all) {
        if (iterations > 0) b->Iterations(iterations);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Built first, so a missing database ends the program before anything is registered, and the
    // cost of setup falls in no benchmark. Register reads the fixture's long string and must come
    // before the run.
    Fixture();
    Register();
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows from argv, so whatever is left is a mistake on the
    // command line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
