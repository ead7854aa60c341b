// The lists of the call's property pages: its input and output parameters by name and value, its status
// and description, and the names of its buffers.
#include <cstddef>
#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "format/DaqFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

const char kAttributeNameLabel[] = "Attribute Name";
const char kAttributeValueLabel[] = "Attribute Value";

// The value text of one entry is written into a 1024-byte buffer. The formatter does not bound what it
// writes: a string needs its size plus 3 bytes (plus 6 when the record holds only its head and tail), every
// other type fits in 1024 bytes. A string that needs more gets a buffer of its own size.
constexpr std::size_t kValueTextCapacity = 1024;
constexpr std::size_t kStringTextOverhead = 8;  // the quotes, the "..." of the truncated form, the NUL

class CValueText {
public:
    // Room for the text of entry index of record, cleared: an entry for which the formatter writes
    // nothing shows an empty text, never the previous entry's.
    char* Prepare(const IQoKivoLogger* record, int32_t index, int32_t type) {
        char* text = fixed;
        if (type == kParamString) {
            uint32_t size = 0;
            record->GetParamSize(index, size);
            const std::size_t needed = static_cast<std::size_t>(size) + kStringTextOverhead;
            if (needed > kValueTextCapacity) {
                large.assign(needed, '\0');
                text = large.data();
            }
        }
        text[0] = '\0';
        return text;
    }

private:
    char fixed[kValueTextCapacity];
    std::vector<char> large;
};

bool IsAttributeIdType(int32_t type) { return type == kParamSetAttributeId || type == kParamGetAttributeId; }

int32_t ParamType(const IQoKivoLogger* record, int32_t index) {
    int32_t type = 0;
    record->GetParamType(index, type);
    return type;
}

}  // namespace

void CDaqCall::SetPageInputParamData(std::vector<std::string>& names, std::vector<std::string>& values) {
    const IQoKivoLoggerImpl* record = GetInputLogger();
    if (record == nullptr) return;  // no input page is named for such a call; the lists stay as they are
    const int32_t count = record->GetParamCount();
    names.clear();
    values.clear();
    if (count > 0) {
        names.reserve(static_cast<std::size_t>(count));
        values.reserve(static_cast<std::size_t>(count));
    }
    CValueText valueText;
    for (int32_t i = 0; i < count; ++i) {
        bool prefix = false;
        if (IgnoreParameter(record, i, nullptr)) continue;
        int32_t type = 0;
        record->GetParamType(i, type);
        // A buffer shows only through the entry that gives its size, and never on the graphical binding.
        if (IsBufferType(type)) {
            if (record->GetInterfaceKind() == kInterfaceGraphical) continue;
            if (!FindMatchingBufferName(i, prefix)) continue;
        }
        // The label stays a pointer to the record's own name or a fixed text until it goes into the list.
        const char* label = nullptr;
        if (IsAttributeIdType(type)) {
            label = kAttributeNameLabel;
        } else if (i > 0 && ParamType(record, i - 1) == kParamSetAttributeId) {
            // The value set follows its attribute ID, whether that ID is listed or not.
            label = kAttributeValueLabel;
        } else {
            const char* name = nullptr;
            record->GetParamName(i, name);
            if (name == nullptr) continue;
            label = name;
        }
        if (label[0] == '\0') continue;
        char* text = valueText.Prepare(record, i, type);
        formatter->FormatCallArgScalar(record, i, text, false, nullptr, this);
        if (prefix)
            names.push_back(std::string("&") + label);
        else
            names.emplace_back(label);
        values.emplace_back(text);
    }
}

bool CDaqCall::FindMatchingBufferName(int32_t index, bool& prefix) const {
    prefix = false;
    const IQoKivoLoggerImpl* input = GetInputLogger();
    if (input == nullptr) return false;
    const int32_t count = input->GetParamCount();
    if (index >= count) return false;
    const char* own = nullptr;
    input->GetParamName(index, own);
    if (own == nullptr) return false;  // a nameless buffer pairs with nothing
    // The entry right after the buffer is tried first; the last entry has only the output entries.
    if (index < count - 1) {
        const char* next = nullptr;
        input->GetParamName(index + 1, next);
        if (next != nullptr && IsMatchingBufferName(own, next)) {
            prefix = next[0] != '*';
            return true;
        }
    }
    const IQoKivoLoggerImpl* output = GetOutputLogger();
    if (output == nullptr) return false;
    const int32_t outputCount = output->GetParamCount();
    for (int32_t j = 0; j < outputCount; ++j) {
        const char* candidate = nullptr;
        output->GetParamName(j, candidate);
        if (candidate != nullptr && IsMatchingBufferName(own, candidate)) {
            prefix = candidate[0] != '*';
            return true;
        }
    }
    return false;
}

bool CDaqCall::IsGetAttributeCall() const {
    const IQoKivoLoggerImpl* input = GetInputLogger();
    if (input == nullptr || input->GetCategory() != kCategoryAttribute) return false;
    const int32_t count = input->GetParamCount();
    for (int32_t i = 0; i < count; ++i) {
        int32_t type = 0;
        input->GetParamType(i, type);
        if (type == kParamGetAttributeId) return true;
    }
    return false;
}

void CDaqCall::SetPageOutputParamData(std::vector<std::string>& names, std::vector<std::string>& values) {
    const IQoKivoLoggerImpl* record = GetOutputLogger();
    if (record == nullptr) return;  // no output page is named for such a call; the lists stay as they are
    const int32_t count = record->GetParamCount();
    names.clear();
    values.clear();
    CValueText valueText;
    for (int32_t i = 0; i < count; ++i) {
        // The return value has the status line of the page instead.
        if (i == record->GetReturnValueIndex()) continue;
        if (IgnoreParameter(record, i, nullptr)) continue;
        int32_t type = 0;
        record->GetParamType(i, type);
        if (IsBufferType(type)) continue;  // output buffers have the buffer page
        const char* label = nullptr;
        if (i == 0 && IsGetAttributeCall()) {
            label = kAttributeValueLabel;
        } else {
            const char* name = nullptr;
            record->GetParamName(i, name);
            if (name == nullptr) continue;
            label = name;
        }
        if (label[0] == '\0') continue;
        char* text = valueText.Prepare(record, i, type);
        formatter->FormatCallArgScalar(record, i, text, false, nullptr, this);
        names.emplace_back(label);
        values.emplace_back(text);
    }
}

void CDaqCall::SetPageRetvalData(std::string& status, std::string& description) {
    const IQoKivoLoggerImpl* record = GetOutputLogger();
    if (record == nullptr) return;  // no output page is named for such a call; both texts stay as they are
    status = GetStatus(true);
    const int32_t category = record->GetCategory();
    std::string found;
    if (formatter->LookupStatusDescription(category, status.c_str(), found)) description = found;
}

void CDaqCall::SetPageBufferData(std::vector<std::string>& names) {
    names.clear();
    const IQoKivoLoggerImpl* input = GetInputLogger();
    const IQoKivoLoggerImpl* output = GetOutputLogger();
    // One name per buffer, so that the n-th name is the n-th buffer's.
    for (const tBufferInfo* info : bufferList) {
        if (info == nullptr) {
            names.emplace_back();
            continue;
        }
        const IQoKivoLoggerImpl* record = info->direction == kBufferInInput ? input : output;
        int32_t type = 0;
        if (record != nullptr) record->GetParamType(info->paramIndex, type);
        names.push_back(type == kParamAttributeValueArray ? std::string(kAttributeValueLabel) : info->bufferName);
    }
}
