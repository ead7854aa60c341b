// The trace's file source on a pipe: what has arrived is read at once, a read that waits for more ends as
// soon as the session stops it, and (natively) an input opened without waiting is waited for.
#include "viewer/input/FileInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <thread>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

using kivo::viewer::FileInput;
using kivo::viewer::kInputStopped;

// A pipe whose reading end is a C library file, as standard input is.
struct tPipe {
    std::FILE* reading = nullptr;
    int writing = -1;

    tPipe() {
        int ends[2];
#if defined(_WIN32)
        EXPECT_EQ(_pipe(ends, 4096, _O_BINARY), 0);
        reading = _fdopen(ends[0], "rb");
#else
        EXPECT_EQ(pipe(ends), 0);
        reading = fdopen(ends[0], "rb");
#endif
        writing = ends[1];
    }
    ~tPipe() {
        CloseWriter();
        std::fclose(reading);
    }
    void Write(const std::string& bytes) const {
#if defined(_WIN32)
        EXPECT_EQ(_write(writing, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
#else
        EXPECT_EQ(write(writing, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
#endif
    }
    void CloseWriter() {
        if (writing < 0) return;
#if defined(_WIN32)
        _close(writing);
#else
        close(writing);
#endif
        writing = -1;
    }
};

// One read on a thread of its own, as the session's reader reads.
std::future<std::string> ReadOnce(FileInput& input) {
    return std::async(std::launch::async, [&input] {
        char buffer[64];
        const std::size_t got = input.Read(buffer, sizeof buffer);
        return got == kInputStopped ? std::string("(stopped)") : std::string(buffer, got);
    });
}

// A read still waiting after the limit fails the test; the writer's end then ends it, so that the test
// itself ends.
std::string WaitFor(std::future<std::string>& read, tPipe& pipe) {
    if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the read still waits";
        pipe.CloseWriter();
    }
    return read.get();
}

TEST(FileInput, ReadsWhatHasArrived) {
    tPipe pipe;
    FileInput input(pipe.reading);
    pipe.Write("{\"calls\":[");
    std::future<std::string> read = ReadOnce(input);
    EXPECT_EQ(WaitFor(read, pipe), "{\"calls\":[") << "a read waits for no more than what has arrived";
    pipe.CloseWriter();
    read = ReadOnce(input);
    EXPECT_EQ(WaitFor(read, pipe), "") << "the writer's end is the trace's end";
}

TEST(FileInput, StopEndsAReadThatWaits) {
    tPipe pipe;
    FileInput input(pipe.reading);
    std::future<std::string> read = ReadOnce(input);
    // The writer stays open and sends nothing: only the stop can end the read.
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    const auto stopped = std::chrono::steady_clock::now();
    input.Stop();
    EXPECT_EQ(WaitFor(read, pipe), "(stopped)");
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, std::chrono::seconds(2));
    // Stopped is stopped, whatever arrives later.
    pipe.Write("{}");
    input.Stop();
    read = ReadOnce(input);
    EXPECT_EQ(WaitFor(read, pipe), "(stopped)");
}

#if !defined(_WIN32)
TEST(FileInput, WaitsForAnInputOpenedWithoutWaiting) {
    tPipe pipe;
    const int fd = fileno(pipe.reading);
    ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0);
    FileInput input(pipe.reading);
    std::future<std::string> read = ReadOnce(input);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    pipe.Write("{}");
    EXPECT_EQ(WaitFor(read, pipe), "{}");
}
#endif

}  // namespace
