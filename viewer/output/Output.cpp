// The viewer's output stream.
#include <cerrno>
#include <cstring>

#include "viewer/output/Renderers.h"

namespace kivo::viewer {
namespace {

// Pieces are gathered up to a block this large, which goes to the file in one write, past the C library's
// own buffer.
constexpr std::size_t kBlock = 256 * 1024;

[[noreturn]] void Fault() { throw WriteError("cannot write the output: " + std::string(std::strerror(errno))); }

}  // namespace

Output::~Output() {
    if (!held.empty()) writer.Write(held);
}

void Output::Write(std::string_view bytes) {
    if (held.size() + bytes.size() < kBlock) {
        if (held.capacity() < kBlock) held.reserve(kBlock);
        held.append(bytes);
        return;
    }
    PutHeld();
    if (bytes.size() >= kBlock) {
        Put(bytes);
    } else {
        held.append(bytes);
    }
}

void Output::Flush() {
    PutHeld();
    if (std::fflush(file) != 0) Fault();
}

void Output::Put(std::string_view bytes) {
    if (!writer.Write(bytes)) Fault();
}

// What could not be written is not tried again.
void Output::PutHeld() {
    const bool written = writer.Write(held);
    held.clear();
    if (!written) Fault();
}

}  // namespace kivo::viewer
