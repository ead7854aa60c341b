// The forms a text takes in the viewer's outputs: on a terminal (control characters made visible, width in
// characters) and inside JSON (a quoted string, also safe inside a page's script element).
#pragma once

#include <cstddef>
#include <string>

#include "viewer/output/TextBuilder.h"

namespace kivo::viewer {

// Characters, not bytes, so that columns line up with UTF-8 text.
std::size_t DisplayWidth(const std::string& text);

// Control characters in a text would move the cursor or recolour the terminal: the C0 controls and DEL
// are shown as "^X" ("^[" for ESC, "^?" for DEL), the C1 controls U+0080 to U+009F as "<U+009B>".
void AppendVisible(std::string& out, const std::string& text);
void AppendVisible(TextBuilder& out, const std::string& text);
std::string Visible(const std::string& text);
// DisplayWidth(Visible(text)), without making the visible form.
std::size_t VisibleWidth(const std::string& text);

// A text as a JSON string, quotes included; the control characters, DEL and the C1 controls escaped, so
// that the document is safe on a terminal too. forPage: '<' escaped too, so that the text cannot end or
// open anything inside an HTML page's script element.
void AppendJsonString(std::string& out, const std::string& text, bool forPage = false);
void AppendJsonString(TextBuilder& out, const std::string& text, bool forPage = false);
// A text as HTML text or an attribute's value: the markup characters escaped, a control character that HTML
// does not allow (all but tab and the line ends) as U+FFFD.
void AppendHtmlText(std::string& out, const std::string& text);

}  // namespace kivo::viewer
