// The file that --output names: written under a name of its own beside it, and put in its place only once the
// run has something to show, so that a run that fails first leaves the file that was there, whole.
#pragma once

#include <cstdio>
#include <string>

namespace kivo::viewer {

class OutputFile {
public:
    // Makes the file beside path; throws WriteError when it cannot.
    explicit OutputFile(std::string path);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // A file that was not kept is removed: path stays as it was.
    ~OutputFile();

    std::FILE* Stream() const { return file; }
    // Closes the file and puts it in path's place, in one step; throws WriteError.
    void Keep();

private:
    std::string path;
    std::string temporary;
    std::FILE* file = nullptr;
};

}  // namespace kivo::viewer
