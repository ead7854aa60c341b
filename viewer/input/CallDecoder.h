// The decoder's parts that the splitter uses besides the calls: the status table and a top-level field's
// name, each checked by the same rules and with the same messages as a call.
#pragma once

#include <string>

#include "viewer/input/TraceFault.h"
#include "viewer/input/TraceReader.h"

namespace kivo::viewer {

// The status table's JSON text (an object, as the trace gives it) into the table, keyed by the decimal
// status; start is the place of its first byte. Throws TraceError.
tStatusTable DecodeStatusTable(const std::string& json, tPlace start);

// A field name as the trace writes it, its double quotes included, to its text; start is the place of its
// opening quote. Throws TraceError.
std::string DecodeFieldName(const std::string& quoted, tPlace start);

}  // namespace kivo::viewer
