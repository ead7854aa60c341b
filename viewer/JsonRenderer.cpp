// The viewer's JSON output: every call with what its pages showed, two-space indented, UTF-8, written
// call by call.
#include <string>
#include <utility>
#include <vector>

#include "viewer/Renderers.h"

namespace kivo::viewer {
namespace {

// Turns each call result into an indented JSON object and writes the objects as one "calls" array.
// Render builds the text through a fresh CallText and leaves the renderer's state alone; Begin,
// Write and End must run in that order on the output, since Write places the commas and End picks
// its closing by whether a call was written. Inside an object, Key, List and Table share the
// growing text and count depth in levels of two spaces.
void AppendQuoted(std::string& out, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    out += '"';
    std::size_t plain = 0;  // start of the run of characters that need no escape
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 sequences stay whole.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        // Copies the run before this character in one go. For a"b the quote at index 1 copies a,
        // sets plain to 2 and adds the escape; the append after the loop brings b.
        out.append(text, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                out += "\\u00";
                out += kHex[c >> 4];
                out += kHex[c & 0xF];
        }
    }
    // When the text ends in an escaped character, plain equals the size and this adds nothing.
    out.append(text, plain, std::string::npos);
    out += '"';
}

// One call's object in the list, as its text.
class CallText {
public:
    std::string Make(const tCallResult& call) {
        out = "    {\n";
        // The first member, so no comma goes before it; the later keys pass true.
        Key(3, "number");
        out += std::to_string(call.number);
        Key(3, "name", true);
        AppendQuoted(out, call.name);
        Key(3, "color", true);
        // The plain colour value in decimal, with red in the lowest byte: pure red is 255.
        out += std::to_string(call.color);
        Key(3, "description", true);
        AppendQuoted(out, call.description);
        Key(3, "title", true);
        AppendQuoted(out, call.title);
        Key(3, "pages", true);
        List(3, call.pages);
        // A page that the call lacks leaves its keys out altogether, rather than giving them empty
        // values.
        if (call.hasInputPage) Table(3, "input", call.input);
        if (call.hasOutputPage) {
            Table(3, "output", call.output);
            Key(3, "status", true);
            AppendQuoted(out, call.status);
            Key(3, "statusDescription", true);
            AppendQuoted(out, call.statusDescription);
        }
        if (call.hasBufferPage) {
            Key(3, "bufferNames", true);
            List(3, call.bufferNames);
            Key(3, "buffers", true);
            if (call.buffers.empty()) {
                out += "[]";
            } else {
                out += "[";
                for (std::size_t i = 0; i < call.buffers.size(); ++i) {
                    out += i == 0 ? "\n" : ",\n";
                    Indent(4);
                    out += "{\n";
                    Key(5, "text");
                    AppendQuoted(out, call.buffers[i].text);
                    Key(5, "lines", true);
                    List(5, call.buffers[i].lines);
                    out += '\n';
                    Indent(4);
                    out += '}';
                }
                out += '\n';
                Indent(3);
                out += ']';
            }
        }
        // No comma or line end follows, because whether another call comes is not known here;
        // JsonRenderer.Write adds them before the next one.
        out += "\n    }";
        return std::move(out);
    }

private:
    void Indent(int level) { out.append(static_cast<std::size_t>(2 * level), ' '); }

    // With after set, the comma and line end that close the previous member come first. Without
    // it, the caller must already have ended the line, as after an opening brace.
    void Key(int level, const char* key, bool after = false) {
        if (after) out += ",\n";
        Indent(level);
        out += '"';
        out += key;
        out += "\": ";
    }

    // The opening bracket follows the key on its line; the items go one level deeper and the
    // closing bracket returns to the key's level.
    void List(int level, const std::vector<std::string>& texts) {
        if (texts.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < texts.size(); ++i) {
            out += i == 0 ? "\n" : ",\n";
            Indent(level + 1);
            AppendQuoted(out, texts[i]);
        }
        out += '\n';
        Indent(level);
        out += ']';
    }

    void Table(int level, const char* key, const tNameValueTable& table) {
        // Always written as a later member, so a table cannot be the first in its object.
        Key(level, key, true);
        out += "{\n";
        Key(level + 1, "names");
        List(level + 1, table.names);
        Key(level + 1, "values", true);
        List(level + 1, table.values);
        out += '\n';
        Indent(level);
        out += '}';
    }

    std::string out;
};

class JsonRenderer : public Renderer {
public:
    tRenderedCall Render(const tCallResult& call) const override {
        tRenderedCall rendered;
        rendered.pages = CallText().Make(call);
        return rendered;
    }

    void Begin(Output& out) override { out.Write("{\n  \"calls\": ["); }

    void Write(tRenderedCall&& call, Output& out) override {
        // The separator goes before each call, so the last one has no trailing comma.
        out.Write(first ? "\n" : ",\n");
        first = false;
        out.Write(call.pages);
    }

    // After a fault the document stays unfinished: what was written is what was shown before it.
    void End(Output& out, bool complete) override {
        // With no calls the bracket closes on the line where Begin opened it, giving "calls": [].
        if (complete) out.Write(first ? "]\n}\n" : "\n  ]\n}\n");
    }

private:
    // True until the first Write; it decides both the separator and the closing text.
    bool first = true;
};

}  // namespace

std::unique_ptr<Renderer> MakeJsonRenderer() { return std::make_unique<JsonRenderer>(); }

}  // namespace kivo::viewer
