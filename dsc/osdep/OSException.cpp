// Operating-system errors and the system's messages for Win32 error numbers.
#include "dsc/osdep/OSException.h"

#include <cstring>

#include "compat/Win32Api.h"

namespace qo::dsc::osdep {
namespace {

// Hands the system's message buffer back, however the message is taken.
class SystemBuffer {
public:
    SystemBuffer() = default;
    SystemBuffer(const SystemBuffer&) = delete;
    SystemBuffer& operator=(const SystemBuffer&) = delete;
    ~SystemBuffer() {
        // Stays null when the system supplied no message, and then there is nothing to free.
        if (text_ != nullptr) {
            LocalFree(text_);
        }
    }

    LPSTR* Receiver() { return &text_; }
    const char* Text() const { return text_; }

private:
    LPSTR text_ = nullptr;
};

}  // namespace

OSException::OSException() : message_("Unknown error") {}

OSException::~OSException() = default;

// The pointer leads into this error's own message block, so it must not outlive the error.
const char* OSException::what() const noexcept { return message_.Data(); }

int32_t OSException::GetCode() const noexcept { return 42; }

uint32_t OSException::GetNativeError() const noexcept { return nativeError_; }

uint32_t SystemMessageLength(const char* text) noexcept {
    const char* cut = std::strchr(text, '\r');
    if (cut == nullptr) {
        return static_cast<uint32_t>(std::strlen(text));
    }
    // The first test keeps cut[-1] from reading before the text when it opens with a carriage
    // return. For "Not found.\r\n" cut moves from 10 to 9, which drops the full stop.
    if (cut != text && cut[-1] == '.') {
        --cut;
    }
    return static_cast<uint32_t>(cut - text);
}

// The last error is read before anything else runs on this thread.
WinError::WinError() : WinError(static_cast<uint32_t>(GetLastError())) {}

WinError::WinError(uint32_t error) {
    SetNativeError(error);
    SystemBuffer buffer;
    // With ALLOCATE_BUFFER the system stores a pointer to its own block through this argument,
    // hence the cast of a char** to LPSTR.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
        error, 0, reinterpret_cast<LPSTR>(buffer.Receiver()), 0, nullptr);
    // Without a system message the text set by OSException's constructor, "Unknown error",
    // remains. Assign copies the bytes, and buffer releases the system's block on return, even if
    // Assign throws.
    if (length != 0 && buffer.Text() != nullptr) {
        Message().Assign(buffer.Text(), SystemMessageLength(buffer.Text()));
    }
}

// Several system errors share one code, as 2, 3 and 15 all give 7, so the exact number must come
// from GetNativeError.
int32_t WinError::GetCode() const noexcept {
    switch (GetNativeError()) {
    case 0: return 0;
    case 2: case 3: case 15: return 7;
    case 4: return 11;
    case 5: return static_cast<int32_t>(0x80070005u);
    case 6: case 87: return 1;
    case 8: case 14: return 2;
    case 11: return 23;
    case 16: case 19: case 32: case 33: return 8;
    case 20: return 37;
    case 23: return -508;
    case 38: return 4;
    case 39: return 9;
    case 80: return -98;
    // A number not listed, such as 122, gives the base class's 42.
    default: return OSException::GetCode();
    }
}

}  // namespace qo::dsc::osdep
