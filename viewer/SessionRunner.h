// Drives the plug-in through a traced session as the host does: a call object per traced call, its records
// and buffers, its description, status and colour, and its property pages through the page exports.
#pragma once

#include <functional>

#include "viewer/PluginLoader.h"
#include "viewer/SessionResult.h"
#include "viewer/TraceModel.h"

namespace kivo::viewer {

// Called after each call with the count done so far.
using tProgress = std::function<void(std::size_t done, std::size_t total)>;

// Runs every call of the trace through the plug-in and hands each result to sink. The host's status table
// is filled from the trace first. Throws PluginError when the plug-in makes no usable call object.
void RunSession(const Plugin& plugin, const tTrace& trace, ResultSink& sink, const tProgress& progress);

}  // namespace kivo::viewer
