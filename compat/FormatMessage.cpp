// The system's texts for the Win32 error numbers that the support library tells apart.
#include <cstdlib>
#include <cstring>

#include "compat/Win32Api.h"

namespace {

// Turns a Win32 error number into a fixed English text by a linear search of a small table.
// FormatMessageA hands the caller a heap copy that the caller owns and gives back through
// LocalFree, so both must keep using the same heap. A failure returns 0 and leaves its reason in
// the thread's last error.
struct SystemMessage {
    DWORD error;
    const char* text;
};

// Each text ends as the system's do: a full stop, a carriage return and a line feed.
const SystemMessage kMessages[] = {
    {0, "The operation succeeded.\r\n"},
    {2, "No such file.\r\n"},
    {3, "No such path.\r\n"},
    {4, "Too many files are open.\r\n"},
    {5, "Access is refused.\r\n"},
    {6, "The handle is not valid.\r\n"},
    {8, "Not enough memory is left.\r\n"},
    {11, "The program is in a bad format.\r\n"},
    {14, "Memory is exhausted.\r\n"},
    {15, "No such drive.\r\n"},
    {16, "The current directory cannot be removed.\r\n"},
    {19, "The medium is write-protected.\r\n"},
    {20, "The device is unknown.\r\n"},
    {23, "The data failed its cyclic redundancy check.\r\n"},
    {32, "Another process is using the file.\r\n"},
    {33, "Another process has locked a part of the file.\r\n"},
    {38, "The end of the file was reached.\r\n"},
    {39, "The disk is full.\r\n"},
    {80, "The file exists already.\r\n"},
    {87, "A parameter is not valid.\r\n"},
};

// Both flags are required together; any further flag is accepted and has no effect.
constexpr DWORD kOfferedFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM;

}  // namespace

extern "C" DWORD FormatMessageA(DWORD flags, LPCVOID /*source*/, DWORD messageId, DWORD /*languageId*/,
                                LPSTR buffer, DWORD /*size*/, void* /*arguments*/) {
    if ((flags & kOfferedFlags) != kOfferedFlags || buffer == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the argument is really the address of the caller's
    // pointer, hence the cast. Clearing it first leaves null there on both later failures.
    LPSTR* result = reinterpret_cast<LPSTR*>(buffer);
    *result = nullptr;
    for (const SystemMessage& message : kMessages) {
        if (message.error != messageId) {
            continue;
        }
        const size_t length = std::strlen(message.text);
        char* copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::memcpy(copy, message.text, length + 1);
        *result = copy;
        // The count leaves out the NUL: error 5 returns 20, though 21 bytes were allocated.
        return static_cast<DWORD>(length);
    }
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
}

// Null is accepted, as free ignores it; returning null is how LocalFree reports success.
extern "C" HLOCAL LocalFree(HLOCAL block) {
    std::free(block);
    return nullptr;
}
