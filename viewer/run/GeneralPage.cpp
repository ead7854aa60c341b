// The host's general page of one call: when it ran and where, handed to the call object and into its result.
#include "viewer/run/GeneralPage.h"

#include <limits>

#include "viewer/output/TimeForms.h"

namespace kivo::viewer {

void GiveGeneralPage(nQoKivoLog210::CQOCall& call, nQoKivoLog210::IQoKivoLoggerImpl& input, const tTraceCall& traced,
                     const tTraceSession& session, tCallTimes& times) {
    if (traced.thread || traced.process) {
        input.SetProcThread(traced.process.value_or(0), traced.thread.value_or(0));
        call.InitProcThreadInfo(&input);
    }
    times.start.text.clear();
    times.end.text.clear();
    if (!traced.start) return;
    // The host counts milliseconds in 32 bits, going round.
    times.start.milliseconds = static_cast<uint32_t>(*traced.start / 1000);
    FormatStart(session.began, *traced.start, times.start.text);
    // The host captures both ends of a call or neither; a start past the end of time has no end.
    if (!traced.duration || *traced.duration > std::numeric_limits<uint64_t>::max() - *traced.start) return;
    const uint64_t end = *traced.start + *traced.duration;
    times.end.milliseconds = static_cast<uint32_t>(end / 1000);
    FormatStart(session.began, end, times.end.text);
    call.SetCallTimes(times.start, times.end);
}

void TakeGeneralPage(const tTraceCall& traced, const tCallTimes& times, tCallResult& result) {
    result.start = traced.start;
    result.duration = traced.duration;
    result.thread = traced.thread;
    result.process = traced.process;
    result.startText.assign(times.start.text);
    result.endText.assign(times.end.text);
}

}  // namespace kivo::viewer
