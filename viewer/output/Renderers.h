// The three forms of the viewer's output, each written call by call as the results come.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/ConsoleText.h"
#include "viewer/input/TraceModel.h"
#include "viewer/output/Summary.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// The output could not be written.
class WriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where the output goes. The pieces are gathered and handed to the file a large block at a time, so that
// a call costs no write of its own; Flush hands on all that is held.
class Output {
public:
    explicit Output(std::FILE* file) : file(file), writer(file) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;
    ~Output();                           // hands on what is held, as the C library does at exit
    void Write(std::string_view bytes);  // throws WriteError
    void Flush();                        // throws WriteError

private:
    void Put(std::string_view bytes);  // throws WriteError
    void PutHeld();                    // throws WriteError

    std::FILE* file;
    StreamWriter writer;
    std::string held;
};

// One call as its renderer shows it: the call list's line and the call's pages. The forms that show each call
// in one piece put it all in pages.
struct tRenderedCall {
    std::string list;
    std::string pages;
    bool shown = true;                   // false: the filters leave the call out
    tSummaryEntry counted;               // what the forms that count the calls take of it
    // The call's property pages, for a form that numbers each list once: joined where the call is rendered
    // (each name after its length), so that the writing thread looks up one text.
    std::string pageList;
};

// A renderer in two halves: Render, which any thread may call for any call at the same time, and the writing
// half (Begin, Write, End), called on one thread with the calls in trace order.
class Renderer {
public:
    virtual ~Renderer() = default;
    // into is new, or holds a call rendered by the same renderer before: each part that the renderer uses is
    // written anew, into the buffers it has already.
    virtual void Render(const tCallResult& call, tRenderedCall& into) const = 0;
    // Whether Render reads the call's property pages. The host runs a call's pages only when they are shown;
    // a form of the list alone spares every call that work.
    virtual bool ReadsPages() const { return true; }
    virtual void Begin(Output& out) = 0;
    // What the trace says of the session, when it says it: after Begin, before the first call is rendered.
    virtual void Session(const tTraceSession&) {}
    virtual void Write(tRenderedCall&& call, Output& out) = 0;
    // In Write's place for a call that the filters leave out, for a form that says of how many calls it shows.
    virtual void Skip() {}
    // After the last call; also after a fault, when complete is false.
    virtual void End(Output& out, bool complete) = 0;
};

struct tTextOptions {
    bool color = false;      // ANSI colours on the call lines
    bool details = false;    // each call's pages after its line
    bool trueColor = false;  // the colours as 24-bit escapes; else the 256-colour palette's nearest
};

std::unique_ptr<Renderer> MakeTextRenderer(const tTextOptions& options);
std::unique_ptr<Renderer> MakeJsonRenderer();
// The summary of the calls instead of the calls: format "text" or "json".
// sort: the order of its tables (none: the summary's default).
std::unique_ptr<Renderer> MakeSummaryRenderer(const std::string& format,
                                              std::optional<tSummarySort> sort = std::nullopt);
// summaryOnly: the page shows the summary of the calls, without the calls. filters: those the page was made
// with, as the command line gives them ("": none).
std::unique_ptr<Renderer> MakeHtmlRenderer(const std::string& traceName, bool summaryOnly = false,
                                           std::optional<tSummarySort> sort = std::nullopt,
                                           const std::string& filters = std::string());

}  // namespace kivo::viewer
