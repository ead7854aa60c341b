// The root of the support library's errors, and its portable errors of range and locale.
#pragma once

#include <cstdint>
#include <exception>

namespace qo::dsc::exception {

// Every error of the library: a text, a portable code, and the source file and line that threw it.
class Exception : public std::exception {
public:
    Exception() noexcept = default;
    Exception(const Exception&) noexcept = default;
    Exception& operator=(const Exception&) noexcept = default;
    ~Exception() override;

    const char* what() const noexcept override;
    virtual int32_t GetCode() const noexcept;

    // The throw site, recorded before the error is thrown: line 0 and a null file until then.
    void SetLocation(const char* file, int32_t line) noexcept {
        file_ = file;
        line_ = line;
    }
    int32_t GetLine() const noexcept { return line_; }
    const char* GetFile() const noexcept { return file_; }

private:
    int32_t line_ = 0;
    const char* file_ = nullptr;  // static text, never freed
};

// A size or sum that leaves the unsigned 32-bit range.
class OutOfRange : public Exception {
public:
    const char* what() const noexcept override;
    int32_t GetCode() const noexcept override;
};

// An encoding name that the library does not know.
class InvalidLocale : public Exception {
public:
    const char* what() const noexcept override;
    int32_t GetCode() const noexcept override;
};

}  // namespace qo::dsc::exception
