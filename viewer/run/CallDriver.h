// How the host drives one traced call through the plug-in: the call object, its records and buffers, its
// description, status and colour, and its property pages through the page exports.
#pragma once

#include <string>
#include <vector>

#include "host/IQoKivoLogger.h"
#include "viewer/input/TraceModel.h"
#include "viewer/load/PluginLoader.h"
#include "viewer/run/GeneralPage.h"
#include "viewer/run/SessionResult.h"

namespace kivo::viewer {

// The plug-in's first call object creates its shared formatter and binds the attribute database: one made
// and released before the threads start lets them all find both ready.
void MakeFirstCall(const tPluginEntries& entries);

// The host's records of a call, which a capturing host fills again for each call: each thread that runs
// calls keeps its own, so that their entries' memory serves call after call.
struct tCallRecords {
    nQoKivoLog210::IQoKivoLoggerImpl input;
    nQoKivoLog210::IQoKivoLoggerImpl output;
    tCallTimes times;
    // What the call's ShowProperties fills, in the system ANSI code page, before it is converted.
    std::string title;
    std::vector<std::string> pages;
};

// What of a call the output shows: its line in the list, or its property pages too.
enum class tShown { kLine, kLineAndPages };

// One traced call through the plug-in. The host's status table must be filled already. Throws PluginError
// when the plug-in makes no usable call object. records: those of the calling thread, filled anew.
// result holds a call run before: every part of it is written anew, into the buffers it has. On a fault it
// is left in some valid state. session: what the trace says of the session, for the clock times. With
// tShown::kLine the call's pages are not run, as the host runs them only when they are shown: the result has
// its line's parts (number, name, description, status column, colour, failing, times) and no pages.
void RunCall(const tPluginEntries& entries, const tTraceCall& traced, int number, tCallResult& result,
             tCallRecords& records, const tTraceSession& session = tTraceSession(),
             tShown shown = tShown::kLineAndPages);

}  // namespace kivo::viewer
