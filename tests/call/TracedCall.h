// A traced call as the host builds it: a call from the plug-in's factory and the two records the host
// hands it, which the fixture owns for as long as the call lives.
#pragma once

#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "host/CVISACall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

namespace calltest {

using nQoKivoLog210::IQoKivoCall;
using nQoKivoLog210::IQoKivoLoggerImpl;

struct tLists {
    std::vector<std::string> names;
    std::vector<std::string> values;
};

// The attribute table of the test database (attributes.json).
constexpr uint32_t kInGain = 0x4105;     // "IN_GAIN": 1 "Low", 2 "High"
constexpr uint32_t kGateMode = 0x4210;   // "GATE_MODE": 7 "Pulse"

class TracedCall {
public:
    explicit TracedCall(const std::string& name = "acqReadSamples") : call(NewDaqCall()) {
        if (call != nullptr) dynamic_cast<nQoKivoLog210::CQOCall&>(*call).SetCallName(name);
    }
    ~TracedCall() { delete call; }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;

    void AttachInput() {
        bool complete = false;
        call->ProcessLoggerInput(&input, complete);
    }
    void AttachOutput() { call->ProcessLoggerMatchingOutput(&output); }
    void Attach() {
        AttachInput();
        AttachOutput();
    }
    void AddBuffer(const std::string& name, int32_t direction, int32_t paramIndex) {
        dynamic_cast<nQoKivoLog210::CVISACall&>(*call).AddBuffer(name, direction, paramIndex);
    }

    tLists InputLists() {
        tLists lists;
        call->SetPageInputParamData(lists.names, lists.values);
        return lists;
    }
    tLists OutputLists() {
        tLists lists;
        call->SetPageOutputParamData(lists.names, lists.values);
        return lists;
    }
    std::string Description() { return call->FormatColumnText(nQoKivoLog210::kColumnDescription); }

    IQoKivoLoggerImpl input;
    IQoKivoLoggerImpl output;
    IQoKivoCall* call;
};

}  // namespace calltest
