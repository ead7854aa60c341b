// The viewer's text output: the call list (number, error marker, description, status), then each call's
// property pages. The list and the pages are held (in temporary files for a long trace) until the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "viewer/output/Renderers.h"
#include "viewer/output/TextForms.h"
#include "viewer/output/TimeForms.h"

namespace kivo::viewer {
namespace {

void Pad(std::string& out, std::size_t width, std::size_t to) {
    if (width < to) out.append(to - width, ' ');
}

// One call's line of the call list and its pages, as text, into the rendered call's buffers.
class CallText {
public:
    CallText(const tTextOptions& options, const tTraceSession& session, tRenderedCall& into)
        : options(options), session(session), list(into.list), pages(into.pages) {}

    void Make(const tCallResult& call) {
        list.clear();
        pages.clear();
        AddListLine(call);
        AddPages(call);
    }

private:
    void AddListLine(const tCallResult& call) {
        const std::string number = std::to_string(call.number);
        Pad(list, number.size(), 6);
        list += number;
        list += call.error ? " ! " : "   ";
        // The start and duration columns of a call the trace timed; a call without either reads as before.
        if (call.start || call.duration) {
            const std::string start = call.start ? FormatOffset(*call.start) : std::string();
            Pad(list, start.size(), kStartWidth);
            list += start;
            const std::string duration = call.duration ? FormatDuration(*call.duration) : std::string();
            Pad(list, duration.size(), kDurationWidth + 2);
            list += duration;
            list += "  ";
        }
        // Black is the list's default colour; on a terminal it is left to the terminal's own.
        const bool colored = options.color && call.color != 0;
        if (colored) {
            list += "\x1b[38;2;" + std::to_string(call.color & 0xFF) + ';' + std::to_string((call.color >> 8) & 0xFF) +
                    ';' + std::to_string((call.color >> 16) & 0xFF) + 'm';
        }
        // A call without records has no description: the host's list then shows the function's name.
        AppendVisible(list, ListedDescription(call));
        if (!call.statusColumn.empty()) {
            list += "  = ";
            AppendVisible(list, call.statusColumn);
        }
        if (colored) list += "\x1b[0m";
        list += '\n';
    }

    void Table(const char* heading, const tNameValueTable& table) {
        pages += "  ";
        pages += heading;
        pages += '\n';
        std::size_t widest = 0;
        for (const std::string& name : table.names) widest = std::max(widest, VisibleWidth(name));
        const std::size_t rows = std::max(table.names.size(), table.values.size());
        for (std::size_t i = 0; i < rows; ++i) {
            pages += "    ";
            std::size_t width = 0;
            if (i < table.names.size()) {
                AppendVisible(pages, table.names[i]);
                width = VisibleWidth(table.names[i]);
            }
            Pad(pages, width, widest + 2);
            if (i < table.values.size()) AppendVisible(pages, table.values[i]);
            pages += '\n';
        }
        if (rows == 0) pages += "    (none)\n";
    }

    // "  Label        text", without trailing blanks when the text is empty.
    void Labelled(const char* label, const std::string& text) {
        pages += "  ";
        pages += label;
        if (!text.empty()) {
            Pad(pages, std::char_traits<char>::length(label), 13);
            AppendVisible(pages, text);
        }
        pages += '\n';
    }

    // The host's general page: when the call began and ended, how long it took, its process and thread, as a
    // table of names and values (written here at once: a timed trace has it on every call).
    void AddGeneral(const tCallResult& call) {
        if (!call.start && !call.duration && !call.thread && !call.process) return;
        pages += "  General\n";
        // The values line up two blanks after the widest name of those that the call has.
        const std::size_t width = 2 + (call.duration  ? 8   // "Duration"
                                       : call.process ? 7   // "Process"
                                       : call.thread  ? 6   // "Thread"
                                                      : 5);  // "Start"
        const auto row = [this, width](const char* name, const std::string& value) {
            pages += "    ";
            pages += name;
            Pad(pages, std::char_traits<char>::length(name), width);
            pages += value;
            pages += '\n';
        };
        if (call.start) {
            row("Start", FormatStart(session.began, *call.start));
            if (call.duration && *call.duration <= UINT64_MAX - *call.start) {
                row("End", FormatStart(session.began, *call.start + *call.duration));
            }
        }
        if (call.duration) row("Duration", FormatDuration(*call.duration));
        if (call.process) row("Process", std::to_string(*call.process));
        if (call.thread) row("Thread", std::to_string(*call.thread));
    }

    void AddPages(const tCallResult& call) {
        pages += "\nCall ";
        pages += std::to_string(call.number);
        pages += ": ";
        AppendVisible(pages, call.title);
        pages += '\n';
        pages += "  Pages\n";
        for (const std::string& page : call.pages) {
            pages += "    ";
            AppendVisible(pages, page);
            pages += '\n';
        }
        AddGeneral(call);
        if (call.hasInputPage) Table("Input", call.input);
        if (call.hasOutputPage) {
            Table("Output", call.output);
            Labelled("Status", call.status);
            Labelled("Description", call.statusDescription);
        }
        if (call.hasBufferPage) {
            pages += "  Buffers\n";
            for (std::size_t i = 0; i < call.bufferNames.size(); ++i) {
                pages += "    ";
                AppendVisible(pages, call.bufferNames[i]);
                pages += '\n';
                if (i >= call.buffers.size()) continue;
                const tBufferListing& buffer = call.buffers[i];
                if (!buffer.text.empty() && buffer.text != call.bufferNames[i]) {
                    pages += "      ";
                    AppendVisible(pages, buffer.text);
                    pages += '\n';
                }
                for (const std::string& line : buffer.lines) {
                    pages += "      ";
                    AppendVisible(pages, line);
                    pages += '\n';
                }
            }
        }
    }

    // Wide enough for a start within the first hours and the longest duration below a second.
    static constexpr std::size_t kStartWidth = 11;
    static constexpr std::size_t kDurationWidth = 10;

    const tTextOptions& options;
    const tTraceSession& session;
    std::string& list;
    std::string& pages;
};

// Text held for later: in memory while it is small, then in a temporary file, so that the memory taken does
// not grow with the trace.
class Spool {
public:
    Spool() = default;
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;
    ~Spool() {
        if (file != nullptr) std::fclose(file);
    }

    void Add(const std::string& text) {
        if (file == nullptr && held.size() + text.size() <= kInMemory) {
            held += text;
            return;
        }
        if (file == nullptr) {
            file = OpenTemporaryFile();
            if (file == nullptr) throw WriteError("cannot make a temporary file: " + std::string(std::strerror(errno)));
            Put(held);
            std::string().swap(held);
        }
        Put(text);
    }

    void CopyTo(Output& out) {
        if (file == nullptr) {
            out.Write(held);
            return;
        }
        if (std::fflush(file) != 0 || std::fseek(file, 0, SEEK_SET) != 0) Fault();
        std::string block(1 << 16, '\0');
        std::size_t got;
        while ((got = std::fread(&block[0], 1, block.size(), file)) > 0) out.Write(std::string_view(block.data(), got));
        if (std::ferror(file) != 0) Fault();
    }

private:
    static constexpr std::size_t kInMemory = 1 << 20;

    static std::FILE* OpenTemporaryFile() {
#if defined(_WIN32)
        // The C library's tmpfile() makes its file in the root of the drive, which a user may not write to.
        // The wide calls: the user's folder may have letters that the ANSI code page lacks.
        wchar_t folder[MAX_PATH + 1];
        wchar_t path[MAX_PATH + 1];
        const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
        if (length == 0 || length > MAX_PATH || GetTempFileNameW(folder, L"kiv", 0, path) == 0) return nullptr;
        HANDLE handle = CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            return nullptr;
        }
        std::FILE* opened = _fdopen(fd, "w+b");
        if (opened == nullptr) _close(fd);
        return opened;
#else
        return std::tmpfile();
#endif
    }

    void Put(const std::string& text) {
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()) Fault();
    }

    [[noreturn]] static void Fault() {
        throw WriteError("cannot use the temporary file: " + std::string(std::strerror(errno)));
    }

    std::string held;
    std::FILE* file = nullptr;
};

// The count of calls heads the list, and the list comes before every call's pages: both are held until the
// last call has come.
class TextRenderer : public Renderer {
public:
    explicit TextRenderer(const tTextOptions& options) : options(options) {}

    void Render(const tCallResult& call, tRenderedCall& into) const override {
        CallText(options, session, into).Make(call);
    }

    void Begin(Output&) override {}
    void Session(const tTraceSession& read) override { session = read; }

    void Write(tRenderedCall&& call, Output&) override {
        list.Add(call.list);
        pages.Add(call.pages);
        ++count;  // only a call that is in both
    }

    // After a fault too, the calls before it are shown; a fault before the first call leaves the output
    // empty, so that no count of calls reads as a trace without any.
    void End(Output& out, bool complete) override {
        if (!complete && count == 0) return;
        out.Write("Calls (" + std::to_string(count) + ")\n");
        list.CopyTo(out);
        pages.CopyTo(out);
    }

private:
    tTextOptions options;
    tTraceSession session;
    std::size_t count = 0;
    Spool list;
    Spool pages;
};

}  // namespace

std::unique_ptr<Renderer> MakeTextRenderer(const tTextOptions& options) {
    return std::make_unique<TextRenderer>(options);
}

}  // namespace kivo::viewer
