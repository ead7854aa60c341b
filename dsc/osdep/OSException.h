// Errors that the operating system reports, with its own error number and message.
#pragma once

#include <cstdint>

#include "dsc/NarrowText.h"
#include "dsc/exception/Exception.h"

namespace qo::dsc::osdep {

// An operating-system failure: its message ("Unknown error" unless told) and the system's error number.
// Building or copying one throws std::bad_alloc when memory runs out.
class OSException : public exception::Exception {
public:
    OSException();
    OSException(const OSException& other) = default;
    OSException(OSException&& other) noexcept = default;
    OSException& operator=(const OSException& other) = default;
    ~OSException() override;

    const char* what() const noexcept override;
    int32_t GetCode() const noexcept override;
    virtual uint32_t GetNativeError() const noexcept;

protected:
    void SetNativeError(uint32_t error) noexcept { nativeError_ = error; }
    NarrowText& Message() noexcept { return message_; }

private:
    NarrowText message_;
    uint32_t nativeError_ = 0;
};

// A failed Win32 call: built on the failing thread directly after the call, it takes that thread's last
// error and the system's message for it.
class WinError : public OSException {
public:
    WinError();

    int32_t GetCode() const noexcept override;

private:
    explicit WinError(uint32_t error);
};

// How many characters of a system message an error shows: the text up to its first carriage return,
// less one full stop directly before it ("Access denied.\r\n" shows "Access denied"); all of a text
// without a carriage return.
uint32_t SystemMessageLength(const char* text) noexcept;

}  // namespace qo::dsc::osdep
