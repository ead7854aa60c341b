// Records, calls and text buffers for the formatter's tests.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "format/DaqFormat.h"
#include "host/CVXCall.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

namespace formattest {

using nQoKivoLog210::IQoKivoLoggerImpl;

// Attributes and values of the test table (attributes.json).
constexpr uint32_t kInKind = 0x4110;      // "IN_KIND", graphical "Input Kind"
constexpr uint32_t kCoupling = 0x4112;    // "IN_COUPLING"
constexpr uint32_t kName127 = 0x4181;     // 127 x 'A', graphical 127 x 'G'
constexpr uint32_t kName128 = 0x4182;     // 128 x 'B'
constexpr uint32_t kAccented = 0x4183;    // "Température"; value 1 "€"
constexpr uint32_t kJapanese = 0x4184;    // "電圧"; value 1: 64 x "電", value 2: 63 x "電"
constexpr uint32_t kVoltage = 1;          // "Voltage" (graphical "Volts") in kInKind, "DC_Input" in kCoupling
constexpr uint32_t kCurrent = 2;          // "Current" (graphical "Amperes") in kInKind
constexpr uint32_t kUnnamed = 99;         // a value without a name anywhere

// A call whose input record the test supplies (null: a call without one).
class TestCall : public nQoKivoLog210::CVXCall {
public:
    explicit TestCall(IQoKivoLoggerImpl* input) { SetInputRecord(input); }
};

// An attribute call's input record: category 5 and an attribute entry of type 100 with id.
inline IQoKivoLoggerImpl AttributeRecord(uint32_t id) {
    IQoKivoLoggerImpl record;
    record.SetCategory(nQoKivoLog210::kCategoryAttribute);
    record.AddUInt32(nQoKivoLog210::kParamGetAttributeId, "attribute", id);
    return record;
}

// A record that announces more bytes than it holds, as a damaged capture can: the host then hands out no
// data for its entries.
class ShortRecord : public IQoKivoLoggerImpl {
public:
    void GetParamSize(int32_t index, uint32_t& size) const override {
        IQoKivoLoggerImpl::GetParamSize(index, size);
        size += 4;
    }
};

// A text buffer prefilled with a pattern, so that a test sees what was written and what was left alone.
struct tText {
    static constexpr std::size_t kSize = 1024;
    char bytes[kSize];
    tText() { Fill(); }
    void Fill() {
        std::memset(bytes, '#', kSize - 1);
        bytes[kSize - 1] = '\0';
    }
    std::string Str() const { return std::string(bytes); }
    bool Untouched() const { return std::string(bytes) == std::string(kSize - 1, '#'); }
};

inline std::vector<unsigned char> Bytes(std::initializer_list<unsigned> values) {
    std::vector<unsigned char> bytes;
    for (unsigned v : values) bytes.push_back(static_cast<unsigned char>(v));
    return bytes;
}

}  // namespace formattest
