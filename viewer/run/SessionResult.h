// What the plug-in showed of one traced call: every text exactly as the plug-in and the host libraries
// gave it, converted to UTF-8.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kivo::viewer {

struct tNameValueTable {
    std::vector<std::string> names;
    std::vector<std::string> values;
};

struct tBufferListing {
    std::string text;
    std::vector<std::string> lines;
};

struct tCallResult {
    int number = 0;
    std::string name;             // the traced function's name, from the trace
    unsigned long color = 0;      // GetTextDisplayColor: 0x00BBGGRR
    bool error = false;           // the error colour, or an output record reporting an error status
    std::string description;      // the call list's description column
    std::string statusColumn;     // the call list's status column
    std::string title;
    std::vector<std::string> pages;  // full path names, the host's own pages included

    bool hasInputPage = false;
    tNameValueTable input;
    bool hasOutputPage = false;
    tNameValueTable output;
    std::string status;
    std::string statusDescription;
    bool hasBufferPage = false;
    std::vector<std::string> bufferNames;
    std::vector<tBufferListing> buffers;

    // The host's general page: when the call ran, as the trace gives it, and where.
    std::optional<uint64_t> start;     // microseconds since the session began
    std::optional<uint64_t> duration;  // microseconds
    std::string startText;             // the start as the page shows it (a clock time when the session's
    std::string endText;               // start is known), and the end; each empty when the call has none
    std::optional<uint32_t> thread;
    std::optional<uint32_t> process;
};

// What the call list shows in the description column: the plug-in's description, or, for a call without
// records, which the plug-in leaves without one, the function's name. Filters search what the list shows.
inline const std::string& ListedDescription(const tCallResult& call) {
    return call.description.empty() ? call.name : call.description;
}

}  // namespace kivo::viewer
