// The trace's bytes from an open file or standard input, as they arrive.
#include "viewer/input/FileInput.h"

#include <cerrno>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace kivo::viewer {

tTraceInput FileInput(std::FILE* file) {
    return [file](char* buffer, std::size_t size) -> std::size_t {
        // What has arrived, without waiting for a full buffer: a trace on a pipe is shown as it comes.
        for (;;) {
#if defined(_WIN32)
            const int got = _read(_fileno(file), buffer, static_cast<unsigned>(size));
#else
            const ssize_t got = read(fileno(file), buffer, size);
#endif
            if (got >= 0) return static_cast<std::size_t>(got);
            if (errno == EINTR) continue;
            throw TraceError("cannot read: " + std::string(std::strerror(errno)));
        }
    };
}

}  // namespace kivo::viewer
