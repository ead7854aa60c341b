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
constexpr uint32_t kAiRange = 1001;       // "AI_Range": 1 "Low", 2 "High"
constexpr uint32_t kTriggerType = 1002;   // "Trigger_Type": 7 "Edge"

class TracedCall {
public:
    explicit TracedCall(const std::string& name = "ReadCounter") : call(NewDaqCall()) {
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
