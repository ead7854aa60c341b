// Drives the plug-in through a traced session as the host does: the reader's calls into the pool, each call
// through the plug-in, and the results to the renderer in the trace's order.
#pragma once

#include <cstddef>
#include <functional>

#include "viewer/input/TraceReader.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/output/Renderers.h"
#include "viewer/run/Pipeline.h"

namespace kivo::viewer {

// Called on one thread after each call is written, with the count written so far.
using tProgress = std::function<void(std::size_t written)>;

struct tSessionOptions {
    unsigned jobs = 1;  // threads that run the plug-in's work, each on calls of its own
    // Called from another thread when the session stops at a fault: the input's read that waits for more of
    // the trace then returns kInputStopped at once. May be empty.
    std::function<void()> stopInput;
};

// Reads the trace from input and runs each call through the plug-in on options.jobs threads, each call as
// soon as it has been read; renderer writes the calls to out in the trace's order, each as soon as it and
// every call before it are done. The host's status table is filled from the trace first.
// A fault (TraceError, PluginError, WriteError) is thrown after every call before it has been written and
// renderer.End(out, false) has run; no call after it is written, and no more of the trace is read.
void RunSession(const Plugin& plugin, const tTraceInput& input, Renderer& renderer, Output& out,
                const tSessionOptions& options, const tProgress& progress);

}  // namespace kivo::viewer
