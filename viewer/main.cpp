// kivo-view: shows a traced session of driver calls as the host would, through the format plug-in.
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

#include "viewer/PluginLoader.h"
#include "viewer/ViewTrace.h"

namespace {

using namespace kivo::viewer;

constexpr int kExitFailure = 1;     // the output could not be written, or memory ran out
constexpr int kExitBadInput = 2;    // the command line or the trace file
constexpr int kExitBadPlugin = 3;   // the plug-in cannot be loaded or used

constexpr const char kUsage[] =
    "usage: kivo-view [--format text|json|html] [--color auto|always|never]\n"
    "                 [--attributes FILE] [--plugin PATH] [--jobs N] TRACE\n"
    "\n"
    "Shows the calls of a traced session (a JSON trace file) as the format plug-in presents them.\n"
    "  --format      text (default), json or html, written to standard output\n"
    "  --color       colour the call list on a terminal (auto: when standard output is one and NO_COLOR\n"
    "                is not set)\n"
    "  --attributes  the attribute table for the sample attribute database (default: the bundled one)\n"
    "  --plugin      the plug-in to load (default: the one beside this program)\n"
    "  --jobs        threads that run the plug-in's work on calls of their own (default: one per core);\n"
    "                the output keeps the trace's order\n"
    "TRACE is a file, or - for standard input. Each call is written as soon as it and the calls before it\n"
    "are done; a fault in the trace stops the output at that call.\n"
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
    unsigned jobs = 0;       // 0: one per core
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

// A count of threads from 1 to 1024.
unsigned ParseJobs(const std::string& value) {
    unsigned long count = 0;
    bool digits = !value.empty() && value.size() <= 4;
    for (const char c : value) {
        digits = digits && c >= '0' && c <= '9';
        if (digits) count = count * 10 + static_cast<unsigned long>(c - '0');
    }
    if (!digits || count < 1 || count > 1024) {
        throw tUsageError{"--jobs must be a number from 1 to 1024, not \"" + value + "\""};
    }
    return static_cast<unsigned>(count);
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
            } else if (std::string jobs; TakeValue(argc, argv, i, "--jobs", jobs)) {
                options.jobs = ParseJobs(jobs);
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

void Fail(const std::string& message) { std::fprintf(stderr, "kivo-view: %s\n", message.c_str()); }

int Run(const tOptions& options) {
    std::string attributes = options.attributes;
    if (attributes.empty()) {
        const std::string bundled = ProgramDirectory() + "samples/attributes.json";
        if (IsReadable(bundled)) attributes = bundled;
    } else if (!IsReadable(attributes)) {
        Fail("cannot read the attribute table " + attributes);
        return kExitBadInput;
    }
    if (!attributes.empty()) SetAttributeTable(attributes);

    tViewRequest request;
    request.trace = options.trace;
    request.format = options.format;
    request.color = options.format == "text" && UseColor(options.color);
    request.pluginPath = options.plugin.empty() ? DefaultPluginPath() : options.plugin;
    request.jobs = options.jobs;
    request.parseOnly = options.parseOnly;
    request.timings = options.timings;
    if (request.color) EnableTerminalColors();
    return ViewTrace(request);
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
