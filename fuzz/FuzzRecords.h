// Parameter records, buffer lists and calls as any host could fill them, built from a fuzz input.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "host/CKivoUtility.h"
#include "host/IQoKivoLogger.h"
#include "host/QoKivoParamTypes.h"

namespace fuzzrecords {

// The host's table of status descriptions, as the targets' status texts may meet it.
inline void FillStatusDescriptions() {
    CQOKivoLocalization::SetStatusDescriptor(-1008, "The wait for the samples ran out.");
    CQOKivoLocalization::SetStatusDescriptor(1, "Warning");
}

using nQoKivoLog210::IQoKivoLoggerImpl;

// Every type the formatter and the call know, the host's own types, and a few that nobody knows.
constexpr int32_t kTypes[] = {21, 23, 41, 99, 100, 101, 102, 103, 1, 2, 4, 6, 8, 10, 12, 18, 20, 0, -1, 42};
// Attribute IDs and values of the fixture table (fuzz/fixtures/attributes.json), and neighbours of them.
constexpr int32_t kValues[] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 1001, 65536, 0x7FFFFFFF, static_cast<int32_t>(0x80000000)};
constexpr int32_t kCategories[] = {5, 5, 0, 1, 4, 6, -1};
constexpr int32_t kInterfaceKinds[] = {-1, 0, 1, 1, 2};
constexpr int32_t kDirections[] = {2, 1, 0, -1, 3};

inline uint32_t PickSize(FuzzInput& in) {
    const uint8_t choice = in.Byte();
    if (choice < 0xA0) return choice % 40;
    if (choice < 0xE0) return 40 + in.Byte();
    return in.U16() % 8192;
}

// The bytes of one entry: raw input, 32-bit IDs and values of the table, or text.
inline std::vector<uint8_t> EntryData(FuzzInput& in, uint32_t size) {
    const uint8_t mode = in.Byte() % 3;
    if (mode == 0) return in.Bytes(size);
    std::vector<uint8_t> data(size, 0);
    if (mode == 1) {
        for (uint32_t at = 0; at < size; at += 4) {
            const uint32_t value = static_cast<uint32_t>(in.Pick(kValues));
            std::memcpy(data.data() + at, &value, size - at < 4 ? size - at : 4);
        }
    } else {
        const std::string text = in.Text(size);
        if (!text.empty()) std::memcpy(data.data(), text.data(), text.size());
        for (uint32_t at = static_cast<uint32_t>(text.size()); at < size; ++at) data[at] = in.Byte();
    }
    return data;
}

inline std::unique_ptr<IQoKivoLoggerImpl> MakeRecord(FuzzInput& in) {
    auto record = std::make_unique<IQoKivoLoggerImpl>();
    record->SetCategory(in.Pick(kCategories));
    record->SetInterfaceKind(in.Pick(kInterfaceKinds));
    switch (in.Byte() % 3) {
        case 0: record->SetInterfaceName(nullptr); break;
        case 1: record->SetInterfaceName(""); break;
        default: record->SetInterfaceName(in.Text(40).c_str()); break;
    }
    record->SetErrorStatus(in.Bool());
    const int count = in.Byte() % 24;
    for (int i = 0; i < count; ++i) {
        const int32_t type = in.Pick(kTypes);
        const uint32_t size = PickSize(in);
        // Names: none, the empty one, a size entry that pairs with the previous buffer, or any text.
        std::string name;
        const uint8_t naming = in.Byte() % 5;
        if (naming == 2) name = "";
        if (naming == 3) name = (in.Bool() ? "*" : "") + std::string("dataSize");
        if (naming == 4) name = in.Bool() ? "data" : in.Text(30);
        const std::vector<uint8_t> data = EntryData(in, size);
        const int32_t index = record->AddParam(type, naming <= 1 ? nullptr : name.c_str(), data.data(), size);
        const uint8_t flags = in.Byte();
        if (flags & 1) record->SetParamTruncated(index, true);
        if (flags & 2) record->SetParamIgnored(index, true);
        if (flags & 4) record->SetParamDataFormat(index, in.I32());
    }
    const uint8_t returnIndex = in.Byte();
    record->SetReturnValueIndex(returnIndex < 0xF0 ? static_cast<int32_t>(returnIndex % 26) - 1 : in.I32());
    return record;
}

// Entry indexes worth asking for: every entry, the ones just outside, and now and then any index.
inline std::vector<int32_t> IndexesOf(const IQoKivoLoggerImpl& record, FuzzInput& in) {
    std::vector<int32_t> indexes;
    for (int32_t i = -1; i <= record.GetParamCount(); ++i) indexes.push_back(i);
    if (in.Byte() >= 0xF0) indexes.push_back(in.I32());
    return indexes;
}

}  // namespace fuzzrecords
