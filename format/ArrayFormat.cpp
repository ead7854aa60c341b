// The short text of an array of attribute values: its first elements in braces, as names or hexadecimal.
#include <cstdio>
#include <cstring>

#include "format/AttributeLookup.h"
#include "format/CallAttributeId.h"
#include "format/DaqFormat.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

using namespace nQoKivoLog210;

namespace {

int32_t Written(int count) { return count > 0 ? count : 0; }

// "%08lX" reads an unsigned long, 32 or 64 bits wide depending on the system; the value is 32 bits.
unsigned long Hex(uint32_t value) { return static_cast<unsigned long>(value); }

}  // namespace

int32_t CDaqFormat::FormatCallArgArray(const IQoKivoLogger* record, int32_t index, char* text, bool shortForm,
                                       const IQoKivoCall* call) const {
    int32_t type = 0;
    record->GetParamType(index, type);
    uint32_t size = 0;
    record->GetParamSize(index, size);
    if (type != kParamAttributeValueArray)
        return CVisaGenericFormat::FormatCallArgArray(record, index, text, shortForm, call);

    const void* elements = nullptr;
    record->GetParamArray(index, elements, 4, size);
    // A record that holds fewer bytes than it announced gives no elements: the array shows as empty.
    if (elements == nullptr) size = 0;
    if (size < 4) return Written(std::sprintf(text, "{}"));

    // Only the elements that the entry holds whole are read: one below 8 bytes, else the first two.
    uint32_t e[2] = {0, 0};
    const bool single = size < 8;
    std::memcpy(e, elements, single ? 4 : 8);
    const bool more = size > 8;  // the ",..." form; 8 bytes exactly are two elements

    const uint32_t id = GetCallAttributeId(call);
    const int32_t kind = record->GetInterfaceKind();
    tNameBuffer first;
    tNameBuffer second;
    first[0] = '\0';
    second[0] = '\0';

    if (single) {
        if (id != 0 && LookupEnumString(database, kind, id, e[0], first))
            return Written(std::sprintf(text, "{%s}", first));
        return Written(std::sprintf(text, "{0x%08lX}", Hex(e[0])));
    }
    // Names and numbers are never mixed: one element without a name puts both in hexadecimal.
    const bool named = id != 0 && LookupEnumString(database, kind, id, e[0], first) &&
                       LookupEnumString(database, kind, id, e[1], second);
    if (named) return Written(std::sprintf(text, more ? "{%s,%s,...}" : "{%s,%s}", first, second));
    return Written(std::sprintf(text, more ? "{0x%08lX,0x%08lX,...}" : "{0x%08lX,0x%08lX}", Hex(e[0]), Hex(e[1])));
}
