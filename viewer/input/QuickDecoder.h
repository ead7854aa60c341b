// The decoder's quick path: a call's text read in one pass, without a document, for a call that is right
// in every field, as nearly every call of a trace is.
#pragma once

#include <string_view>

#include "viewer/input/TraceModel.h"

namespace kivo::viewer {


// Decodes the call's text into call, whose buffers it reuses, and answers true; the call is then what the
// checking decoder makes of the same text. For any text that the checking decoder would refuse, and for some
// that it would take (an escape in a string, a byte beyond ASCII), it answers false with call in some valid
// state: the checking decoder then reads the text again and words what is wrong.
bool DecodeCommonCall(std::string_view text, tTraceCall& call);

}  // namespace kivo::viewer
