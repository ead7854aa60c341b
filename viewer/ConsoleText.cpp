// The standard streams' text: UTF-8 bytes, and on a Windows console the same characters through
// WriteConsoleW, since a console shows bytes in its own code page (437, 866, 932...), not as UTF-8.
#include "viewer/ConsoleText.h"

#include <algorithm>
#include <cerrno>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#endif

namespace kivo::viewer {
namespace {

#if defined(_WIN32)
HANDLE HandleOf(std::FILE* stream) { return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))); }

bool WriteWide(HANDLE console, std::string_view utf8) {
    if (utf8.empty()) return true;
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], units);
    // In pieces: older consoles refuse a single write of more than about 32 KB.
    constexpr std::size_t kPiece = 8192;
    for (std::size_t at = 0; at < wide.size(); at += kPiece) {
        const DWORD count = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + at, count, &written, nullptr) || written != count) {
            errno = EIO;
            return false;
        }
    }
    return true;
}
#endif

}  // namespace

std::size_t WholeSequences(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

StreamWriter::StreamWriter(std::FILE* stream) : stream(stream) {
#if defined(_WIN32)
    DWORD mode = 0;
    console = GetConsoleMode(HandleOf(stream), &mode) != 0;
#endif
}

bool StreamWriter::Write(std::string_view utf8) {
#if defined(_WIN32)
    if (console) {
        // What the C library holds of the stream goes first, so that the order stays.
        if (std::fflush(stream) != 0) return false;
        carry.append(utf8);
        const std::size_t whole = WholeSequences(carry);
        const bool written = WriteWide(HandleOf(stream), std::string_view(carry).substr(0, whole));
        carry.erase(0, whole);
        return written;
    }
#endif
    return utf8.empty() || std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

void PrintMessage(const std::string& message) {
    StreamWriter(stderr).Write("kivo-view: " + message + "\n");
}

}  // namespace kivo::viewer
