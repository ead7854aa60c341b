// The attribute database's entry points: attribute names by ID, enumeration names by attribute and value.
// Built without QOSTDBU_NAME_ONLY it offers both; with it only the attribute names.
#include <cstdint>

#include "standin/qostdbu/AttributeTable.h"
#include "standin/qostdbu/EntryPoints.h"

// (attribute ID, interface flag, 0, 0, name, capacity)
extern "C" QOSTDBU_EXPORT int32_t getAttributeNameForIDNative(int32_t attributeId, int32_t interfaceFlag, int32_t,
                                                               int32_t, char16_t* name, int32_t* capacity) {
    return qostdbu::AnswerAttributeName(static_cast<uint32_t>(attributeId), interfaceFlag, name, capacity);
}

#if !defined(QOSTDBU_NAME_ONLY)
// (interface flag, 0, attribute ID, value, name, capacity)
extern "C" QOSTDBU_EXPORT int32_t getEnumStringForValueNative(int32_t interfaceFlag, int32_t, int32_t attributeId,
                                                               int32_t value, char16_t* name, int32_t* capacity) {
    return qostdbu::AnswerEnumString(static_cast<uint32_t>(attributeId), static_cast<uint32_t>(value),
                                     interfaceFlag, name, capacity);
}
#endif

// Marks a database that answers from a table (see kTableReaderMarkName).
extern "C" QOSTDBU_EXPORT int32_t qostdbuAnswersFromTable() { return 1; }
