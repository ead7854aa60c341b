// The viewer's text output: the call list (number, error marker, description, status), then each call's
// property pages.
#include <algorithm>
#include <string>
#include <vector>

#include "viewer/Renderers.h"

namespace kivo::viewer {
namespace {

// Characters, not bytes, so that columns line up with UTF-8 text.
std::size_t Width(const std::string& text) {
    std::size_t width = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the two bytes C3 A9
        // of "é" count as one.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
    }
    return width;
}

void Pad(std::string& out, std::size_t width, std::size_t to) {
    // Text already as wide as the column gets no blanks; the test also keeps the unsigned
    // subtraction from wrapping.
    if (width < to) out.append(to - width, ' ');
}

// Control characters in a text would move the cursor or recolour the terminal: they are shown as "^X".
void AppendVisible(std::string& out, const std::string& text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out += '^';
            // Adding '@' (0x40) maps a tab, 0x09, to "^I" and escape, 0x1B, to "^[". 0x7F lies
            // outside that scheme and becomes "^?".
            out += static_cast<char>(byte == 0x7F ? '?' : byte + '@');
        } else {
            out += c;
        }
    }
}

std::string Visible(const std::string& text) {
    std::string out;
    AppendVisible(out, text);
    return out;
}

// Each call is written once into two growing texts, list and pages, because the complete list has
// to precede the first page. Finish joins them under a heading whose count is known only after the
// last Add.
class TextRenderer : public ResultSink {
public:
    explicit TextRenderer(const tTextOptions& options) : options(options) {}

    void Add(const tCallResult& call) override {
        ++count;
        AddListLine(call);
        AddPages(call);
    }

    std::string Finish() override {
        std::string out = "Calls (" + std::to_string(count) + ")\n";
        out += list;
        out += pages;
        return out;
    }

private:
    void AddListLine(const tCallResult& call) {
        const std::string number = std::to_string(call.number);
        // The blanks go in before the number, which aligns it to the right: 42 gets four. A number
        // of seven digits or more just pushes its own line out.
        Pad(list, number.size(), 6);
        list += number;
        list += call.error ? " ! " : "   ";
        // Black is the list's default colour; on a terminal it is left to the terminal's own.
        const bool colored = options.color && call.color != 0;
        if (colored) {
            // Red is the lowest byte of the colour, then green, then blue: 0x0080FF gives
            // "255;128;0". The escape sequence is appended directly, since AppendVisible would
            // turn its first character into "^[".
            list += "\x1b[38;2;" + std::to_string(call.color & 0xFF) + ';' + std::to_string((call.color >> 8) & 0xFF) +
                    ';' + std::to_string((call.color >> 16) & 0xFF) + 'm';
        }
        AppendVisible(list, call.description);
        if (!call.statusColumn.empty()) {
            list += "  = ";
            AppendVisible(list, call.statusColumn);
        }
        // The reset comes after the status, so that the status shares the colour, and before the
        // line break, so that the next line starts without it.
        if (colored) list += "\x1b[0m";
        list += '\n';
    }

    void Table(const char* heading, const tNameValueTable& table) {
        pages += "  ";
        pages += heading;
        pages += '\n';
        std::size_t widest = 0;
        std::vector<std::string> names;
        for (const std::string& name : table.names) {
            // Names are converted before they are measured, because a control character takes two
            // columns once shown as "^X".
            names.push_back(Visible(name));
            widest = std::max(widest, Width(names.back()));
        }
        // The two columns may differ in length: a value without a name gets a blank name column,
        // and a name without a value stands alone.
        const std::size_t rows = std::max(table.names.size(), table.values.size());
        for (std::size_t i = 0; i < rows; ++i) {
            pages += "    ";
            const std::string name = i < names.size() ? names[i] : std::string();
            pages += name;
            // Values start two columns after the widest name: with a widest name of 5, "ab" is
            // followed by five blanks.
            Pad(pages, Width(name), widest + 2);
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
            // The text starts 13 columns after the label does, so "Status" gets seven blanks and
            // "Description" two.
            Pad(pages, std::char_traits<char>::length(label), 13);
            AppendVisible(pages, text);
        }
        pages += '\n';
    }

    void AddPages(const tCallResult& call) {
        pages += "\nCall " + std::to_string(call.number) + ": ";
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
                // Names and listings are paired by index; a name with no listing is printed by
                // itself.
                if (i >= call.buffers.size()) continue;
                const tBufferListing& buffer = call.buffers[i];
                // A buffer text equal to the name just printed would only repeat that line, so it
                // is left out.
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

    tTextOptions options;
    std::size_t count = 0;
    std::string list;
    std::string pages;
};

}  // namespace

std::unique_ptr<ResultSink> MakeTextRenderer(const tTextOptions& options) {
    return std::make_unique<TextRenderer>(options);
}

}  // namespace kivo::viewer
