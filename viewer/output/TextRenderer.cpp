// The viewer's text output: one line a call (number, error marker, description, status), written as each
// call is done, and with the details each call's property pages after its line.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {
namespace {

void Pad(std::string& out, std::size_t width, std::size_t to) {
    if (width < to) out.append(to - width, ' ');
}

// One call's line of the call list and its pages, as text, into the rendered call's buffers.
class CallText {
public:
    CallText(const tTextOptions& options, tRenderedCall& into) : options(options), list(into.list), pages(into.pages) {}

    void Make(const tCallResult& call) {
        list.clear();
        pages.clear();
        AddListLine(call);
        if (options.details) AddPages(call);
    }

private:
    void AddListLine(const tCallResult& call) {
        const std::string number = std::to_string(call.number);
        Pad(list, number.size(), 6);
        list += number;
        list += call.error ? " ! " : "   ";
        // Black is the list's default colour; on a terminal it is left to the terminal's own.
        const bool colored = options.color && call.color != 0;
        if (colored) {
            list += "\x1b[38;2;" + std::to_string(call.color & 0xFF) + ';' + std::to_string((call.color >> 8) & 0xFF) +
                    ';' + std::to_string((call.color >> 16) & 0xFF) + 'm';
        }
        // A call without records has no description: the host's list then shows the function's name.
        AppendVisible(list, ListedDescription(call));
        if (!call.statusColumn.empty()) {
            list += "  = ";
            AppendVisible(list, call.statusColumn);
        }
        if (colored) list += "\x1b[0m";
        list += '\n';
    }

    void Table(const char* heading, const tNameValueTable& table) {
        pages += "  ";
        pages += heading;
        pages += '\n';
        std::size_t widest = 0;
        for (const std::string& name : table.names) widest = std::max(widest, VisibleWidth(name));
        const std::size_t rows = std::max(table.names.size(), table.values.size());
        for (std::size_t i = 0; i < rows; ++i) {
            pages += "    ";
            std::size_t width = 0;
            if (i < table.names.size()) {
                AppendVisible(pages, table.names[i]);
                width = VisibleWidth(table.names[i]);
            }
            Pad(pages, width, widest + 2);
            if (i < table.values.size()) AppendVisible(pages, table.values[i]);
            pages += '\n';
        }
        if (rows == 0) pages += "    (none)\n";
    }

    // "  Label        text", without trailing blanks when the text is empty.
    void Labelled(const char* label, const std::string& text) {
        pages += "  ";
        pages += label;
        if (!text.empty()) {
            Pad(pages, std::char_traits<char>::length(label), 13);
            AppendVisible(pages, text);
        }
        pages += '\n';
    }

    void AddPages(const tCallResult& call) {
        pages += "Call ";
        pages += std::to_string(call.number);
        pages += ": ";
        AppendVisible(pages, call.title);
        pages += '\n';
        pages += "  Pages\n";
        for (const std::string& page : call.pages) {
            pages += "    ";
            AppendVisible(pages, page);
            pages += '\n';
        }
        if (call.hasInputPage) Table("Input", call.input);
        if (call.hasOutputPage) {
            Table("Output", call.output);
            Labelled("Status", call.status);
            Labelled("Description", call.statusDescription);
        }
        if (call.hasBufferPage) {
            pages += "  Buffers\n";
            for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
                pages += "    ";
                AppendVisible(pages, call.bufferNames[i]);
                pages += '\n';
                if (i >= call.buffers.size()) continue;
                const tBufferListing& buffer = call.buffers[i];
                if (!buffer.text.empty() && buffer.text != call.bufferNames[i]) {
                    pages += "      ";
                    AppendVisible(pages, buffer.text);
                    pages += '\n';
                }
                for (const std::string& line : buffer.lines) {
                    pages += "      ";
                    AppendVisible(pages, line);
                    pages += '\n';
                }
            }
        }
    }

    const tTextOptions& options;
    std::string& list;
    std::string& pages;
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
