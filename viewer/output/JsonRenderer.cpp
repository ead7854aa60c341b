// The viewer's JSON output: every call with what its pages showed, two-space indented, UTF-8, written
// call by call.
#include <string>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {
namespace {

// One call's object in the list, as its text.
class CallText {
public:
    std::string Make(const tCallResult& call) {
        out = "    {\n";
        Key(3, "number");
        out += std::to_string(call.number);
        Key(3, "name", true);
        AppendJsonString(out, call.name);
        Key(3, "color", true);
        out += std::to_string(call.color);
        Key(3, "description", true);
        AppendJsonString(out, call.description);
        Key(3, "title", true);
        AppendJsonString(out, call.title);
        Key(3, "pages", true);
        List(3, call.pages);
        if (call.hasInputPage) Table(3, "input", call.input);
        if (call.hasOutputPage) {
            Table(3, "output", call.output);
            Key(3, "status", true);
            AppendJsonString(out, call.status);
            Key(3, "statusDescription", true);
            AppendJsonString(out, call.statusDescription);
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
                    AppendJsonString(out, call.buffers[i].text);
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
        out += "\n    }";
        return std::move(out);
    }

private:
    void Indent(int level) { out.append(static_cast<std::size_t>(2 * level), ' '); }

    void Key(int level, const char* key, bool after = false) {
        if (after) out += ",\n";
        Indent(level);
        out += '"';
        out += key;
        out += "\": ";
    }

    void List(int level, const std::vector<std::string>& texts) {
        if (texts.empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t i = 0; i < texts.size(); ++i) {
            out += i == 0 ? "\n" : ",\n";
            Indent(level + 1);
            AppendJsonString(out, texts[i]);
        }
        out += '\n';
        Indent(level);
        out += ']';
    }

    void Table(int level, const char* key, const tNameValueTable& table) {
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

    // The document's head waits for the first call: a trace that fails before it leaves the output empty.
    void Begin(Output&) override {}

    void Write(tRenderedCall&& call, Output& out) override {
        out.Write(first ? "{\n  \"calls\": [\n" : ",\n");
        first = false;
        out.Write(call.pages);
    }

    // After a fault the document stays unfinished: what was written is what was shown before it.
    void End(Output& out, bool complete) override {
        if (complete) out.Write(first ? "{\n  \"calls\": []\n}\n" : "\n  ]\n}\n");
    }

private:
    bool first = true;
};

}  // namespace

std::unique_ptr<Renderer> MakeJsonRenderer() { return std::make_unique<JsonRenderer>(); }

}  // namespace kivo::viewer
