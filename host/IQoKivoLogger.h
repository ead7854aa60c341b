// The parameter record: one side (input or output) of a captured call, and the host's class that holds it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/QoKivoApi.h"

namespace nQoKivoLog210 {

// Read-only view of one record. Entries are indexed from 0. Every out-argument is written by the host; an
// index outside the record reads as zero values, a null name and a null data pointer.
class QOKIVO_CLASSES_API IQoKivoLogger {
public:
    virtual ~IQoKivoLogger();

    virtual void GetParamType(int32_t index, int32_t& type) const = 0;
    virtual void GetParamName(int32_t index, const char*& name) const = 0;   // NUL-terminated, or null
    virtual void GetParamSize(int32_t index, uint32_t& size) const = 0;      // data size in bytes
    virtual void GetParamTruncated(int32_t index, bool& truncated) const = 0;
    // The entry's bytes. size is what GetParamSize gave; data is null when the entry holds fewer bytes.
    virtual void GetParamData(int32_t index, const void*& data, uint32_t size) const = 0;
    // The first 4, 2 or 1 bytes, little-endian; missing bytes read as zero.
    virtual void GetParamInt32(int32_t index, int32_t& value) const = 0;
    virtual void GetParamInt16(int32_t index, int16_t& value) const = 0;
    virtual void GetParamInt8(int32_t index, int8_t& value) const = 0;
    virtual void GetParamUInt32(int32_t index, uint32_t& value) const = 0;
    virtual int32_t GetReturnValueIndex() const = 0;
    virtual int32_t GetCategory() const = 0;
    virtual int32_t GetInterfaceKind() const = 0;
    virtual const char* GetInterfaceName() const = 0;                        // may be null
    virtual int32_t GetParamCount() const = 0;
    // The entry's data as elements of elementSize bytes; elements is null when the entry holds fewer
    // than size bytes.
    virtual void GetParamArray(int32_t index, const void*& elements, uint32_t elementSize,
                               uint32_t size) const = 0;
    virtual void GetParamDataFormat(int32_t index, int32_t& dataFormat) const = 0;
    virtual bool HasErrorStatus() const = 0;
    // The host's own mark on an entry that its lists leave out (what IgnoreParameter answers); a record
    // without marks answers false.
    virtual bool IsParamIgnored(int32_t index) const;

protected:
    IQoKivoLogger() = default;
    IQoKivoLogger(const IQoKivoLogger&) = default;
    IQoKivoLogger& operator=(const IQoKivoLogger&) = default;
};

// The record the host fills while it captures a call. Plug-ins only read it, through IQoKivoLogger.
class QOKIVO_CLASSES_API IQoKivoLoggerImpl : public IQoKivoLogger {
public:
    IQoKivoLoggerImpl();
    IQoKivoLoggerImpl(const IQoKivoLoggerImpl&);
    IQoKivoLoggerImpl& operator=(const IQoKivoLoggerImpl&);
    ~IQoKivoLoggerImpl() override;

    // Filling, on the host's side. Each Add appends one entry and returns its index. A null name makes the
    // record answer a null name for the entry.
    int32_t AddParam(int32_t type, const char* name, const void* data, uint32_t size);
    void ReserveParams(std::size_t count);  // room for count entries, so that adding them moves none
    // Empty again, as a new record is: a host that captures call after call keeps the memory of the entries.
    void Clear();
    int32_t AddInt(int32_t type, const char* name, int32_t value, uint32_t size = 4);  // the low size bytes
    int32_t AddUInt32(int32_t type, const char* name, uint32_t value);
    int32_t AddUInt32Array(int32_t type, const char* name, const std::vector<uint32_t>& values);
    int32_t AddText(int32_t type, const char* name, const std::string& text);  // its bytes, no terminator

    void SetParamTruncated(int32_t index, bool truncated);
    void SetParamDataFormat(int32_t index, int32_t dataFormat);
    void SetParamIgnored(int32_t index, bool ignored);

    void SetCategory(int32_t category);
    void SetInterfaceKind(int32_t kind);
    void SetInterfaceName(const char* name);  // null: the record answers a null name
    void SetReturnValueIndex(int32_t index);
    void SetErrorStatus(bool error);
    // The process and thread the record was captured in; a record without them answers false.
    void SetProcThread(uint32_t processId, uint32_t threadId);
    bool GetProcThread(uint32_t& processId, uint32_t& threadId) const;

    void GetParamType(int32_t index, int32_t& type) const override;
    void GetParamName(int32_t index, const char*& name) const override;
    void GetParamSize(int32_t index, uint32_t& size) const override;
    void GetParamTruncated(int32_t index, bool& truncated) const override;
    void GetParamData(int32_t index, const void*& data, uint32_t size) const override;
    void GetParamInt32(int32_t index, int32_t& value) const override;
    void GetParamInt16(int32_t index, int16_t& value) const override;
    void GetParamInt8(int32_t index, int8_t& value) const override;
    void GetParamUInt32(int32_t index, uint32_t& value) const override;
    int32_t GetReturnValueIndex() const override;
    int32_t GetCategory() const override;
    int32_t GetInterfaceKind() const override;
    const char* GetInterfaceName() const override;
    int32_t GetParamCount() const override;
    void GetParamArray(int32_t index, const void*& elements, uint32_t elementSize,
                       uint32_t size) const override;
    void GetParamDataFormat(int32_t index, int32_t& dataFormat) const override;
    bool HasErrorStatus() const override;
    bool IsParamIgnored(int32_t index) const override;

private:
    struct tEntry {
        int32_t type = 0;
        std::optional<std::string> name;
        std::vector<unsigned char> data;
        bool truncated = false;
        int32_t dataFormat = 0;
        bool ignored = false;
    };

    const tEntry* Find(int32_t index) const;
    tEntry* Find(int32_t index);

    std::vector<tEntry> entries;  // the first `used` are the record's, the rest wait to be filled again
    std::size_t used = 0;
    int32_t category = 0;
    int32_t interfaceKind = 0;
    std::optional<std::string> interfaceName{std::string()};
    int32_t returnValueIndex = -1;
    bool errorStatus = false;
    bool hasProcThread = false;
    uint32_t processId = 0;
    uint32_t threadId = 0;
};

}  // namespace nQoKivoLog210
