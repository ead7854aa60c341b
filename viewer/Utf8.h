// Text that the plug-in and the host libraries hand out is narrow text in the system ANSI code page; the
// viewer's output is UTF-8. The trace's texts are UTF-8 too, and those the host holds go to it in the
// system ANSI code page.
#pragma once

#include <string>
#include <string_view>

namespace kivo::viewer {

// The UTF-8 form of a text in the system ANSI code page: GetACP()'s, on Windows and in the compatibility
// layer alike (1252, or 932 for a Japanese locale).
std::string AnsiToUtf8(std::string_view ansi);
// The same conversion into a text held already (not ansi's own): an ASCII text, the same in UTF-8, is copied
// into the buffer that `into` has.
void AssignAnsiAsUtf8(std::string& into, std::string_view ansi);

// The system ANSI code page form of a UTF-8 text: a character that the code page lacks becomes '?', and
// so does each byte that is not part of a well-formed UTF-8 sequence.
std::string Utf8ToAnsi(std::string_view utf8);

}  // namespace kivo::viewer
