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

// The host's numbers are written by hand rather than through printf, whose parsing of the format costs more
// than the text itself. Each writes the digits and a NUL at text and returns where the NUL is; text has room
// for them (21 bytes for a decimal, digits + 1 for hexadecimal).
char* PutDecimal(char* text, int64_t value);                 // "%ld", "%lu"
char* PutUpperHex(char* text, uint32_t value, int digits);  // "%0*lX", for a value of at most that many digits

}  // namespace standin
}  // namespace nQoKivoLog210
