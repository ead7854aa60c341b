// The host's parameter record: entries filled while a call is captured, read by the call classes and
// format plug-ins.
#include <cstring>

#include "host/IQoKivoLogger.h"

namespace nQoKivoLog210 {

namespace {

// What readers get for an entry that exists but holds no bytes: a valid address with nothing behind it.
const unsigned char kNoBytes[1] = {0};

// The first width bytes of the entry, little-endian; bytes the entry does not have read as zero.
uint32_t LittleEndian(const std::vector<unsigned char>& data, std::size_t width) {
    uint32_t value = 0;
    // The cast to 32 unsigned bits comes before the shift, since a byte of 0x80 or more moved up
    // by 24 would not fit a signed int. The bytes 10 27 (hexadecimal) give 0x2710, which is 10000.
    for (std::size_t i = 0; i < width && i < data.size(); ++i) value |= static_cast<uint32_t>(data[i]) << (8 * i);
    return value;
}

}  // namespace

IQoKivoLoggerImpl::IQoKivoLoggerImpl() = default;
IQoKivoLoggerImpl::IQoKivoLoggerImpl(const IQoKivoLoggerImpl&) = default;
IQoKivoLoggerImpl& IQoKivoLoggerImpl::operator=(const IQoKivoLoggerImpl&) = default;
IQoKivoLoggerImpl::~IQoKivoLoggerImpl() = default;

// Every read of an entry goes through Find: defined inline, it is no call of its own.
inline const IQoKivoLoggerImpl::tEntry* IQoKivoLoggerImpl::Find(int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= used) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

inline IQoKivoLoggerImpl::tEntry* IQoKivoLoggerImpl::Find(int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= used) return nullptr;
    return &entries[static_cast<std::size_t>(index)];
}

// An entry filled before is written over whole, into the memory it has. Running out of memory adds no
// entry: the one being filled stays among those that wait.
int32_t IQoKivoLoggerImpl::AddParam(int32_t type, const char* name, const void* data, uint32_t size) {
    if (used == entries.size()) entries.emplace_back();
    tEntry& entry = entries[used];
    entry.type = type;
    if (name == nullptr) {
        entry.name.reset();
    } else if (entry.name) {
        entry.name->assign(name);
    } else {
        entry.name.emplace(name);
    }
    if (data != nullptr && size > 0) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        entry.data.assign(bytes, bytes + size);
    } else {
        entry.data.assign(size, 0);
    }
    entry.truncated = false;
    entry.dataFormat = 0;
    entry.ignored = false;
    return static_cast<int32_t>(used++);
}

void IQoKivoLoggerImpl::ReserveParams(std::size_t count) { entries.reserve(count); }

void IQoKivoLoggerImpl::Clear() {
    used = 0;
    category = 0;
    interfaceKind = 0;
    if (interfaceName) {
        interfaceName->clear();
    } else {
        interfaceName.emplace();
    }
    returnValueIndex = -1;
    errorStatus = false;
    hasProcThread = false;
    processId = 0;
    threadId = 0;
}

int32_t IQoKivoLoggerImpl::AddInt(int32_t type, const char* name, int32_t value, uint32_t size) {
    unsigned char bytes[4] = {0, 0, 0, 0};
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    const int32_t index = AddParam(type, name, nullptr, size);
    if (size > 0) std::memcpy(entries[static_cast<std::size_t>(index)].data.data(), bytes, size < 4 ? size : 4);
    return index;
}

// The detour through a signed value keeps the bits: 4294967295 is stored as FF FF FF FF, and
// GetParamUInt32 returns it unchanged.
int32_t IQoKivoLoggerImpl::AddUInt32(int32_t type, const char* name, uint32_t value) {
    return AddInt(type, name, static_cast<int32_t>(value), 4);
}

int32_t IQoKivoLoggerImpl::AddUInt32Array(int32_t type, const char* name, const std::vector<uint32_t>& values) {
    const int32_t index = AddParam(type, name, nullptr, static_cast<uint32_t>(values.size() * 4));
    std::vector<unsigned char>& data = entries[static_cast<std::size_t>(index)].data;
    for (std::size_t i = 0; i < values.size(); ++i)
        for (std::size_t b = 0; b < 4; ++b) data[4 * i + b] = static_cast<unsigned char>(values[i] >> (8 * b));
    return index;
}

// The size is the text's byte count with no terminator, so readers must take the length from
// GetParamSize. An empty text makes an entry of size 0.
int32_t IQoKivoLoggerImpl::AddText(int32_t type, const char* name, const std::string& text) {
    return AddParam(type, name, text.data(), static_cast<uint32_t>(text.size()));
}

void IQoKivoLoggerImpl::SetParamTruncated(int32_t index, bool truncated) {
    if (tEntry* entry = Find(index)) entry->truncated = truncated;
}

void IQoKivoLoggerImpl::SetParamDataFormat(int32_t index, int32_t dataFormat) {
    if (tEntry* entry = Find(index)) entry->dataFormat = dataFormat;
}

void IQoKivoLoggerImpl::SetParamIgnored(int32_t index, bool ignored) {
    if (tEntry* entry = Find(index)) entry->ignored = ignored;
}

bool IQoKivoLoggerImpl::IsParamIgnored(int32_t index) const {
    const tEntry* entry = Find(index);
    return entry != nullptr && entry->ignored;
}

void IQoKivoLoggerImpl::SetCategory(int32_t value) { category = value; }
void IQoKivoLoggerImpl::SetInterfaceKind(int32_t kind) { interfaceKind = kind; }

void IQoKivoLoggerImpl::SetInterfaceName(const char* name) {
    if (name == nullptr)
        interfaceName.reset();
    else if (interfaceName)
        interfaceName->assign(name);
    else
        interfaceName.emplace(name);
}

void IQoKivoLoggerImpl::SetReturnValueIndex(int32_t index) { returnValueIndex = index; }
void IQoKivoLoggerImpl::SetErrorStatus(bool error) { errorStatus = error; }

// The flag records that the IDs were set, so that an ID of 0 is not mistaken for a missing one.
void IQoKivoLoggerImpl::SetProcThread(uint32_t process, uint32_t thread) {
    hasProcThread = true;
    processId = process;
    threadId = thread;
}

// On false the caller's variables are left untouched; CQOCall::InitProcThreadInfo then holds no
// information.
bool IQoKivoLoggerImpl::GetProcThread(uint32_t& process, uint32_t& thread) const {
    if (!hasProcThread) return false;
    process = processId;
    thread = threadId;
    return true;
}

// A missing entry reads as type 0, so the caller should compare the index with GetParamCount if it
// must tell the two apart.
void IQoKivoLoggerImpl::GetParamType(int32_t index, int32_t& type) const {
    const tEntry* entry = Find(index);
    type = entry != nullptr ? entry->type : 0;
}

// The text belongs to the record, and the caller must not free it. Null stands both for a nameless
// entry and for an index out of range.
void IQoKivoLoggerImpl::GetParamName(int32_t index, const char*& name) const {
    const tEntry* entry = Find(index);
    name = entry != nullptr && entry->name ? entry->name->c_str() : nullptr;
}

void IQoKivoLoggerImpl::GetParamSize(int32_t index, uint32_t& size) const {
    const tEntry* entry = Find(index);
    size = entry != nullptr ? static_cast<uint32_t>(entry->data.size()) : 0;
}

void IQoKivoLoggerImpl::GetParamTruncated(int32_t index, bool& truncated) const {
    const tEntry* entry = Find(index);
    truncated = entry != nullptr && entry->truncated;
}

// The size is the least number of bytes the caller needs. An entry of 4 bytes answers a request
// for 2 or 4 with its address and a request for 8 with null, so a non-null result can be read for
// size bytes. An empty entry asked for 0 bytes gets the address of kNoBytes, because an empty
// vector's own pointer may be null and would look like a failure.
void IQoKivoLoggerImpl::GetParamData(int32_t index, const void*& data, uint32_t size) const {
    const tEntry* entry = Find(index);
    if (entry == nullptr || entry->data.size() < size)
        data = nullptr;
    else
        data = entry->data.empty() ? static_cast<const void*>(kNoBytes) : entry->data.data();
}

// A shorter entry is filled up with zeros, not with its sign: a single byte FF reads as 255 here
// but as -1 through GetParamInt8.
void IQoKivoLoggerImpl::GetParamInt32(int32_t index, int32_t& value) const {
    const tEntry* entry = Find(index);
    value = entry != nullptr ? static_cast<int32_t>(LittleEndian(entry->data, 4)) : 0;
}

// Takes the low two bytes of a longer entry, so a stored 65537 reads as 1.
void IQoKivoLoggerImpl::GetParamInt16(int32_t index, int16_t& value) const {
    const tEntry* entry = Find(index);
    value = entry != nullptr ? static_cast<int16_t>(LittleEndian(entry->data, 2)) : 0;
}

void IQoKivoLoggerImpl::GetParamInt8(int32_t index, int8_t& value) const {
    const tEntry* entry = Find(index);
    value = entry != nullptr ? static_cast<int8_t>(LittleEndian(entry->data, 1)) : 0;
}

void IQoKivoLoggerImpl::GetParamUInt32(int32_t index, uint32_t& value) const {
    const tEntry* entry = Find(index);
    value = entry != nullptr ? LittleEndian(entry->data, 4) : 0;
}

int32_t IQoKivoLoggerImpl::GetReturnValueIndex() const { return returnValueIndex; }
int32_t IQoKivoLoggerImpl::GetCategory() const { return category; }
int32_t IQoKivoLoggerImpl::GetInterfaceKind() const { return interfaceKind; }
const char* IQoKivoLoggerImpl::GetInterfaceName() const { return interfaceName ? interfaceName->c_str() : nullptr; }
int32_t IQoKivoLoggerImpl::GetParamCount() const { return static_cast<int32_t>(used); }

// The size counts bytes, not elements: three 32-bit elements need 12. As in GetParamData, the
// result is null when the entry holds fewer.
void IQoKivoLoggerImpl::GetParamArray(int32_t index, const void*& elements, uint32_t elementSize,
                                      uint32_t size) const {
    (void)elementSize;  // the bytes are the same whatever the caller takes the elements to be
    GetParamData(index, elements, size);
}

void IQoKivoLoggerImpl::GetParamDataFormat(int32_t index, int32_t& dataFormat) const {
    const tEntry* entry = Find(index);
    dataFormat = entry != nullptr ? entry->dataFormat : 0;
}

// Reports what SetErrorStatus stored and does not look at the entries; CQOCall::ErrorReturned asks
// the output record for it.
bool IQoKivoLoggerImpl::HasErrorStatus() const { return errorStatus; }

}  // namespace nQoKivoLog210
