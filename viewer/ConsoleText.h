// Text for the standard streams as a person reads it: on a Windows console, whatever its code page, as
// UTF-16 through the console's wide call; everywhere else (files, pipes, every native stream) the UTF-8
// bytes as they are.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace kivo::viewer {

class StreamWriter {
public:
    explicit StreamWriter(std::FILE* stream);
    // All of utf8 or false (errno then says why). On a console a sequence that utf8 cuts short at its end
    // waits for the rest, which the next Write brings.
    bool Write(std::string_view utf8);
    bool Console() const { return console; }

private:
    std::FILE* stream;
    bool console = false;
    std::string carry;  // on a console: the start of a sequence cut short by the last Write
};

// The length of the longest start of text that ends with a whole UTF-8 sequence: a sequence whose lead byte
// is among the last three and which runs past the end waits for its rest. A byte that starts no sequence is
// passed on (the console shows the replacement character).
std::size_t WholeSequences(std::string_view text);

// One message on standard error: "kivo-view: MESSAGE" and the line's end.
void PrintMessage(const std::string& message);

}  // namespace kivo::viewer
