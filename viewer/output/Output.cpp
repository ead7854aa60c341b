// The viewer's output stream.
#include <cerrno>
#include <cstring>

#include "viewer/output/Renderers.h"

namespace kivo::viewer {

void Output::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        throw WriteError("cannot write the output: " + std::string(std::strerror(errno)));
    }
}

void Output::Flush() {
    if (std::fflush(file) != 0) throw WriteError("cannot write the output: " + std::string(std::strerror(errno)));
}

}  // namespace kivo::viewer
