// File names, arguments and the environment as the viewer holds them, in UTF-8: on Windows they go to and
// come from the system's wide calls, so that a path holds any letter, whatever the ANSI code page.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace kivo::viewer {

// The program's arguments in UTF-8: on Windows from the wide command line (argv holds them in the ANSI
// code page, with '?' for a letter that it lacks), elsewhere argv as it is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// std::fopen of a UTF-8 path; errno says why when it gives null.
std::FILE* OpenFile(const std::string& path, const char* mode);

// How reading a whole file went; errno says why it did not.
enum class eReadFile { kRead, kCannotOpen, kCannotRead };

// The whole content of the file at a UTF-8 path into text.
eReadFile ReadWholeFile(const std::string& path, std::string& text);

// Whether path names a file that is no directory.
bool IsFile(const std::string& path);

// Sets a variable of the process environment, for the system's calls and the C library's getenv alike.
void SetEnvironment(const std::string& name, const std::string& value);

#if defined(_WIN32)
// UTF-8 to UTF-16 and back, for the wide calls.
std::wstring WideText(const std::string& utf8);
std::string Utf8Text(const wchar_t* wide, std::size_t length);
#endif

}  // namespace kivo::viewer
