// The --summary output: the counts of the calls shown, written once the last call is in.
#include "viewer/output/Renderers.h"
#include "viewer/output/Summary.h"

namespace kivo::viewer {
namespace {

class SummaryRenderer : public Renderer {
public:
    SummaryRenderer(bool json, std::optional<tSummarySort> sort) : json(json), summary(sort) {}

    void Render(const tCallResult& call, tRenderedCall& into) const override { SummaryEntry(call, into.counted); }
    void Begin(Output&) override {}
    void Write(tRenderedCall&& call, Output&) override {
        summary.Add(call.counted);
        ++read;
    }
    // After a fault, the counts of the calls before it, which say that they are not the whole trace, as
    // the page does; a fault before the first call leaves the output empty.
    void End(Output& out, bool complete) override {
        if (!complete && read == 0) return;
        if (json) {
            out.Write("{\n  \"summary\": " + summary.Json(2, false) + ",\n  \"complete\": " +
                      (complete ? "true" : "false") + "\n}\n");
            return;
        }
        std::string text = summary.Text();
        if (!complete) text.insert(text.find('\n'), std::string(" ") + kStoppedNote);
        out.Write(text);
    }

private:
    bool json;
    Summary summary;
    std::size_t read = 0;  // the calls counted
};

}  // namespace

std::unique_ptr<Renderer> MakeSummaryRenderer(const std::string& format, std::optional<tSummarySort> sort) {
    return std::make_unique<SummaryRenderer>(format == "json", sort);
}

}  // namespace kivo::viewer
