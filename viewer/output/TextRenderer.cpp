// The viewer's text output: one line a call (number, error marker, description, status), written as each
// call is done, and with the details each call's property pages after its line.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/TextBuilder.h"
#include "viewer/output/TextForms.h"
#include "viewer/output/TimeForms.h"

namespace kivo::viewer {
namespace {

void Pad(TextBuilder& out, std::size_t width, std::size_t to) {
    if (width >= to) return;
    out.Reserve(to - width);
    std::memset(out.Next(), ' ', to - width);
    out.Advance(to - width);
}

void AppendNumber(TextBuilder& out, long long number) {
    out.Reserve(24);
    const auto end = std::to_chars(out.Next(), out.Next() + 24, number).ptr;
    out.Advance(static_cast<std::size_t>(end - out.Next()));
}

// The 256-colour palette's six levels of each primary in its colour cube.
constexpr int kCubeLevels[] = {0, 95, 135, 175, 215, 255};

int CubeIndex(int value) { return value < 48 ? 0 : value < 115 ? 1 : (value - 35) / 40; }

int Square(int value) { return value * value; }

// The palette's entry nearest to red, green and blue: in the colour cube (16 to 231) or on the grey ramp
// (232 to 255, 8 to 238 in steps of 10), whichever is nearer.
int PaletteIndex(int red, int green, int blue) {
    const int r = CubeIndex(red), g = CubeIndex(green), b = CubeIndex(blue);
    const int cubeDistance = Square(kCubeLevels[r] - red) + Square(kCubeLevels[g] - green) + Square(kCubeLevels[b] - blue);
    const int average = (red + green + blue) / 3;
    const int grey = average < 8 ? 0 : average > 238 ? 23 : (average - 8 + 5) / 10;
    const int level = 8 + 10 * grey;
    const int greyDistance = Square(level - red) + Square(level - green) + Square(level - blue);
    return greyDistance < cubeDistance ? 232 + grey : 16 + 36 * r + 6 * g + b;
}

// The escape that gives a colour of the host's form, 0x00BBGGRR: exactly, on a terminal that says it takes
// 24-bit colours; else the palette's nearest, which every colour terminal takes.
void AppendColor(TextBuilder& out, unsigned long color, bool trueColor) {
    const int red = static_cast<int>(color & 0xFF);
    const int green = static_cast<int>((color >> 8) & 0xFF);
    const int blue = static_cast<int>((color >> 16) & 0xFF);
    if (trueColor) {
        out.Append("\x1b[38;2;");
        AppendNumber(out, red);
        out.Append(';');
        AppendNumber(out, green);
        out.Append(';');
        AppendNumber(out, blue);
    } else {
        out.Append("\x1b[38;5;");
        AppendNumber(out, PaletteIndex(red, green, blue));
    }
    out.Append('m');
}

// One call's line of the call list and its pages, as text, into the rendered call's buffers.
class CallText {
public:
    CallText(const tTextOptions& options, tRenderedCall& into)
        : options(options), list(Cleared(into.list)), pages(Cleared(into.pages)) {}

    void Make(const tCallResult& call) {
        AddListLine(call);
        if (options.details) AddPages(call);
    }

private:
    static std::string& Cleared(std::string& text) {
        text.clear();
        return text;
    }

    void AddListLine(const tCallResult& call) {
        char number[24];
        const auto numberEnd = std::to_chars(number, number + sizeof number, call.number).ptr;
        const auto numberSize = static_cast<std::size_t>(numberEnd - number);
        Pad(list, numberSize, 6);
        list.Append(number, numberSize);
        Put(list, call.error ? " ! " : "   ");
        // The start and duration columns of a call the trace timed; a call without either reads as before.
        if (call.start || call.duration) {
            const std::string start = call.start ? FormatOffset(*call.start) : std::string();
            Pad(list, start.size(), kStartWidth);
            Put(list, start);
            const std::string duration = call.duration ? FormatDuration(*call.duration) : std::string();
            Pad(list, duration.size(), kDurationWidth + 2);
            Put(list, duration);
            Put(list, "  ");
        }
        // Black is the list's default colour; on a terminal it is left to the terminal's own.
        const bool colored = options.color && call.color != 0;
        if (colored) AppendColor(list, call.color, options.trueColor);
        // A call without records has no description: the host's list then shows the function's name.
        AppendVisible(list, ListedDescription(call));
        if (!call.statusColumn.empty()) {
            Put(list, "  = ");
            AppendVisible(list, call.statusColumn);
        }
        if (colored) Put(list, "\x1b[0m");
        Put(list, '\n');
    }

    void Table(const char* heading, const tNameValueTable& table) {
        Put(pages, "  ");
        Put(pages, heading);
        Put(pages, '\n');
        std::size_t widest = 0;
        for (const std::string& name : table.names) widest = std::max(widest, VisibleWidth(name));
        const std::size_t rows = std::max(table.names.size(), table.values.size());
        for (std::size_t i = 0; i < rows; ++i) {
            Put(pages, "    ");
            std::size_t width = 0;
            if (i < table.names.size()) {
                AppendVisible(pages, table.names[i]);
                width = VisibleWidth(table.names[i]);
            }
            Pad(pages, width, widest + 2);
            if (i < table.values.size()) AppendVisible(pages, table.values[i]);
            Put(pages, '\n');
        }
        if (rows == 0) Put(pages, "    (none)\n");
    }

    // "  Label        text", without trailing blanks when the text is empty.
    void Labelled(const char* label, const std::string& text) {
        Put(pages, "  ");
        Put(pages, label);
        if (!text.empty()) {
            Pad(pages, std::char_traits<char>::length(label), 13);
            AppendVisible(pages, text);
        }
        Put(pages, '\n');
    }

    // The host's general page: when the call began and ended, how long it took, its process and thread, as a
    // table of names and values (written here at once: a timed trace has it on every call).
    void AddGeneral(const tCallResult& call) {
        if (!call.start && !call.duration && !call.thread && !call.process) return;
        Put(pages, "  General\n");
        // The values line up two blanks after the widest name of those that the call has.
        const std::size_t width = 2 + (call.duration  ? 8   // "Duration"
                                       : call.process ? 7   // "Process"
                                       : call.thread  ? 6   // "Thread"
                                                      : 5);  // "Start"
        const auto row = [this, width](const char* name, std::string_view value) {
            Put(pages, "    ");
            Put(pages, name);
            Pad(pages, std::char_traits<char>::length(name), width);
            Put(pages, value);
            Put(pages, '\n');
        };
        if (!call.startText.empty()) row("Start", call.startText);
        if (!call.endText.empty()) row("End", call.endText);
        if (call.duration) row("Duration", FormatDuration(*call.duration));
        const auto numberRow = [&](const char* name, unsigned long long value) {
            char digits[24];
            const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
            row(name, std::string_view(digits, static_cast<std::size_t>(end - digits)));
        };
        if (call.process) numberRow("Process", *call.process);
        if (call.thread) numberRow("Thread", *call.thread);
    }

    void AddPages(const tCallResult& call) {
        pages.Append("Call ");
        AppendNumber(pages, call.number);
        Put(pages, ": ");
        AppendVisible(pages, call.title);
        Put(pages, '\n');
        Put(pages, "  Pages\n");
        for (const std::string& page : call.pages) {
            Put(pages, "    ");
            AppendVisible(pages, page);
            Put(pages, '\n');
        }
        AddGeneral(call);
        if (call.hasInputPage) Table("Input", call.input);
        if (call.hasOutputPage) {
            Table("Output", call.output);
            Labelled("Status", call.status);
            Labelled("Description", call.statusDescription);
        }
        if (call.hasBufferPage) {
            Put(pages, "  Buffers\n");
            for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
                Put(pages, "    ");
                AppendVisible(pages, call.bufferNames[i]);
                Put(pages, '\n');
                if (i >= call.buffers.size()) continue;
                const tBufferListing& buffer = call.buffers[i];
                if (!buffer.text.empty() && buffer.text != call.bufferNames[i]) {
                    Put(pages, "      ");
                    AppendVisible(pages, buffer.text);
                    Put(pages, '\n');
                }
                for (const std::string& line : buffer.lines) {
                    Put(pages, "      ");
                    AppendVisible(pages, line);
                    Put(pages, '\n');
                }
            }
        }
    }

    // Wide enough for a start within the first hours and the longest duration below a second.
    static constexpr std::size_t kStartWidth = 11;
    static constexpr std::size_t kDurationWidth = 10;

    const tTextOptions& options;
    TextBuilder list;
    TextBuilder pages;
};

// Each call as it comes: its line, and with the details its pages right after it, as a tracing tool prints
// its calls. Nothing is held back, so the first call is on the output as soon as it is done, and what is
// written of a trace cut short is whole calls.
class TextRenderer : public Renderer {
public:
    explicit TextRenderer(const tTextOptions& options) : options(options) {}

    void Render(const tCallResult& call, tRenderedCall& into) const override {
        CallText(options, into).Make(call);
    }

    bool ReadsPages() const override { return options.details; }
    void Begin(Output&) override {}

    void Write(tRenderedCall&& call, Output& out) override {
        out.Write(call.list);
        if (options.details) {
            out.Write(call.pages);
            out.Write("\n");
        }
    }

    void End(Output&, bool) override {}

private:
    tTextOptions options;
};

}  // namespace

std::unique_ptr<Renderer> MakeTextRenderer(const tTextOptions& options) {
    return std::make_unique<TextRenderer>(options);
}

}  // namespace kivo::viewer
