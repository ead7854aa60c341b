// kivo-view: shows a traced session of driver calls as the host would, through the format plug-in.
#include <chrono>
#include <cerrno>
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

#include "viewer/CommandLine.h"
#include "viewer/DatabasePreload.h"
#include "viewer/CallFilter.h"
#include "viewer/PluginLoader.h"
#include "viewer/PluginVersion.h"
#include "viewer/Renderers.h"
#include "viewer/SessionRunner.h"
#include "viewer/Summary.h"
#include "viewer/TraceReader.h"
#include "viewer/Utf8.h"

namespace {

using namespace kivo::viewer;

constexpr int kExitFailure = 1;     // the output could not be written, or memory ran out
constexpr int kExitBadInput = 2;    // the command line or the trace file
constexpr int kExitBadPlugin = 3;   // the plug-in or the database cannot be loaded or used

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

// The trace from standard input, whole.
std::string ReadStandardInput() {
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    std::string content;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, stdin)) > 0) content.append(block, got);
    if (std::ferror(stdin) != 0) throw TraceError("cannot read: " + std::string(std::strerror(errno)));
    return content;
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
    if (path == "-") return "standard input";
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
    const std::string traceName = options.trace == "-" ? "standard input" : options.trace;
    try {
        text = options.trace == "-" ? ReadStandardInput() : ReadTraceFile(options.trace);
    } catch (const TraceError& error) {
        fail(traceName + ": " + error.what());
        return kExitBadInput;
    }
    const double readSeconds = SecondsSince(start);

    if (options.parseOnly) {
        start = Clock::now();
        try {
            ParseJsonOnly(text);
        } catch (const TraceError& error) {
            fail(traceName + ": " + error.what());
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
        fail(traceName + ": " + error.what());
        return kExitBadInput;
    }
    std::string().swap(text);

    std::string attributes = options.attributes;
    if (attributes.empty()) {
        const std::string bundled = ProgramDirectory() + "samples/attributes.json";
        if (IsReadable(bundled)) attributes = bundled;
    } else {
        try {
            CheckAttributeTable(attributes);
        } catch (const TableError& error) {
            fail(std::string("attribute table ") + error.what());
            return kExitBadInput;
        }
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
        // Loaded before the plug-in and released after it.
        const DatabasePreload database(options.database.empty() ? SampleDatabasePath() : options.database);
        FilteringSink filtered(options.filter, *sink);
        const Plugin plugin(pluginPath);
        RunSession(plugin, trace, filtered, [&](std::size_t done, std::size_t total) { progress.Update(done, total); });
        progress.Clear();
        if (!trace.calls.empty() && !DatabaseLoaded()) Fail(NoDatabaseWarning());
        output = filtered.Finish();
        if (options.filter.Active() && filtered.Passed() == 0) {
            Fail("no call of the " + std::to_string(trace.calls.size()) + " in the trace matches the filters");
        }
        if (color) EnableTerminalColors();
    } catch (const PluginError& error) {
        fail(error.what());
        return kExitBadPlugin;
    } catch (const DatabaseError& error) {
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
        const tOptions options = ParseCommandLine(argc, argv);
        if (options.help) {
            const std::string usage = UsageText();
            std::fwrite(usage.data(), 1, usage.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        if (options.version) {
            std::string text;
            try {
                text = VersionText(options.plugin.empty() ? DefaultPluginPath() : options.plugin);
            } catch (const PluginError& error) {
                Fail(error.what());
                return kExitBadPlugin;
            }
            std::fwrite(text.data(), 1, text.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : kExitFailure;
        }
        return Run(options);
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
