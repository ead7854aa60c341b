// kivo-view: shows a traced session of driver calls as the host would, through the format plug-in.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "viewer/CallFilter.h"
#include "viewer/PluginLoader.h"
#include "viewer/Renderers.h"
#include "viewer/SessionRunner.h"
#include "viewer/Summary.h"
#include "viewer/TraceReader.h"
#include "viewer/Utf8.h"

namespace {

using namespace kivo::viewer;

constexpr int kExitFailure = 1;     // the output could not be written, or memory ran out
constexpr int kExitBadInput = 2;    // the command line or the trace file
constexpr int kExitBadPlugin = 3;   // the plug-in cannot be loaded or used

constexpr const char kUsage[] =
    "usage: kivo-view [--format text|json|html] [--color auto|always|never]\n"
    "                 [--attributes FILE] [--plugin PATH] [--summary] [--errors] [--name GLOB]...\n"
    "                 [--calls RANGE]... [--status N] [--find TEXT] TRACE\n"
    "\n"
    "Shows the calls of a traced session (a JSON trace file) as the format plug-in presents them.\n"
    "  --format      text (default), json or html, written to standard output\n"
    "  --color       colour the call list on a terminal (auto: when standard output is one and NO_COLOR\n"
    "                is not set)\n"
    "  --attributes  the attribute table for the sample attribute database (default: the bundled one)\n"
    "  --plugin      the plug-in to load (default: the one beside this program)\n"
    "  --summary     the number of calls and failing calls, per function and per status, instead of the\n"
    "                calls (an HTML page always shows it, above its calls)\n"
    "Filters (calls keep their numbers; given together, a call must pass all):\n"
    "  --errors      only the calls shown as failing\n"
    "  --name        calls whose name matches the pattern (* and ?); repeated: any of them\n"
    "  --calls       calls by number: 15, 100-200, 5000-; repeated: any of them\n"
    "  --status      calls whose status is this text (-1001)\n"
    "  --find        calls in whose description, parameter values or status description the text occurs\n"
    "The attribute database is found through the system's library search, as the host finds it.\n"
    "The trace's texts are UTF-8. The names of calls, parameters, interfaces and buffers and the status\n"
    "descriptions go to the host in the system ANSI code page ('?' for a character it lacks); a parameter's\n"
    "\"text\" value is the text's UTF-8 bytes, passed to the host unchanged.\n";

struct tOptions {
    std::string format = "text";
    std::string color = "auto";
    std::string attributes;
    std::string plugin;
    std::string trace;
    bool summary = false;
    tCallFilter filter;
    bool parseOnly = false;  // only read and parse the JSON (for measuring)
    bool timings = false;    // the time of each step on standard error
};

struct tUsageError {
    std::string message;
};

// "--name value" or "--name=value".
bool TakeValue(int argc, char** argv, int& i, const char* name, std::string& value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argv[i], name, length) != 0) return false;
    if (argv[i][length] == '=') {
        value = argv[i] + length + 1;
        return true;
    }
    if (argv[i][length] != '\0') return false;
    if (i + 1 >= argc) throw tUsageError{std::string(name) + " needs a value"};
    value = argv[++i];
    return true;
}

tOptions ParseOptions(int argc, char** argv) {
    tOptions options;
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!endOfOptions && arg == "--") {
            endOfOptions = true;
        } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-') {
            if (TakeValue(argc, argv, i, "--format", options.format)) {
                if (options.format != "text" && options.format != "json" && options.format != "html") {
                    throw tUsageError{"--format must be text, json or html, not \"" + options.format + "\""};
                }
            } else if (TakeValue(argc, argv, i, "--color", options.color)) {
                if (options.color != "auto" && options.color != "always" && options.color != "never") {
                    throw tUsageError{"--color must be auto, always or never, not \"" + options.color + "\""};
                }
            } else if (TakeValue(argc, argv, i, "--attributes", options.attributes) ||
                       TakeValue(argc, argv, i, "--plugin", options.plugin)) {
            } else if (arg == "--summary") {
                options.summary = true;
            } else if (arg == "--errors") {
                options.filter.errors = true;
            } else if (std::string value; TakeValue(argc, argv, i, "--name", value)) {
                options.filter.names.push_back(value);
            } else if (TakeValue(argc, argv, i, "--calls", value)) {
                try {
                    options.filter.ranges.push_back(ParseCallRange(value));
                } catch (const FilterError& error) {
                    throw tUsageError{error.what()};
                }
            } else if (TakeValue(argc, argv, i, "--status", value)) {
                options.filter.status = value;
            } else if (TakeValue(argc, argv, i, "--find", value)) {
                options.filter.find = value;
            } else if (arg == "--parse-only") {
                options.parseOnly = true;
            } else if (arg == "--timings") {
                options.timings = true;
            } else {
                throw tUsageError{"unknown option " + arg};
            }
        } else if (options.trace.empty()) {
            options.trace = arg;
        } else {
            throw tUsageError{"only one trace file, not also " + arg};
        }
    }
    if (options.trace.empty()) throw tUsageError{"no trace file given"};
    return options;
}

bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

bool UseColor(const std::string& mode) {
    if (mode == "always") return true;
    if (mode == "never") return false;
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor != nullptr && *noColor != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    return IsTerminal(stdout);
}

void EnableTerminalColors() {
#if defined(_WIN32)
    HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (console != INVALID_HANDLE_VALUE && GetConsoleMode(console, &mode)) {
        SetConsoleMode(console, mode | 0x0004 /* ENABLE_VIRTUAL_TERMINAL_PROCESSING */);
    }
#endif
}

bool IsReadable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The sample database reads its table from QOSTDBU_TABLE, through the C library or the process
// environment: both must see it.
void SetAttributeTable(const std::string& path) {
#if defined(_WIN32)
    SetEnvironmentVariableA("QOSTDBU_TABLE", path.c_str());
    _putenv_s("QOSTDBU_TABLE", path.c_str());
#else
    setenv("QOSTDBU_TABLE", path.c_str(), 1);
#endif
}

// A file name as UTF-8, for the HTML page's title.
std::string DisplayName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
#if defined(_WIN32)
    return AnsiToUtf8(base);
#else
    return base;
#endif
}

// "call N of M" on standard error for a session that takes more than a moment, when it is a terminal.
class Progress {
public:
    Progress() : enabled(IsTerminal(stderr)), start(std::chrono::steady_clock::now()), last(start) {}
    ~Progress() { Clear(); }

    // A step that takes long for a large trace and reports no progress of its own.
    void Stage(const char* what) {
        if (!enabled) return;
        std::fprintf(stderr, "\rkivo-view: %s", what);
        std::fflush(stderr);
        shown = true;
    }

    void Update(std::size_t done, std::size_t total) {
        if (!enabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start < std::chrono::milliseconds(700) || now - last < std::chrono::milliseconds(100)) return;
        last = now;
        std::fprintf(stderr, "\rkivo-view: call %zu of %zu    ", done, total);
        std::fflush(stderr);
        shown = true;
    }

    void Clear() {
        if (!shown) return;
        std::fputs("\r                                                  \r", stderr);
        std::fflush(stderr);
        shown = false;
    }

private:
    bool enabled;
    bool shown = false;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
};

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Fail(const std::string& message) { std::fprintf(stderr, "kivo-view: %s\n", message.c_str()); }

// Traces from this size on take a noticeable time to parse.
constexpr std::size_t kLargeTrace = 4 << 20;

int Run(const tOptions& options) {
    using Clock = std::chrono::steady_clock;
    Progress progress;
    // A message goes on a line of its own, never behind the progress line.
    const auto fail = [&](const std::string& message) {
        progress.Clear();
        Fail(message);
    };
    auto start = Clock::now();
    std::string text;
    try {
        text = ReadTraceFile(options.trace);
    } catch (const TraceError& error) {
        fail(options.trace + ": " + error.what());
        return kExitBadInput;
    }
    const double readSeconds = SecondsSince(start);

    if (options.parseOnly) {
        start = Clock::now();
        try {
            ParseJsonOnly(text);
        } catch (const TraceError& error) {
            fail(options.trace + ": " + error.what());
            return kExitBadInput;
        }
        if (options.timings) {
            std::fprintf(stderr, "kivo-view: read %.3f s, parse %.3f s\n", readSeconds, SecondsSince(start));
        }
        return 0;
    }

    tReadTimes readTimes;
    tTrace trace;
    try {
        if (text.size() >= kLargeTrace) progress.Stage("reading the trace");
        trace = ParseTrace(text, &readTimes);
    } catch (const TraceError& error) {
        fail(options.trace + ": " + error.what());
        return kExitBadInput;
    }
    std::string().swap(text);

    std::string attributes = options.attributes;
    if (attributes.empty()) {
        const std::string bundled = ProgramDirectory() + "samples/attributes.json";
        if (IsReadable(bundled)) attributes = bundled;
    } else if (!IsReadable(attributes)) {
        fail("cannot read the attribute table " + attributes);
        return kExitBadInput;
    }
    if (!attributes.empty()) SetAttributeTable(attributes);

    const std::string pluginPath = options.plugin.empty() ? DefaultPluginPath() : options.plugin;
    start = Clock::now();
    std::string output;
    try {
        const bool color = options.format == "text" && UseColor(options.color);
        std::unique_ptr<ResultSink> sink;
        if (options.summary && options.format != "html") {
            sink = MakeSummaryRenderer(options.format);
        } else if (options.format == "json") {
            sink = MakeJsonRenderer();
        } else if (options.format == "html") {
            sink = MakeHtmlRenderer(DisplayName(options.trace), options.summary);
        } else {
            sink = MakeTextRenderer(tTextOptions{color});
        }
        FilteringSink filtered(options.filter, *sink);
        const Plugin plugin(pluginPath);
        RunSession(plugin, trace, filtered, [&](std::size_t done, std::size_t total) { progress.Update(done, total); });
        progress.Clear();
        output = filtered.Finish();
        if (options.filter.Active() && filtered.Passed() == 0) {
            Fail("no call of the " + std::to_string(trace.calls.size()) + " in the trace matches the filters");
        }
        if (color) EnableTerminalColors();
    } catch (const PluginError& error) {
        fail(error.what());
        return kExitBadPlugin;
    }
    const double runSeconds = SecondsSince(start);

    start = Clock::now();
    const std::size_t written = std::fwrite(output.data(), 1, output.size(), stdout);
    if (written != output.size() || std::fflush(stdout) != 0) {
        fail("cannot write the output");
        return kExitFailure;
    }
    if (options.timings) {
        std::fprintf(stderr,
                     "kivo-view: read %.3f s, parse %.3f s, model %.3f s, plug-in and rendering %.3f s, "
                     "write %.3f s (%zu calls)\n",
                     readSeconds, readTimes.json, readTimes.model, runSeconds, SecondsSince(start),
                     trace.calls.size());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
    // The output is the same bytes in both builds: no "\r\n" for "\n".
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    try {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--") == 0) break;
            if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
                std::fputs(kUsage, stdout);
                return 0;
            }
        }
        return Run(ParseOptions(argc, argv));
    } catch (const tUsageError& error) {
        Fail(error.message + " (kivo-view --help tells more)");
        return kExitBadInput;
    } catch (const std::bad_alloc&) {
        Fail("out of memory");
        return kExitFailure;
    } catch (const std::exception& error) {
        Fail(error.what());
        return kExitFailure;
    }
}
