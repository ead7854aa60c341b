// A decoded call as one text: everything it holds, so that two decodings of one call can be compared whole
// (the tests and the fuzz target of the trace reader).
#pragma once

#include <string>

#include "viewer/input/TraceModel.h"

namespace kivo::test {

// Everything a decoded call holds, as one text, so that two decodings of a call can be compared whole.
inline std::string Described(const kivo::viewer::tTraceCall& call) {
    std::string out = "name=" + call.name;
    const auto number = [&out](const char* key, const auto& value) {
        out += std::string(" ") + key + "=" + (value ? std::to_string(*value) : "-");
    };
    number("start", call.start);
    number("duration", call.duration);
    number("thread", call.thread);
    number("process", call.process);
    for (const auto* side : {&call.input, &call.output}) {
        if (!*side) {
            out += " | no record";
            continue;
        }
        const kivo::viewer::tTraceRecord& record = **side;
        out += " | " + std::to_string(record.category) + "," + std::to_string(record.interfaceKind) + "," +
               record.interfaceName + "," + std::to_string(record.returnIndex) + "," +
               std::to_string(record.errorStatus);
        for (const kivo::viewer::tTraceParam& param : record.params) {
            out += " [" + (param.name ? "'" + *param.name + "'" : std::string("null")) + " " +
                   std::to_string(param.type) + " " + std::to_string(param.truncated) +
                   std::to_string(param.dataFormat) + std::to_string(param.ignored) + " ";
            for (const char byte : param.data) out += std::to_string(static_cast<unsigned char>(byte)) + ".";
            out += "]";
        }
    }
    for (const kivo::viewer::tTraceBuffer& buffer : call.buffers) {
        out += " | buffer " + buffer.name + " " + std::to_string(buffer.direction) + " " + std::to_string(buffer.param);
    }
    return out;
}

}  // namespace kivo::test
