// The viewer's pipeline wired for one run: reader, runner and renderer, with the faults of each as one line
// on standard error and the viewer's exit status.
#include "viewer/ViewTrace.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "viewer/ConsoleText.h"
#include "viewer/FileNames.h"
#include "viewer/Utf8.h"
#include "viewer/input/FileInput.h"
#include "viewer/input/CallDecoder.h"
#include "viewer/input/TraceReader.h"
#include "viewer/load/DatabasePreload.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/output/OutputFile.h"
#include "viewer/output/Renderers.h"
#include "viewer/run/SessionRunner.h"

namespace kivo::viewer {
namespace {


bool IsTerminal(std::FILE* stream) {
#if defined(_WIN32)
    return _isatty(_fileno(stream)) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

// Colours on the call lines: asked for, or on a terminal that has not been told to go without.
bool UseColor(const std::string& mode) {
    if (mode == "always") return true;
    if (mode == "never") return false;
    const char* noColor = std::getenv("NO_COLOR");
    if (noColor != nullptr && *noColor != '\0') return false;
    const char* term = std::getenv("TERM");
    if (term != nullptr && std::strcmp(term, "dumb") == 0) return false;
    return IsTerminal(stdout);
}

// A terminal says that it takes 24-bit colours in COLORTERM; any other takes the 256-colour palette.
bool TakesTrueColor() {
    const char* colorTerm = std::getenv("COLORTERM");
    return colorTerm != nullptr && (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0);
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

// "call N" on standard error for a session that takes more than a moment, when it is a terminal.
class Progress {
public:
    Progress() : enabled(IsTerminal(stderr)), start(std::chrono::steady_clock::now()), last(start) {}
    ~Progress() { Clear(); }

    void Update(std::size_t done) {
        if (!enabled) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - start < std::chrono::milliseconds(700) || now - last < std::chrono::milliseconds(100)) return;
        last = now;
        std::fprintf(stderr, "\rkivo-view: call %zu    ", done);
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

// A file's name without its folder, for the HTML page's title.
std::string DisplayName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct tFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int ViewTrace(const tOptions& request) {
    const auto start = std::chrono::steady_clock::now();
    Progress progress;
    // A message goes on a line of its own, never behind the progress line.
    const auto fail = [&](const std::string& message) {
        progress.Clear();
        PrintMessage(message);
    };

    const bool fromStdin = request.trace == "-";
    const std::string traceName = fromStdin ? "standard input" : request.trace;
    std::unique_ptr<std::FILE, tFileCloser> opened;
    std::FILE* file = stdin;
    if (fromStdin) {
#if defined(_WIN32)
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    } else {
        opened.reset(OpenFile(request.trace, "rb"));
        if (!opened) {
            fail(traceName + ": cannot open: " + std::strerror(errno));
            return kExitBadInput;
        }
        file = opened.get();
    }
    FileInput source(file);
    const tTraceInput input = [&source](char* buffer, std::size_t size) { return source.Read(buffer, size); };

    if (request.parseOnly) {
        std::size_t calls = 0;
        tTraceHandler handler;
        DecodeState state;
        handler.call = [&](tCallText&& text) {
            ParseCallJson(text, state);
            ++calls;
            return true;
        };
        try {
            ReadTrace(input, handler);
        } catch (const TraceError& error) {
            fail(traceName + ": " + error.what());
            return kExitBadInput;
        }
        if (request.timings) std::fprintf(stderr, "kivo-view: read and parse %.3f s (%zu calls)\n", SecondsSince(start), calls);
        return 0;
    }

    std::unique_ptr<Renderer> renderer;
    const std::optional<tSummarySort> sort = ParseSummarySort(request.sort);
    if (request.summary && request.format != "html") {
        renderer = MakeSummaryRenderer(request.format, sort);
    } else if (request.format == "json") {
        renderer = MakeJsonRenderer();
    } else if (request.format == "html") {
        renderer = MakeHtmlRenderer(fromStdin ? std::string() : DisplayName(request.trace), request.summary, sort,
                                    DescribeFilters(request.filter));
    } else {
        const bool color = UseColor(request.color);
        if (color) EnableTerminalColors();
        renderer = MakeTextRenderer(tTextOptions{color, request.details, TakesTrueColor()});
    }
    FilteringRenderer shown(request.filter, *renderer);
    std::optional<OutputFile> outputFile;
    if (!request.output.empty()) {
        try {
            outputFile.emplace(request.output);
        } catch (const WriteError& error) {
            fail(error.what());
            return kExitFailure;
        }
    }
    Output out(outputFile ? outputFile->Stream() : stdout);
    std::size_t written = 0;
    // The file of --output takes the place of the one named once the run has shown a call, or has ended
    // well without any; else the older file stays as it was.
    const auto finish = [&](int status) {
        if (!outputFile || (status != 0 && written == 0)) return status;
        try {
            out.Flush();
            outputFile->Keep();
        } catch (const WriteError& error) {
            fail(error.what());
            return kExitFailure;
        }
        return status;
    };
    try {
        // Loaded before the plug-in and released after it.
        const DatabasePreload database(request.database);
        const Plugin plugin(request.plugin);
        tSessionOptions options;
        options.jobs = request.jobs == 0 ? DefaultJobs() : request.jobs;
        options.stopInput = [&source] { source.Stop(); };
        RunSession(plugin, input, shown, out, options, [&](std::size_t done) {
            written = done;
            progress.Update(done);
        });
        progress.Clear();
        // Asked while the plug-in, which holds the database it bound, is still loaded.
        if (written > 0) {
            const std::string warning = DatabaseWarning(request.attributes);
            if (!warning.empty()) fail(warning);
        }
    } catch (const TraceError& error) {
        fail(traceName + ": " + error.what());
        return finish(kExitBadInput);
    } catch (const PluginError& error) {
        fail(error.what());
        return finish(kExitBadPlugin);
    } catch (const DatabaseError& error) {
        fail(error.what());
        return finish(kExitBadPlugin);
    } catch (const WriteError& error) {
        fail(error.what());
        return finish(kExitFailure);
    }
    if (request.filter.Active() && shown.Passed() == 0) {
        fail("no call of the " + std::to_string(shown.Seen()) + " in the trace matches the filters");
    }
    progress.Clear();
    if (request.timings) std::fprintf(stderr, "kivo-view: %zu calls in %.3f s\n", written, SecondsSince(start));
    return finish(0);
}

}  // namespace kivo::viewer
