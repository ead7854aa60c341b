// The file that --output names, written beside it and renamed into its place.
#include "viewer/output/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "viewer/FileNames.h"
#include "viewer/output/Renderers.h"

namespace kivo::viewer {
namespace {

// The error is passed in rather than read from errno here, since cleanup before the call may have
// changed errno.
[[noreturn]] void Fail(const std::string& path, const char* what, int error) {
    throw WriteError("cannot " + std::string(what) + " the output " + path + ": " + std::strerror(error));
}

#if defined(_WIN32)
// Lets Fail word errors of both platforms through strerror. A code not listed, such as
// ERROR_FILE_EXISTS, becomes EIO.
int ErrnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return ENOENT;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_DISK_FULL: return ENOSPC;
        default: return EIO;
    }
}
#endif

}  // namespace

OutputFile::OutputFile(std::string target) : path(std::move(target)) {
#if defined(_WIN32)
    // A name that no other run uses at the same time: the process's number and a count.
    for (unsigned attempt = 0; file == nullptr; ++attempt) {
        temporary = path + ".kivo-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        HANDLE handle = CreateFileW(WideText(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            // CREATE_NEW refuses a name that exists, so the next count is tried. Counts 0 to 100
            // get a try; a name taken at 100 ends in Fail.
            if (error == ERROR_FILE_EXISTS && attempt < 100) continue;
            temporary.clear();
            Fail(path, "write", ErrnoOf(error));
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        // A constructor that throws runs no destructor, so from here on each failing step removes
        // the temporary file itself.
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(WideText(temporary).c_str());
            temporary.clear();
            Fail(path, "write", EMFILE);
        }
        file = _fdopen(fd, "wb");
        if (file == nullptr) {
            // The descriptor owns the handle by now, so _close releases both.
            _close(fd);
            DeleteFileW(WideText(temporary).c_str());
            temporary.clear();
            Fail(path, "write", EMFILE);
        }
    }
#else
    std::string name = path + ".kivo-XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) Fail(path, "write", errno);
    temporary = name;
    // mkstemp gives the owner alone access; the output takes what a new file of the user's would.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once.
    umask(mask);
    // A mask of 022 gives 0644.
    fchmod(fd, 0666 & ~mask);
    file = fdopen(fd, "wb");
    if (file == nullptr) {
        // Saved first, because close and unlink may overwrite errno.
        const int error = errno;
        close(fd);
        unlink(temporary.c_str());
        Fail(path, "write", error);
    }
#endif
}

OutputFile::~OutputFile() {
    // Closed before the removal: Windows does not delete a file held open without sharing.
    if (file != nullptr) std::fclose(file);
    if (temporary.empty()) return;
#if defined(_WIN32)
    DeleteFileW(WideText(temporary).c_str());
#else
    unlink(temporary.c_str());
#endif
}

// To be called once, as it leaves no stream to close. Closing writes out what the C library still
// buffers, so a full disk shows here, before the old file is replaced. After a failure temporary
// stays set, and the destructor removes the file.
void OutputFile::Keep() {
    const bool closed = std::fclose(file) == 0;
    const int closeError = errno;
    file = nullptr;
    if (!closed) Fail(path, "write", closeError);
#if defined(_WIN32)
    if (!MoveFileExW(WideText(temporary).c_str(), WideText(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        Fail(path, "replace", ErrnoOf(GetLastError()));
    }
#else
    if (std::rename(temporary.c_str(), path.c_str()) != 0) Fail(path, "replace", errno);
#endif
    // The name now belongs to no file of ours, so the destructor must not remove it.
    temporary.clear();
}

}  // namespace kivo::viewer
