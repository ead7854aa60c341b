// Text that the plug-in and the host libraries hand out is narrow text in the system ANSI code page; the
// viewer's output is UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kivo::viewer {

// The UTF-8 form of a text in the system ANSI code page (natively the compatibility layer's, 1252).
std::string AnsiToUtf8(std::string_view ansi);

}  // namespace kivo::viewer
