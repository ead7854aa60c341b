// The --summary output: the counts of the calls shown, written once the last call is in.
#include "viewer/output/Renderers.h"

namespace kivo::viewer {
namespace {

class SummaryRenderer : public Renderer {
public:
    explicit SummaryRenderer(bool json) : json(json) {}

    tRenderedCall Render(const tCallResult& call) const override {
        tRenderedCall rendered;
        rendered.counted = SummaryEntry(call);
        return rendered;
    }
    void Begin(Output&) override {}
    void Write(tRenderedCall&& call, Output&) override { summary.Add(call.counted); }
    // After a fault nothing is written: counts of a part of the trace would read as the whole.
    void End(Output& out, bool complete) override {
        if (!complete) return;
        out.Write(json ? "{\n  \"summary\": " + summary.Json(2, false) + "\n}\n" : summary.Text());
    }

private:
    bool json;
    Summary summary;
};

}  // namespace

std::unique_ptr<Renderer> MakeSummaryRenderer(const std::string& format) {
    return std::make_unique<SummaryRenderer>(format == "json");
}

}  // namespace kivo::viewer
