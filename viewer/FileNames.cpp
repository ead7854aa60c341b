// File names, arguments and the environment in UTF-8, through the system's wide calls on Windows.
#include "viewer/FileNames.h"

#include <cstdlib>

#if defined(_WIN32)
#include <cwchar>
#include <windows.h>
#include <shellapi.h>
#else
#include <sys/stat.h>
#endif

namespace kivo::viewer {

#if defined(_WIN32)

// Takes names, arguments and variables in UTF-8 and hands them to the system: through WideText and
// Utf8Text to the wide calls on Windows, unchanged elsewhere. OpenFile, IsFile and SetEnvironment
// therefore have one body per platform, while ReadWholeFile is shared and rests on OpenFile. Empty
// text skips the conversion calls, which fail on a length of 0.
std::wstring WideText(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int length = static_cast<int>(utf8.size());
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::wstring();
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, &wide[0], units);
    return wide;
}

std::string Utf8Text(const wchar_t* wide, std::size_t length) {
    if (length == 0) return std::string();
    const int units = static_cast<int>(length);
    // This first call only measures; the second fills a string of that size. The single unit 00E9
    // gives 2 bytes, C3 A9. The length is passed, so no terminating null is counted.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string utf8(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, units, &utf8[0], bytes, nullptr, nullptr);
    return utf8;
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If the split fails, the arguments stay as the C runtime passed them.
    if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) arguments.push_back(Utf8Text(wide[i], std::wcslen(wide[i])));
    // One block holds the pointers and their strings, so it is freed only after the copies are
    // made.
    LocalFree(wide);
    return arguments;
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideText(path).c_str(), WideText(mode).c_str());
}

bool IsFile(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void SetEnvironment(const std::string& name, const std::string& value) {
    const std::wstring wideName = WideText(name);
    const std::wstring wideValue = WideText(value);
    SetEnvironmentVariableW(wideName.c_str(), wideValue.c_str());
    // getenv reads the C library's own copy, which the system call above does not change.
    _wputenv_s(wideName.c_str(), wideValue.c_str());
}

#else

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool IsFile(const std::string& path) {
    struct stat status;
    // stat follows links, so a link to a regular file counts; a pipe or device does not.
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

void SetEnvironment(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

#endif

eReadFile ReadWholeFile(const std::string& path, std::string& text) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return eReadFile::kCannotOpen;
    // Cleared only once the file is open: after kCannotOpen the caller's text is untouched, after
    // kCannotRead it holds what came before the failure.
    text.clear();
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    // fclose may have changed errno, and the caller reads the reason from it.
    errno = error;
    return failed ? eReadFile::kCannotRead : eReadFile::kRead;
}

}  // namespace kivo::viewer
