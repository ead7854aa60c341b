// The trace's bytes from an open file or standard input, as they arrive, in reads that another thread can
// stop.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <thread>

#include "viewer/input/TraceReader.h"

namespace kivo::viewer {

// A file (standard input too) read as it arrives: a trace on a pipe is shown as it comes, and a read that
// waits for more of it ends as soon as the session stops.
class FileInput {
public:
    // Throws std::system_error when the means to stop a read cannot be made.
    explicit FileInput(std::FILE* file);
    FileInput(const FileInput&) = delete;
    FileInput& operator=(const FileInput&) = delete;
    ~FileInput();

    // The input of ReadTrace: what has arrived, up to size bytes, waiting until something has; 0 at the
    // file's end; kInputStopped once Stop has been called. Throws TraceError when the file cannot be read.
    std::size_t Read(char* buffer, std::size_t size);

    // From any thread, any number of times: the read that waits, and every one after it, returns
    // kInputStopped.
    void Stop();

private:
    int fd;
    std::atomic<bool> stopped{false};
#if defined(_WIN32)
    struct tReadAhead;
    std::shared_ptr<tReadAhead> ahead;  // a pipe's: shared with the thread that reads it
    std::thread reading;
#else
    int wake[2] = {-1, -1};  // a byte in it wakes the read that waits
#endif
};

}  // namespace kivo::viewer
