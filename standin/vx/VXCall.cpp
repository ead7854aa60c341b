// The host's call class for the graphical-language binding and its form of the call description.
#include "host/CVXCall.h"

#include <new>

namespace nQoKivoLog210 {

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
    SetDescription(GetCallName() + " {" + DescribeRecord(GetInputLogger(), " | ") + "}");
}

void CVXCall::FormatCallDescriptionOutput() {
    SetDescription(GetCallName() + " {" + DescribeRecord(GetInputLogger(), " | ") + "} => {" +
                   DescribeRecord(GetOutputLogger(), " | ") + "}");
}

}  // namespace nQoKivoLog210
