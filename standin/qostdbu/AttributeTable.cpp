// The attribute database's table: read on first use from the file that QOSTDBU_TABLE names, else from
// qostdbu.json beside the library itself.
#include "standin/qostdbu/AttributeTable.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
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

// A table entry that cannot be read: where it is ("attributes[2].values[0].value") and what is wrong.
struct tTableFault {
    std::string where;
    std::string what;
};

std::string Member(const std::string& where, const char* name) { return where + "." + name; }

std::string Element(const std::string& where, std::size_t index) {
    return where + "[" + std::to_string(index) + "]";
}

// A field of no known name is a fault, as in a trace: a misspelt field never silently takes its default.
void CheckFields(const nlohmann::json& item, const std::string& where, std::initializer_list<const char*> known) {
    for (const auto& field : item.items()) {
        bool found = false;
        for (const char* name : known) found = found || field.key() == name;
        if (!found) throw tTableFault{where.empty() ? field.key() : Member(where, field.key().c_str()), "unknown field"};
    }
}

tNames ReadNames(const nlohmann::json& item, const std::string& where) {
    const auto name = item.find("name");
    if (name == item.end()) throw tTableFault{Member(where, "name"), "required field is missing"};
    tNames names;
    if (!name->is_string()) throw tTableFault{Member(where, "name"), "expected a text"};
    if (!Utf8ToUtf16(name->get<std::string>(), names.name))
        throw tTableFault{Member(where, "name"), "the text is not UTF-8"};
    const auto graphical = item.find("graphicalName");
    if (graphical == item.end()) {
        names.graphicalName = names.name;
    } else if (!graphical->is_string()) {
        throw tTableFault{Member(where, "graphicalName"), "expected a text"};
    } else if (!Utf8ToUtf16(graphical->get<std::string>(), names.graphicalName)) {
        throw tTableFault{Member(where, "graphicalName"), "the text is not UTF-8"};
    }
    return names;
}

uint32_t ReadRequiredNumber(const nlohmann::json& item, const char* field, const std::string& where) {
    const auto found = item.find(field);
    if (found == item.end()) throw tTableFault{Member(where, field), "required field is missing"};
    const std::optional<uint32_t> number = ReadNumber(*found);
    if (!number)
        throw tTableFault{Member(where, field), "expected a number from 0 to 4294967295, or a text such as \"0x4100\""};
    return *number;
}

// The whole table, or nothing: a file with any entry that cannot be read answers no names at all, so a
// broken table is noticed rather than half used. An ID or value listed twice keeps its first names.
tTable ReadTable(const nlohmann::json& document) {
    if (!document.is_object()) throw tTableFault{"the table", "expected an object"};
    CheckFields(document, "", {"attributes"});
    const auto attributes = document.find("attributes");
    if (attributes == document.end()) throw tTableFault{"attributes", "required field is missing"};
    if (!attributes->is_array()) throw tTableFault{"attributes", "expected an array"};
    tTable table;
    for (std::size_t i = 0; i < attributes->size(); ++i) {
        const nlohmann::json& item = (*attributes)[i];
        const std::string where = Element("attributes", i);
        if (!item.is_object()) throw tTableFault{where, "expected an object"};
        CheckFields(item, where, {"id", "name", "graphicalName", "values"});
        const uint32_t number = ReadRequiredNumber(item, "id", where);
        tAttribute attribute;
        attribute.names = ReadNames(item, where);
        const auto values = item.find("values");
        if (values != item.end()) {
            if (!values->is_array()) throw tTableFault{Member(where, "values"), "expected an array"};
            for (std::size_t k = 0; k < values->size(); ++k) {
                const nlohmann::json& member = (*values)[k];
                const std::string memberWhere = Element(Member(where, "values"), k);
                if (!member.is_object()) throw tTableFault{memberWhere, "expected an object"};
                CheckFields(member, memberWhere, {"value", "name", "graphicalName"});
                const uint32_t memberValue = ReadRequiredNumber(member, "value", memberWhere);
                attribute.values.emplace(memberValue, ReadNames(member, memberWhere));
            }
        }
        table.emplace(number, std::move(attribute));
    }
    return table;
}

// "line L, column C" of a byte offset (0-based) in text; columns count bytes from 1.
std::string LineAndColumn(const std::string& text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// The library's message without its prefix and position, on one line.
std::string ParseReason(const std::string& what) {
    std::string reason = what;
    const std::size_t column = reason.find("column ");
    if (column != std::string::npos) {
        const std::size_t colon = reason.find(": ", column);
        if (colon != std::string::npos) reason.erase(0, colon + 2);
    } else if (reason.rfind("[json.exception.", 0) == 0) {
        const std::size_t space = reason.find("] ");
        if (space != std::string::npos) reason.erase(0, space + 2);
    }
    for (char& c : reason) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return reason;
}

// The table of a file's text; throws tTableFault.
tTable ParseTable(const std::string& text) {
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // byte is the count of bytes read when the fault was seen: the fault is the last of them.
        const std::size_t offset = error.byte == 0 ? 0 : error.byte - 1;
        throw tTableFault{LineAndColumn(text, offset), "malformed JSON: " + ParseReason(error.what())};
    } catch (const nlohmann::json::exception& error) {
        throw tTableFault{"the table", "malformed JSON: " + ParseReason(error.what())};
    }
    return ReadTable(document);
}

std::string TablePath() {
    const std::string named = EnvironmentValue("QOSTDBU_TABLE");
    if (!named.empty()) return named;
    const std::string library = OwnLibraryPath();
    if (library.empty()) return std::string();
    const std::size_t slash = library.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : library.substr(0, slash + 1);
    return directory + "qostdbu.json";
}

// Nothing when there is no table to answer from; nothing is reported.
std::optional<tTable> LoadTable() {
    const std::string path = TablePath();
    std::string text;
    if (path.empty() || !ReadWholeFile(path, text)) return std::nullopt;
    try {
        return ParseTable(text);
    } catch (const tTableFault&) {
        return std::nullopt;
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

std::string TableFault(const std::string& text) {
    try {
        ParseTable(text);
        return std::string();
    } catch (const tTableFault& fault) {
        return fault.where + ": " + fault.what;
    }
}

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
