// The viewer's JSON output: every call with what its pages showed, two-space indented, UTF-8, written
// call by call.
#include <charconv>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "viewer/output/Renderers.h"
#include "viewer/output/TextBuilder.h"
#include "viewer/output/TextForms.h"

namespace kivo::viewer {
namespace {

// The line break before an element and the indent of its level, as one piece: ",\n" and two blanks a level
// (the comma left out for a first element). Six levels at most: a buffer's lines.
constexpr std::string_view kBreak = ",\n            ";

void Break(TextBuilder& out, int level, bool first) {
    const std::size_t blanks = static_cast<std::size_t>(2 * level);
    out.Append(kBreak.data() + (first ? 1 : 0), blanks + (first ? 1 : 2));
}

void AppendNumber(TextBuilder& out, long long number) {
    out.Reserve(24);
    const auto end = std::to_chars(out.Next(), out.Next() + 24, number).ptr;
    out.Advance(static_cast<std::size_t>(end - out.Next()));
}

void List(TextBuilder& out, int level, const std::vector<std::string>& texts) {
    if (texts.empty()) {
        out.Append("[]");
        return;
    }
    out.Append('[');
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Break(out, level + 1, i == 0);
        AppendJsonString(out, texts[i]);
    }
    Break(out, level, true);
    out.Append(']');
}

// At the level of a call's fields.
void Table(TextBuilder& out, std::string_view key, const tNameValueTable& table) {
    out.Append(",\n      \"");
    out.Append(key);
    out.Append("\": {\n        \"names\": ");
    List(out, 4, table.names);
    out.Append(",\n        \"values\": ");
    List(out, 4, table.values);
    out.Append("\n      }");
}

// One call's object in the list, as its text.
void AppendCall(TextBuilder& out, const tCallResult& call) {
    out.Append("    {\n      \"number\": ");
    AppendNumber(out, call.number);
    out.Append(",\n      \"name\": ");
    AppendJsonString(out, call.name);
    // When and where it ran, in microseconds, as far as the trace says.
    const auto number = [&out](std::string_view key, const auto& value) {
        if (!value) return;
        out.Append(",\n      \"");
        out.Append(key);
        out.Append("\": ");
        out.Reserve(24);
        const auto end = std::to_chars(out.Next(), out.Next() + 24, *value).ptr;
        out.Advance(static_cast<std::size_t>(end - out.Next()));
    };
    number("start", call.start);
    number("duration", call.duration);
    number("thread", call.thread);
    number("process", call.process);
    out.Append(",\n      \"color\": ");
    AppendNumber(out, static_cast<long long>(call.color));
    // What the list marks with '!', so that a script need not compare colours.
    if (call.error) {
        out.Append(",\n      \"failed\": true");
    } else {
        out.Append(",\n      \"failed\": false");
    }
    out.Append(",\n      \"description\": ");
    AppendJsonString(out, call.description);
    out.Append(",\n      \"title\": ");
    AppendJsonString(out, call.title);
    out.Append(",\n      \"pages\": ");
    List(out, 3, call.pages);
    if (call.hasInputPage) Table(out, "input", call.input);
    if (call.hasOutputPage) {
        Table(out, "output", call.output);
        out.Append(",\n      \"status\": ");
        AppendJsonString(out, call.status);
        out.Append(",\n      \"statusDescription\": ");
        AppendJsonString(out, call.statusDescription);
    }
    if (call.hasBufferPage) {
        out.Append(",\n      \"bufferNames\": ");
        List(out, 3, call.bufferNames);
        out.Append(",\n      \"buffers\": ");
        if (call.buffers.empty()) {
            out.Append("[]");
        } else {
            out.Append('[');
            for (std::size_t i = 0; i < call.buffers.size(); ++i) {
                Break(out, 4, i == 0);
                out.Append("{\n          \"text\": ");
                AppendJsonString(out, call.buffers[i].text);
                out.Append(",\n          \"lines\": ");
                List(out, 5, call.buffers[i].lines);
                out.Append("\n        }");
            }
            out.Append("\n      ]");
        }
    }
    out.Append("\n    }");
}

class JsonRenderer : public Renderer {
public:
    void Render(const tCallResult& call, tRenderedCall& into) const override {
        into.pages.clear();
        TextBuilder out(into.pages);
        AppendCall(out, call);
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
