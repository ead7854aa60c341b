// The trace's bytes from an open file or standard input, as they arrive, in reads that another thread can
// stop.
#include "viewer/input/FileInput.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#if defined(_WIN32)
#include <condition_variable>
#include <mutex>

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

}  // namespace

#if defined(_WIN32)
// A pipe is read on a thread of its own, a block ahead of the reader: an anonymous pipe cannot be waited for
// beside anything else, and a read of it cannot be called off everywhere the program runs (not under Wine,
// for one). A stopped read leaves that thread to end with the pipe, or with the program.
struct FileInput::tReadAhead {
    std::mutex guard;
    std::condition_variable changed;
    std::string block;     // what the last read of the pipe gave: empty at its end
    std::size_t taken = 0;
    bool filled = false;
    DWORD error = 0;
    bool stopped = false;

    // The thread owns its handle of the pipe: the file may be closed while a read of it still waits.
    void ReadPipe(HANDLE pipe) {
        ReadAll(pipe);
        CloseHandle(pipe);
    }

    void ReadAll(HANDLE pipe) {
        std::string got;  // the next block; it and block trade places, so that no read allocates
        for (;;) {
            got.resize(1 << 16);
            DWORD count = 0;
            DWORD failed = 0;
            // A pipe whose writer has gone is at its end.
            if (!ReadFile(pipe, &got[0], static_cast<DWORD>(got.size()), &count, nullptr)) {
                failed = GetLastError() == ERROR_BROKEN_PIPE ? 0 : GetLastError();
                count = 0;
            }
            got.resize(count);
            std::unique_lock<std::mutex> lock(guard);
            changed.wait(lock, [&] { return !filled || stopped; });
            if (stopped) return;
            block.swap(got);
            taken = 0;
            filled = true;
            error = failed;
            changed.notify_all();
            if (block.empty()) return;
        }
    }

    std::size_t Take(char* buffer, std::size_t size) {
        std::unique_lock<std::mutex> lock(guard);
        changed.wait(lock, [&] { return filled || stopped; });
        if (stopped) return kInputStopped;
        if (error != 0) throw TraceError("cannot read: " + std::system_category().message(static_cast<int>(error)));
        const std::size_t count = std::min(size, block.size() - taken);
        std::memcpy(buffer, block.data() + taken, count);
        taken += count;
        // The end stays, for every read after it.
        if (taken == block.size() && !block.empty()) {
            filled = false;
            changed.notify_all();
        }
        return count;
    }

    void Stop() {
        const std::lock_guard<std::mutex> lock(guard);
        stopped = true;
        changed.notify_all();
    }
};
#endif

FileInput::FileInput(std::FILE* file) : fd(fileno(file)) {
#if defined(_WIN32)
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) == FILE_TYPE_PIPE) ahead = std::make_shared<tReadAhead>();
#else
    if (pipe(wake) != 0) throw std::system_error(errno, std::generic_category(), "cannot make a pipe");
    for (const int end : wake) fcntl(end, F_SETFD, FD_CLOEXEC);
    // Stop never waits, however often it is called.
    fcntl(wake[1], F_SETFL, fcntl(wake[1], F_GETFL) | O_NONBLOCK);
#endif
}

FileInput::~FileInput() {
#if defined(_WIN32)
    if (ahead) ahead->Stop();
    // Still in a read of a pipe whose writer goes on, maybe: it ends on its own.
    if (reading.joinable()) reading.detach();
#else
    close(wake[0]);
    close(wake[1]);
#endif
}

std::size_t FileInput::Read(char* buffer, std::size_t size) {
    for (;;) {
#if defined(_WIN32)
        if (ahead) {
            if (!reading.joinable()) {
                const HANDLE process = GetCurrentProcess();
                HANDLE pipe = nullptr;
                if (!DuplicateHandle(process, reinterpret_cast<HANDLE>(_get_osfhandle(fd)), process, &pipe, 0, FALSE,
                                     DUPLICATE_SAME_ACCESS)) {
                    throw TraceError("cannot read: " + std::system_category().message(static_cast<int>(GetLastError())));
                }
                try {
                    reading = std::thread([state = ahead, pipe] { state->ReadPipe(pipe); });
                } catch (...) {
                    CloseHandle(pipe);
                    throw;
                }
            }
            return ahead->Take(buffer, size);
        }
        if (stopped) return kInputStopped;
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
#if defined(_WIN32)
    if (ahead) ahead->Stop();
#else
    const char byte = 0;
    while (write(wake[1], &byte, 1) < 0 && errno == EINTR) {
    }
#endif
}

}  // namespace kivo::viewer
