// The trace's bytes from an open file or standard input, as they arrive, in reads that another thread can
// stop.
#include "viewer/input/FileInput.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace kivo::viewer {

namespace {

[[noreturn]] void CannotRead() { throw TraceError("cannot read: " + std::string(std::strerror(errno))); }

#if defined(_WIN32)
// An anonymous pipe cannot be waited for together with an event, and a read of it cannot be called off
// everywhere the program runs: a pipe is asked how much it holds, and read only when it holds something or
// its writer has gone. Files and consoles are read at once.
bool WaitForPipe(int fd, const std::atomic<bool>& stopped) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) return !stopped;
    for (;;) {
        if (stopped) return false;
        DWORD available = 0;
        // A pipe whose writer has gone fails here: the read then finds its end.
        if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available != 0) return true;
        Sleep(5);
    }
}
#endif

}  // namespace

FileInput::FileInput(std::FILE* file) : fd(fileno(file)) {
#if !defined(_WIN32)
    if (pipe(wake) != 0) throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
    for (const int end : wake) fcntl(end, F_SETFD, FD_CLOEXEC);
    // Stop never waits, however often it is called.
    fcntl(wake[1], F_SETFL, fcntl(wake[1], F_GETFL) | O_NONBLOCK);
#endif
}

FileInput::~FileInput() {
#if !defined(_WIN32)
    close(wake[0]);
    close(wake[1]);
#endif
}

std::size_t FileInput::Read(char* buffer, std::size_t size) {
    for (;;) {
#if defined(_WIN32)
        if (!WaitForPipe(fd, stopped)) return kInputStopped;
        const int got = _read(fd, buffer, static_cast<unsigned>(size));
#else
        // A standard input opened without waiting (O_NONBLOCK) is waited for here too.
        pollfd ready[2] = {{fd, POLLIN, 0}, {wake[0], POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) continue;
            CannotRead();
        }
        if (ready[1].revents != 0) return kInputStopped;
        const ssize_t got = read(fd, buffer, size);
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
#endif
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno == EINTR) continue;
        CannotRead();
    }
}

void FileInput::Stop() {
    if (stopped.exchange(true)) return;
#if !defined(_WIN32)
    const char byte = 0;
    while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
#endif
}

}  // namespace kivo::viewer
