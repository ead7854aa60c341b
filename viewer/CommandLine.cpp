// The viewer's command line, read with CLI11; the messages and their exit statuses are the viewer's own.
#include "viewer/CommandLine.h"

#include <vector>

#include <CLI/CLI.hpp>

namespace kivo::viewer {
namespace {

// Turns the arguments into a checked tOptions, or throws tUsageError with the viewer's own
// wording. ParseCommandLine first has Arguments rewrite the raw list, then lets a tParser run
// CLI11 over it. CLI11 stores plain texts and flags directly in the options, while numbers and
// filters stay as raw strings that are converted afterwards. Whatever CLI11 could not place comes
// back as leftovers and is sorted into unknown options, the second trace of a diff and surplus
// files. UsageText builds the same parser just to print its help, so the help and the accepted
// options come from one set of registrations.
constexpr const char kDescription[] =
    "Shows the calls of a traced session (a JSON trace file, or - for standard input) as the format plug-in\n"
    "presents them.\n"
    "kivo-view diff GOOD BAD [OPTIONS] compares two runs of the same program: it aligns their calls (session\n"
    "handles left out) and shows where they part and each hunk, like a unified diff (--format json, html);\n"
    "the filters choose the calls compared in both. Exit status: 0 the same, 1 different, 2 trouble.\n";

constexpr const char kFooter[] =
    "The plug-in finds the attribute database qostdbu by its bare name. The viewer first loads the one that\n"
    "--database names (default: the sample database in its own tree), so that the plug-in finds that one;\n"
    "with --database system it leaves the search to the system, as on a host installation.\n"
    "The trace's texts are UTF-8. The names of calls, parameters, interfaces and buffers and the status\n"
    "descriptions go to the host in the system ANSI code page ('?' for a character it lacks); a parameter's\n"
    "\"text\" value is the text's UTF-8 bytes, passed to the host unchanged.\n"
    "TRACE is a file, or - for standard input. Each call is written as soon as it and the calls before it\n"
    "are done; a fault in the trace stops the output at that call.\n"
    "Filters: calls keep their trace numbers; given together, a call must pass all of them.\n"
    "Exit status: 0 done, 1 the output could not be written, 2 bad command line or input, 3 the plug-in\n"
    "or the database cannot be loaded.";

// The short forms, as grep and strace have them: each stands for its long form, in the same places.
struct tShortForm {
    const char* shortName;
    const char* longName;
};
// Only options registered through Names get their short form from here. The ones added with a
// literal name, such as --errors, --name, --calls and --thread, would ignore an entry in this
// table.
constexpr tShortForm kShortForms[] = {
    {"-j", "--jobs"}, {"-o", "--output"}, {"-V", "--details"}, {"-s", "--summary"}, {"-i", "--ignore-case"},
};

// An option's names for CLI11: "-j,--jobs", or the long name alone.
std::string Names(const char* longName) {
    for (const tShortForm& form : kShortForms) {
        // One side has to be a std::string: comparing two const char pointers would compare
        // addresses, not letters.
        if (std::string(form.longName) == longName) return std::string(form.shortName) + ',' + longName;
    }
    return longName;
}

// The CLI11 app together with the variables it writes to. The options keep references to these
// members, so the object has to stay where it was built until parsing is over.
struct tParser {
    CLI::App app{kDescription, "kivo-view"};
    tOptions options;
    // From here on the members hold values as typed. They are converted after parsing, so that a
    // bad number or range is reported by ParseJobs or as a FilterError instead of as a CLI11
    // conversion error.
    std::string jobs;
    std::vector<std::string> names;
    std::vector<std::string> ranges;
    std::string status;
    std::string find;
    std::vector<std::string> threads;
    std::string slowerThan;

    tParser() {
        app.set_help_flag("-h,--help", "show this help");
        app.footer(kFooter);
        app.allow_extras();  // unknown options and extra files get the viewer's own messages
        app.allow_windows_style_options(false);  // "/dir/trace.json" is a file, also on Windows
        Value("--format", options.format, "text (default), json or html, written to standard output")
            ->type_name("FORMAT");
        Value("--color", options.color,
              "colour the call list: auto (default: on a terminal without NO_COLOR), always, never")
            ->type_name("WHEN");
        Value("--attributes", options.attributes,
              "the attribute table of the sample database (default: the bundled one)")
            ->type_name("FILE");
        Value("--plugin", options.plugin, "the plug-in to load (default: the one beside this program)")
            ->type_name("PATH");
        Value("--database", options.database,
              "a qostdbu to load first, or system (default: the sample one beside this program)")
            ->type_name("PATH");
        Value("--jobs", jobs, "threads that run the plug-in's work on calls of their own, 1 to 1024 (default: "
              "one per core, less a tenth of the cores for the reader and the writer); the output keeps "
              "the trace's order")->type_name("N");
        Value("--output", options.output,
              "write to FILE what standard output would take; a run that fails before its first call leaves "
              "FILE as it was")
            ->type_name("FILE");
        app.add_flag(Names("--details"), options.details,
                     "the text shows each call's pages after its line (JSON and the page always hold them)");
        app.add_flag(Names("--summary"), options.summary,
                     "the number of calls and failing calls (and with durations their time), per function, per status "
                     "and per thread, instead of the calls "
                     "(an HTML page always shows it, above its calls)");
        Value("--sort", options.sort,
              "the summary's order: calls, time, failures or name (default: time when the trace has "
              "durations, else as the calls came)")
            ->type_name("ORDER");
        app.add_flag("--errors", options.filter.errors, "only the calls shown as failing")->group("Filters");
        // A vector option would by default go on taking the arguments after it, the trace file
        // included. Limited to one value for each occurrence, "--name a --name b run.json" gives
        // the patterns a and b and leaves run.json for TRACE. --calls and --thread are set up the
        // same way.
        app.add_option("--name", names, "calls whose name holds the text, or with * and ? matches the whole pattern (acqGet*); repeated: any "
              "of them")
            ->type_name("GLOB")->expected(1)->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("Filters");
        app.add_option("--calls", ranges, "calls by number: 15, 100-200, 5000-; repeated: any of them")
            ->type_name("RANGE")->expected(1)->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("Filters");
        Value("--status", status, "calls whose status is this decimal number (-1001)")->type_name("N")->group("Filters");
        Value("--find", find,
              "calls in whose description, parameter values, status description or buffers' text the text occurs")
            ->type_name("TEXT")->group("Filters");
        app.add_option("--thread", threads, "calls made on the thread of this number; repeated: any of them")
            ->type_name("N")->expected(1)->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)->group("Filters");
        Value("--slower-than", slowerThan, "calls that took longer than this: 250us, 5ms, 1.5s")
            ->type_name("DURATION")->group("Filters");
        app.add_flag(Names("--ignore-case"), options.filter.ignoreCase,
                     "--name and --find match whatever the letters' case: ASCII, Latin-1 and Latin Extended-A "
                     "(every letter of code page 1252), Greek, Cyrillic, the full-width Latin letters and the "
                     "Roman numerals (those of code page 932), by simple case folding")
            ->group("Filters");
        // An ordinary flag, not CLI11's version flag, which would end the parse with an exception;
        // the caller finds it in the options.
        app.add_flag("--version", options.version, "show the viewer's and the plug-in's version");
        // An empty group name keeps an option out of the help text while it is still accepted;
        // this holds for --timings too.
        app.add_flag("--parse-only", options.parseOnly)->group("");
        app.add_flag("--timings", options.timings)->group("");
        // Takes a single file. Further ones end up in the app's remaining arguments, where
        // ParseCommandLine picks up the second trace of a diff.
        app.add_option("TRACE", options.trace, "the trace file, or - for standard input")->type_name("");
    }

    // A value option: the last one given counts.
    CLI::Option* Value(const char* name, std::string& value, const char* description) {
        return app.add_option(Names(name), value, description)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
};

// CLI11 reads "--name=" as "--name" with the value in the next argument; here it is an empty value.
std::vector<std::string> Arguments(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    // Set at "--", after which arguments are copied untouched, so that a file named "--x=" keeps
    // its name.
    bool endOfOptions = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") endOfOptions = true;
        // Only an argument whose first '=' is its last character is split: "--name=" becomes
        // "--name" and "", while "--find=a=" passes through whole, its value being "a=". The size
        // test leaves out "--=", which has no name.
        if (!endOfOptions && argument.size() > 3 && argument.compare(0, 2, "--") == 0 &&
            argument.find('=') == argument.size() - 1) {
            arguments.push_back(argument.substr(0, argument.size() - 1));
            arguments.emplace_back();
        } else {
            arguments.push_back(argument);
        }
    }
    return arguments;
}

// A count of threads from 1 to 1024.
unsigned ParseJobs(const std::string& value) {
    unsigned long count = 0;
    // At most four digits, so the count cannot pass 9999 and never overflows before the range
    // check. "16" goes 0, 1, 16; "0016" gives 16 as well; "+5", "1025" and an empty text are
    // refused.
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

// Accepts a value that equals one of the allowed words exactly, case included. The choices text is
// only the wording of the message, so it has to be changed along with the list: "--format must be
// text, json or html, not "xml"".
void CheckChoice(const char* name, const std::string& value, const char* choices,
                 std::initializer_list<const char*> allowed) {
    for (const char* choice : allowed) {
        if (value == choice) return;
    }
    throw tUsageError{std::string(name) + " must be " + choices + ", not \"" + value + "\""};
}

}  // namespace

// Checks run in a fixed order and the first trouble found is the one reported. The result is a
// copy of the parser's options, since the parser ends with this call.
tOptions ParseCommandLine(int argc, const char* const* argv) {
    // "kivo-view diff ...": the word stands where the program's name would, and the options are the same.
    const bool diff = argc > 1 && std::string(argv[1]) == "diff";
    // After the shift argv[0] is "diff", which Arguments skips as it would the program's name. A
    // trace file that is itself called diff has to be given as "./diff" or after "--".
    if (diff) --argc, ++argv;
    tParser parser;
    std::vector<std::string> arguments = Arguments(argc, argv);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        parser.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // A fresh object, so nothing half parsed leaks out. The checks further down are skipped:
        // "--help --format xml" still shows the help. This handler and the next must stand before
        // the one for ParseError, their base class.
        tOptions help;
        help.help = true;
        return help;
    } catch (const CLI::ArgumentMismatch& error) {
        // "--name: 1 required ... missing"
        const std::string what = error.what();
        // Keeps what precedes the first colon, the option's name, so the message reads "--name
        // needs a value".
        throw tUsageError{what.substr(0, what.find(':')) + " needs a value"};
    } catch (const CLI::ParseError& error) {
        throw tUsageError{error.what()};
    }
    tOptions& options = parser.options;

    bool endOfOptions = false;
    for (const std::string& extra : parser.app.remaining()) {
        // CLI11 leaves the "--" itself among the remaining arguments. The first one is dropped,
        // and what follows it counts as a file even with a leading dash.
        if (extra == "--" && !endOfOptions) {
            endOfOptions = true;
        } else if (!endOfOptions && extra.size() > 1 && extra[0] == '-') {
            throw tUsageError{"unknown option " + extra};
        } else if (diff && options.otherTrace.empty()) {
            options.otherTrace = extra;
        } else {
            throw tUsageError{std::string(diff ? "two" : "only one") + " trace file" + (diff ? "s" : "") + ", not also " + extra};
        }
    }
    // An empty value is passed over here, and likewise for --status and --slower-than, so that the
    // loop below can say "needs a value" instead of complaining about a malformed number.
    if (parser.app.count("--jobs") > 0 && !parser.jobs.empty()) options.jobs = ParseJobs(parser.jobs);
    options.filter.names = parser.names;
    for (const std::string& range : parser.ranges) {
        try {
            options.filter.ranges.push_back(ParseCallRange(range));
        } catch (const FilterError& error) {
            throw tUsageError{error.what()};
        }
    }
    if (parser.app.count("--status") > 0 && !parser.status.empty()) {
        try {
            options.filter.status = ParseStatus(parser.status);
        } catch (const FilterError& error) {
            throw tUsageError{error.what()};
        }
    }
    // Set by whether the option was given, not by its text; an empty text is refused further down.
    if (parser.app.count("--find") > 0) options.filter.find = parser.find;
    // Looks at every repeated value, not just the last. It comes before the threads are converted,
    // so that an empty one gets this message and not ParseThread's. The address of the list tells
    // which option to name.
    for (const std::vector<std::string>* values : {&parser.names, &parser.ranges, &parser.threads}) {
        for (const std::string& value : *values) {
            if (value.empty()) {
                throw tUsageError{std::string(values == &parser.names    ? "--name"
                                              : values == &parser.ranges ? "--calls"
                                                                         : "--thread") +
                                  " needs a value"};
            }
        }
    }
    try {
        for (const std::string& thread : parser.threads) options.filter.threads.push_back(ParseThread(thread));
        if (parser.app.count("--slower-than") > 0 && !parser.slowerThan.empty()) {
            options.filter.slowerThan = ParseSlowerThan(parser.slowerThan);
        }
    } catch (const FilterError& error) {
        throw tUsageError{error.what()};
    }
    // Reads the value CLI11 settled on, the last one given: "--format= --format json" passes,
    // while "--jobs=" alone is refused. This has to precede CheckChoice, which would report an
    // empty format as a wrong word.
    for (const char* name : {"--format", "--color", "--attributes", "--plugin", "--database", "--jobs",
                             "--output", "--status", "--find", "--sort", "--slower-than"}) {
        if (parser.app.count(name) > 0 && parser.app.get_option(name)->as<std::string>().empty())
            throw tUsageError{std::string(name) + " needs a value"};
    }
    // --format and --color are checked even when not given, so their defaults in tOptions must be
    // among these words. --sort is checked only when given, because its default depends on the
    // trace.
    CheckChoice("--format", options.format, "text, json or html", {"text", "json", "html"});
    CheckChoice("--color", options.color, "auto, always or never", {"auto", "always", "never"});
    if (parser.app.count("--sort") > 0) {
        CheckChoice("--sort", options.sort, "calls, time, failures or name", {"calls", "time", "failures", "name"});
    }
    // No trace is needed to show the version, so this returns before the trace checks and before
    // diff is set. Bad options and filter values have already been refused by now.
    if (options.version) return options;
    if (parser.app.count("TRACE") == 0) throw tUsageError{diff ? "diff needs two trace files, GOOD and BAD" : "no trace file given"};
    // The argument was given but is an empty string, which the count above does not catch.
    if (options.trace.empty()) throw tUsageError{"the trace file name is empty"};
    if (diff) {
        options.diff = true;
        if (options.otherTrace.empty()) throw tUsageError{"diff needs two trace files, GOOD and BAD"};
        // Standard input can be read through only once, so it cannot supply both runs.
        if (options.trace == "-" && options.otherTrace == "-") throw tUsageError{"only one of the traces can be standard input"};
        if (options.summary) throw tUsageError{"diff shows no --summary"};
    }
    return options;
}

// The temporary parser lives until help() has returned its string, so nothing refers to it
// afterwards.
std::string UsageText() { return tParser().app.help(); }

}  // namespace kivo::viewer
