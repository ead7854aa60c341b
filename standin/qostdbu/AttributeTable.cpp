// The attribute database's table: read on first use from the file that QOSTDBU_TABLE names, else from
// qostdbu.json beside the library itself.
#include "standin/qostdbu/AttributeTable.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "standin/qostdbu/ModulePath.h"

namespace qostdbu {

namespace {

struct tNames {
    std::u16string name;
    std::u16string graphicalName;  // the name shown to the graphical-language binding
};

struct tAttribute {
    tNames names;
    std::map<uint32_t, tNames> values;
};

using tTable = std::map<uint32_t, tAttribute>;

// A 32-bit number: a JSON number, or a text such as "0x4111" (hexadecimal is easier to read in a table
// of attribute IDs).
std::optional<uint32_t> ReadNumber(const nlohmann::json& item) {
    if (item.is_number_unsigned()) {
        const auto value = item.get<uint64_t>();
        if (value > UINT32_MAX) return std::nullopt;
        return static_cast<uint32_t>(value);
    }
    if (item.is_string()) {
        const std::string text = item.get<std::string>();
        if (text.empty()) return std::nullopt;
        char* end = nullptr;
        const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
        if (*end != '\0' || text[0] == '-' || value > UINT32_MAX) return std::nullopt;
        return static_cast<uint32_t>(value);
    }
    return std::nullopt;
}

std::optional<tNames> ReadNames(const nlohmann::json& item) {
    const auto name = item.find("name");
    if (name == item.end() || !name->is_string()) return std::nullopt;
    tNames names;
    if (!Utf8ToUtf16(name->get<std::string>(), names.name)) return std::nullopt;
    const auto graphical = item.find("graphicalName");
    if (graphical == item.end()) {
        names.graphicalName = names.name;
    } else if (!graphical->is_string() || !Utf8ToUtf16(graphical->get<std::string>(), names.graphicalName)) {
        return std::nullopt;
    }
    return names;
}

// The whole table, or nothing: a file with any entry that cannot be read answers no names at all, so a
// broken table is noticed rather than half used. An ID or value listed twice keeps its first names.
std::optional<tTable> ReadTable(const nlohmann::json& document) {
    if (!document.is_object()) return std::nullopt;
    const auto attributes = document.find("attributes");
    if (attributes == document.end() || !attributes->is_array()) return std::nullopt;
    tTable table;
    for (const nlohmann::json& item : *attributes) {
        if (!item.is_object()) return std::nullopt;
        const auto id = item.find("id");
        if (id == item.end()) return std::nullopt;
        const std::optional<uint32_t> number = ReadNumber(*id);
        std::optional<tNames> names = ReadNames(item);
        if (!number || !names) return std::nullopt;
        tAttribute attribute;
        attribute.names = std::move(*names);
        const auto values = item.find("values");
        if (values != item.end()) {
            if (!values->is_array()) return std::nullopt;
            for (const nlohmann::json& member : *values) {
                if (!member.is_object()) return std::nullopt;
                const auto value = member.find("value");
                if (value == member.end()) return std::nullopt;
                const std::optional<uint32_t> memberValue = ReadNumber(*value);
                std::optional<tNames> memberNames = ReadNames(member);
                if (!memberValue || !memberNames) return std::nullopt;
                attribute.values.emplace(*memberValue, std::move(*memberNames));
            }
        }
        table.emplace(*number, std::move(attribute));
    }
    return table;
}

std::string TablePath() {
    const char* named = std::getenv("QOSTDBU_TABLE");
    if (named != nullptr && *named != '\0') return named;
    const std::string library = OwnLibraryPath();
    if (library.empty()) return std::string();
    const std::size_t slash = library.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : library.substr(0, slash + 1);
    return directory + "qostdbu.json";
}

// Nothing when there is no table to answer from; nothing is reported.
std::optional<tTable> LoadTable() {
    const std::string path = TablePath();
    if (path.empty()) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    try {
        const nlohmann::json document = nlohmann::json::parse(file, nullptr, false);
        if (document.is_discarded()) return std::nullopt;
        return ReadTable(document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Read at the first question; it lives until the library is unloaded, which destroys it.
const tTable* Table() {
    static const std::optional<tTable> table = LoadTable();
    return table ? &*table : nullptr;
}

int32_t WriteName(const tNames& names, int32_t interfaceFlag, char16_t* name, const int32_t* capacity) {
    const std::u16string& chosen = interfaceFlag == 1 ? names.graphicalName : names.name;
    if (*capacity < 0 || chosen.size() + 1 > static_cast<std::size_t>(*capacity)) return kStatusBufferTooSmall;
    std::memcpy(name, chosen.data(), chosen.size() * sizeof(char16_t));
    name[chosen.size()] = u'\0';
    return kStatusSuccess;
}

}  // namespace

bool Utf8ToUtf16(const std::string& text, std::u16string& out) {
    std::u16string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t point = 0;
        std::size_t length = 0;
        uint32_t smallest = 0;
        if (lead < 0x80) {
            point = lead;
            length = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            point = lead & 0x1F;
            length = 2;
            smallest = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            point = lead & 0x0F;
            length = 3;
            smallest = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            point = lead & 0x07;
            length = 4;
            smallest = 0x10000;
        } else {
            return false;
        }
        if (text.size() - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            point = (point << 6) | (next & 0x3F);
        }
        // Overlong forms, surrogate code points and values beyond U+10FFFF are not UTF-8.
        if (point < smallest || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return false;
        if (point >= 0x10000) {
            point -= 0x10000;
            result += static_cast<char16_t>(0xD800 + (point >> 10));
            result += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            result += static_cast<char16_t>(point);
        }
        i += length;
    }
    out = std::move(result);
    return true;
}

int32_t AnswerAttributeName(uint32_t attributeId, int32_t interfaceFlag, char16_t* name, const int32_t* capacity) {
    if (name == nullptr || capacity == nullptr) return kStatusInvalidArgument;
    const tTable* table = Table();
    if (table == nullptr) return kStatusNoTable;
    const auto attribute = table->find(attributeId);
    if (attribute == table->end()) return kStatusUnknownAttribute;
    return WriteName(attribute->second.names, interfaceFlag, name, capacity);
}

int32_t AnswerEnumString(uint32_t attributeId, uint32_t value, int32_t interfaceFlag, char16_t* name,
                         const int32_t* capacity) {
    if (name == nullptr || capacity == nullptr) return kStatusInvalidArgument;
    const tTable* table = Table();
    if (table == nullptr) return kStatusNoTable;
    const auto attribute = table->find(attributeId);
    if (attribute == table->end()) return kStatusUnknownAttribute;
    const auto member = attribute->second.values.find(value);
    if (member == attribute->second.values.end()) return kStatusUnknownValue;
    return WriteName(member->second, interfaceFlag, name, capacity);
}

}  // namespace qostdbu
