// The host's call class for the graphical-language binding and its form of the call description.
#include "host/CVXCall.h"

#include <new>
#include <string>
#include <utility>

#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

namespace nQoKivoLog210 {

namespace {


// A graphical-binding call sets or gets one property; the first attribute ID entry of the input record
// says which, and a call without one has no verb.
const char* PropertyVerb(const IQoKivoLoggerImpl* record) {
    if (record == nullptr) return "";
    const int32_t count = record->GetParamCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        record->GetParamType(i, type);
        if (type == kParamSetAttributeId) return " set";
        if (type == kParamGetAttributeId) return " get";
    }
    return "";
}

}  // namespace

CVXCall::CVXCall() = default;
CVXCall::CVXCall(const CVXCall& other) = default;
CVXCall::~CVXCall() = default;

IQoKivoCall* CVXCall::Clone() {
    try {
        return new (std::nothrow) CVXCall(*this);
    } catch (...) {
        return nullptr;
    }
}

void CVXCall::FormatCallDescriptionInput() {
    std::string text = "[" + GetCallName() + "]";
    text.reserve(kDescriptionReserve);
    text += PropertyVerb(GetInputLogger());
    text += " {";
    AppendRecordDescription(text, GetInputLogger(), " | ");
    text += '}';
    SetDescription(std::move(text));
}

void CVXCall::FormatCallDescriptionOutput() {
    std::string text = "[" + GetCallName() + "]";
    text.reserve(kDescriptionReserve);
    text += PropertyVerb(GetInputLogger());
    text += " {";
    AppendRecordDescription(text, GetInputLogger(), " | ");
    text += "} => {";
    AppendRecordDescription(text, GetOutputLogger(), " | ");
    text += '}';
    SetDescription(std::move(text));
}

}  // namespace nQoKivoLog210
