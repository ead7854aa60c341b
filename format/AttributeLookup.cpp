// Attribute and enumeration names from qostdbu, turned from its UTF-16 answers into narrow text.
#include "format/AttributeLookup.h"

#include <cstring>
#include <exception>

#include "dsc/NarrowText.h"
#include "format/AttributeDatabase.h"

namespace {

// The database tells the graphical-language binding apart from every other interface.
int32_t InterfaceFlag(int32_t interfaceKind) { return interfaceKind == 1 ? 1 : 0; }

// The entry point's answer: a name only with status 0; any other status leaves out as it was.
bool TakeAnswer(int32_t status, const char16_t* name, tNameBuffer& out) {
    if (status != 0) return false;
    return CopyToNarrowBuffer(out, name);
}

}  // namespace

bool LookupAttributeName(const CAttributeDatabase& database, int32_t interfaceKind, uint32_t attributeId,
                         tNameBuffer& out) {
    if (!database.IsBound()) return false;
    // Zeroed, so that a database that reports success without writing gives an empty name.
    char16_t name[kNameCapacity] = {};
    int32_t capacity = kNameCapacity;  // set again for every call: the database may write it back
    const int32_t status = database.AttributeNameEntry()(static_cast<int32_t>(attributeId),
                                                         InterfaceFlag(interfaceKind), 0, 0, name, &capacity);
    return TakeAnswer(status, name, out);
}

bool LookupEnumString(const CAttributeDatabase& database, int32_t interfaceKind, uint32_t attributeId,
                      uint32_t value, tNameBuffer& out) {
    if (!database.IsBound()) return false;
    char16_t name[kNameCapacity] = {};
    int32_t capacity = kNameCapacity;
    const int32_t status = database.EnumStringEntry()(InterfaceFlag(interfaceKind), 0,
                                                      static_cast<int32_t>(attributeId),
                                                      static_cast<int32_t>(value), name, &capacity);
    return TakeAnswer(status, name, out);
}

bool CopyToNarrowBuffer(tNameBuffer& out, const char16_t* text) {
    out[0] = '\0';
    // The database's answer ends within its buffer. One that fills all of it without a terminator is a
    // name of at least kNameCapacity units, which could not be shown whole: there is no name, and nothing
    // behind the buffer is read.
    unsigned length = 0;
    char16_t everyUnit = 0;  // the bits of all of them
    if (text != nullptr) {
        while (length < kNameCapacity && text[length] != u'\0') everyUnit |= text[length++];
        if (length == kNameCapacity) return false;
    }
    // Nearly every name is ASCII, which every ANSI code page holds as it is: its units are its bytes, with
    // no conversion by the system and no block to hold it.
    if (everyUnit < 0x80) {
        for (unsigned i = 0; i < length; ++i) out[i] = static_cast<char>(text[i]);
        out[length] = '\0';
        return true;
    }
    try {
        const qo::dsc::NarrowText narrow(text);
        if (narrow.Size() >= kNameCapacity) return false;
        std::memcpy(out, narrow.Data(), narrow.Size() + 1);
        return true;
    } catch (const std::exception&) {
        // A failed conversion, and running out of memory, only mean that there is no name to show.
        out[0] = '\0';
        return false;
    }
}
