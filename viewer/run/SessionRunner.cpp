// Drives the plug-in through a traced session as the host does: the reader's calls into the pool, each call
// through the plug-in, and the results to the renderer in the trace's order.
#include "viewer/run/SessionRunner.h"

#include <exception>
#include <memory>
#include <utility>

#include "host/CKivoUtility.h"
#include "viewer/Utf8.h"
#include "viewer/input/CallDecoder.h"
#include "viewer/run/CallDriver.h"

namespace kivo::viewer {

void RunSession(const Plugin& plugin, const tTraceInput& input, Renderer& renderer, Output& out,
                const tSessionOptions& options, const tProgress& progress) {
    CQOKivoLocalization::ClearStatusDescriptors();
    renderer.Begin(out);
    const tPluginEntries& entries = plugin.Entries();
    std::size_t written = 0;
    // Read before the first call, while no worker runs.
    tTraceSession session;
    tPipelineStages stages;
    stages.start = [&entries] { MakeFirstCall(entries); };
    stages.makeDecoder = [] {
        auto state = std::make_shared<DecodeState>();
        return tDecoder([state](const tCallView& text, tTraceCall& into) { DecodeCall(text, into, *state); });
    };
    const tShown shown = renderer.ReadsPages() ? tShown::kLineAndPages : tShown::kLine;
    stages.makeRunner = [&, shown] {
        auto records = std::make_shared<tCallRecords>();
        return tRunner([&, shown, records](const tTraceCall& traced, int number, tCallResult& into) {
            RunCall(entries, traced, number, into, *records, session, shown);
        });
    };
    stages.render = [&renderer](const tCallResult& call, tRenderedCall& into) { renderer.Render(call, into); };
    stages.write = [&](tRenderedCall&& call) {
        renderer.Write(std::move(call), out);
        if (progress) progress(++written);
    };
    stages.flush = [&out] { out.Flush(); };
    stages.end = [&](bool complete) {
        renderer.End(out, complete);
        out.Flush();
    };
    stages.stopInput = options.stopInput;
    Pipeline pipeline(std::move(stages), options.jobs);

    tTraceHandler handler;
    handler.session = [&](tTraceSession&& read) {
        session = std::move(read);
        renderer.Session(session);
        return true;
    };
    // The table is read before the first call, while no worker runs; the reader takes it only once.
    handler.statusDescriptions = [](tStatusTable&& table) {
        for (const auto& [status, description] : table) {
            CQOKivoLocalization::SetStatusDescriptor(status, Utf8ToAnsi(description));
        }
        return true;
    };
    handler.call = [&pipeline](tCallText&& text) { return pipeline.Add(text); };
    pipeline.Read(input, handler);
}

}  // namespace kivo::viewer
