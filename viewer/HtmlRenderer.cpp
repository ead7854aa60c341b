// The viewer's HTML output: one self-contained page (no scripts, no links out), the call list in the
// plug-in's colours, each call opening to its property pages; written call by call.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "viewer/Renderers.h"

namespace kivo::viewer {
namespace {

// Turns each call result into a block of HTML and writes the blocks between a page head and a
// closing tail. HtmlRenderer.Render builds a block through a fresh CallHtml and touches no state
// of the renderer; Begin, Write and End then put head, blocks and tail into the output in that
// order. Text from the trace or the plug-in goes through AppendEscaped before it joins the markup,
// while headings and the style sheet are constants and go in as they are.
void AppendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control characters other than tab and line ends are not allowed in HTML text.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                    // The cast above matters where char is signed: a UTF-8 byte such as 0xC3 would
                    // be negative there and land here as a control character. With it, only bytes
                    // such as 0x1B do.
                    out += "&#xFFFD;";
                } else {
                    out += c;
                }
        }
    }
}

// A Windows colour value (0x00BBGGRR) as a CSS colour.
std::string CssColor(unsigned long color) {
    // Room for '#', six hex digits and the terminating null.
    char text[8];
    // Red is in the lowest byte, so the bytes come out in reverse: 0x00FF8000 has red 00, green 80
    // and blue FF and gives #0080ff.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(color & 0xFF),
                  static_cast<unsigned>((color >> 8) & 0xFF), static_cast<unsigned>((color >> 16) & 0xFF));
    return text;
}

constexpr const char kStyle[] =
    "body{font-family:sans-serif;margin:1em}"
    "details{border-bottom:1px solid #ddd;padding:.2em 0}"
    "summary{cursor:pointer;font-family:monospace;white-space:pre-wrap}"
    "summary .num{display:inline-block;min-width:4em;text-align:right;margin-right:.5em}"
    "summary .mark{display:inline-block;width:1em;font-weight:bold}"
    "section{margin:.5em 0 .5em 2em}"
    "h3{font-size:1em;margin:.6em 0 .2em}"
    "table{border-collapse:collapse}"
    "td,th{border:1px solid #ccc;padding:.1em .5em;text-align:left;vertical-align:top;font-family:monospace}"
    "pre{background:#f6f6f6;padding:.3em;margin:.2em 0}"
    "ul{margin:.2em 0}";

// The trace's name serves as both the title and the heading. Body and html stay open here;
// HtmlRenderer.End closes them.
std::string PageHead(const std::string& traceName) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    AppendEscaped(out, traceName);
    out += "</title>\n<style>";
    out += kStyle;
    out += "</style>\n</head>\n<body>\n<h1>";
    AppendEscaped(out, traceName);
    out += "</h1>\n";
    return out;
}

// One call's entry of the page.
class CallHtml {
public:
    std::string Make(const tCallResult& call) {
        // Assigned, not appended, so that the text starts afresh whatever out held before.
        out = "<details";
        if (call.error) out += " class=\"error\"";
        out += "><summary style=\"color:";
        out += CssColor(call.color);
        out += "\"><span class=\"num\">";
        out += std::to_string(call.number);
        out += "</span><span class=\"mark\">";
        // The span is written even when empty: its fixed width keeps the descriptions aligned
        // between calls with and without the mark.
        out += call.error ? "!" : "";
        out += "</span>";
        AppendEscaped(out, call.description);
        if (!call.statusColumn.empty()) {
            out += " = ";
            AppendEscaped(out, call.statusColumn);
        }
        out += "</summary>\n<section>\n<h2>";
        AppendEscaped(out, call.title);
        out += "</h2>\n<h3>Pages</h3>\n<ul>";
        for (const std::string& page : call.pages) {
            out += "<li>";
            AppendEscaped(out, page);
            out += "</li>";
        }
        out += "</ul>\n";
        if (call.hasInputPage) Table("Input", call.input);
        // The status belongs to the output page, so both appear or are left out together.
        if (call.hasOutputPage) {
            Table("Output", call.output);
            out += "<h3>Status</h3>\n<table><tr><th>Status</th><td>";
            AppendEscaped(out, call.status);
            out += "</td></tr><tr><th>Description</th><td>";
            AppendEscaped(out, call.statusDescription);
            out += "</td></tr></table>\n";
        }
        if (call.hasBufferPage) {
            out += "<h3>Buffers</h3>\n";
            // The names lead: each gets its heading, and the buffer at the same index supplies the
            // content.
            for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
                out += "<h4>";
                AppendEscaped(out, call.bufferNames[i]);
                out += "</h4>\n";
                // A name without a buffer keeps its heading alone. With 3 names and 2 buffers, the
                // third stops here, before buffers[2] would be read past the end.
                if (i >= call.buffers.size()) continue;
                if (!call.buffers[i].text.empty()) {
                    out += "<p>";
                    AppendEscaped(out, call.buffers[i].text);
                    out += "</p>\n";
                }
                out += "<pre>";
                for (const std::string& line : call.buffers[i].lines) {
                    AppendEscaped(out, line);
                    // Inside pre the line end itself breaks the line, so no tag is needed.
                    out += '\n';
                }
                out += "</pre>\n";
            }
        }
        out += "</section>\n</details>\n";
        // out is a member, so a plain return would copy it; the move hands the text over.
        return std::move(out);
    }

private:
    void Table(const char* heading, const tNameValueTable& table) {
        out += "<h3>";
        out += heading;
        out += "</h3>\n<table>";
        // The longer column sets the row count: 3 names and 2 values give 3 rows, the last with an
        // empty value cell. The checks in the loop keep the shorter column from being read past
        // its end.
        const std::size_t rows = table.names.size() > table.values.size() ? table.names.size() : table.values.size();
        for (std::size_t i = 0; i < rows; ++i) {
            out += "<tr><th>";
            if (i < table.names.size()) AppendEscaped(out, table.names[i]);
            out += "</th><td>";
            if (i < table.values.size()) AppendEscaped(out, table.values[i]);
            out += "</td></tr>";
        }
        out += "</table>\n";
    }

    std::string out;
};

class HtmlRenderer : public Renderer {
public:
    explicit HtmlRenderer(std::string traceName) : traceName(std::move(traceName)) {}

    // The first part of the result stays empty; Write below uses pages alone.
    tRenderedCall Render(const tCallResult& call) const override { return {std::string(), CallHtml().Make(call)}; }
    void Begin(Output& out) override { out.Write(PageHead(traceName)); }
    void Write(tRenderedCall&& call, Output& out) override { out.Write(call.pages); }
    // After a fault the page stays unfinished, as a browser still shows it.
    void End(Output& out, bool complete) override {
        if (complete) out.Write("</body>\n</html>\n");
    }

private:
    std::string traceName;
};

}  // namespace

std::unique_ptr<Renderer> MakeHtmlRenderer(const std::string& traceName) {
    // An empty name would leave the page without a title and heading, so the program's name stands
    // in.
    return std::make_unique<HtmlRenderer>(traceName.empty() ? "kivo-view" : traceName);
}

}  // namespace kivo::viewer
