// The type codes with which the host tags the entries of a parameter record.
#pragma once

#include <cstdint>

namespace nQoKivoLog210 {

// Arrays of the host's own element types; all of them are buffers.
constexpr int32_t kParamInt8Array = 2;
constexpr int32_t kParamInt16Array = 4;
constexpr int32_t kParamInt32Array = 6;
constexpr int32_t kParamUInt8Array = 8;
constexpr int32_t kParamUInt16Array = 10;
constexpr int32_t kParamUInt32Array = 12;
constexpr int32_t kParamFloat32Array = 18;
constexpr int32_t kParamFloat64Array = 20;

// A session handle, shown by the host's driver formatter in hexadecimal.
constexpr int32_t kParamSessionHandle = 1;

constexpr int32_t kParamBool = 21;                    // 1, 2 or 4 bytes
constexpr int32_t kParamInt32 = 23;
constexpr int32_t kParamString = 41;                  // size bytes of narrow text, no terminator; a buffer
constexpr int32_t kParamSetAttributeId = 99;          // the next input entry holds the value set
constexpr int32_t kParamGetAttributeId = 100;         // output entry 0 holds the value read
constexpr int32_t kParamAttributeValue = 101;         // 32 bits
constexpr int32_t kParamAttributeValueArray = 102;    // 32-bit elements; a buffer
constexpr int32_t kParamAttributeIdValuePair = 103;   // attribute ID, then value, 32 bits each

// Category of the calls that set or read driver attributes.
constexpr int32_t kCategoryAttribute = 5;

// Interface kinds of a record.
constexpr int32_t kInterfaceNone = -1;
constexpr int32_t kInterfaceGraphical = 1;

}  // namespace nQoKivoLog210
