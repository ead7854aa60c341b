// The texts of the host's generic formatter, shared by its two formatter classes without noting a base call.
#pragma once

#include <cstdint>

namespace nQoKivoLog210 {

class IQoKivoLogger;

namespace standin {

// Writes at most kBaseTextCapacity bytes into text; the result is the characters written.
int32_t GenericScalarText(const IQoKivoLogger* record, int32_t index, char* text);
int32_t GenericArrayText(const IQoKivoLogger* record, int32_t index, char* text);
// The text a bounded write produced: what snprintf returned, at most what fits.
int32_t WrittenLength(int written, unsigned capacity);

}  // namespace standin
}  // namespace nQoKivoLog210
