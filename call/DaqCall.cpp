// The plug-in's call class: creation, copying, and the small overrides that depend on the driver.
#include "call/DaqCall.h"

#include <new>

#include "format/DaqFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/KivoPluginEntries.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

CDaqCall::CDaqCall() : CVXCall() { formatter = GetDaqFormat(); }

CDaqCall::CDaqCall(const CDaqCall& other) : CVXCall(other), formatter(other.formatter) {}

// The formatter is shared by every call and outlives them all: nothing of ours to release.
CDaqCall::~CDaqCall() = default;

IQoKivoCall* CDaqCall::Clone() {
    // No memory gives null; an exception from the host's copy goes on, and new releases the memory.
    return new (std::nothrow) CDaqCall(*this);
}

unsigned long CDaqCall::GetTextDisplayColor() const {
    const IQoKivoLoggerImpl* output = GetOutputLogger();
    if (output != nullptr && output->HasErrorStatus()) return kErrorTextColor;
    return CQOCall::GetTextDisplayColor();
}

// A side whose record is missing takes the C-binding form.
void CDaqCall::FormatCallDescriptionInput() {
    const IQoKivoLoggerImpl* input = GetInputLogger();
    if (input != nullptr && input->GetInterfaceKind() == kInterfaceGraphical)
        CVXCall::FormatCallDescriptionInput();
    else
        CVISACall::FormatCallDescriptionInput();
}

void CDaqCall::FormatCallDescriptionOutput() {
    const IQoKivoLoggerImpl* output = GetOutputLogger();
    if (output != nullptr && output->GetInterfaceKind() == kInterfaceGraphical)
        CVXCall::FormatCallDescriptionOutput();
    else
        CVISACall::FormatCallDescriptionOutput();
}

void CDaqCall::GetAuxiliaryPair(int32_t& first, int32_t& second) {
    first = 0;
    second = 0;
}

int32_t CDaqCall::GetAuxiliaryCode(int32_t, int32_t) { return 2; }

CVisaGenericFormat* CDaqCall::GetFormat() { return GetDaqFormat(); }

bool CDaqCall::IsBufferType(int32_t type) {
    switch (type) {
        case kParamInt8Array:
        case kParamInt16Array:
        case kParamInt32Array:
        case kParamUInt8Array:
        case kParamUInt16Array:
        case kParamUInt32Array:
        case kParamFloat32Array:
        case kParamFloat64Array:
        case kParamString:
        case kParamAttributeValueArray:
            return true;
        default:
            return false;
    }
}

IQoKivoCall* NewDaqCall() noexcept {
    try {
        return new (std::nothrow) CDaqCall();
    } catch (...) {
        // The host's constructor or the formatter's creation failed; the host has no other channel.
        return nullptr;
    }
}
