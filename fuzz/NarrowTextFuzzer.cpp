// The conversion of UTF-16 text to narrow text with any units (lone surrogates, long runs) and any encoding
// name, the narrow text's copies and assignments, and the lookups' copy into a 128-byte name buffer.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "dsc/NarrowText.h"
#include "dsc/exception/Exception.h"
#include "dsc/osdep/OSException.h"
#include "dsc/osdep/WideToAnsi.h"
#include "dsc/osdep/_GetCodePageID.h"
#include "format/AttributeLookup.h"
#include "fuzz/FuzzInput.h"

using qo::dsc::NarrowText;
namespace osdep = qo::dsc::osdep;
namespace exception = qo::dsc::exception;

namespace {

const char* const kKnownNames[] = {"", "US-ASCII", "cp932"};
const char* const kOtherNames[] = {"us-ascii", "CP932", "cp9320", "cp93", "US-ASCII ", "UTF-8", "1252"};

bool IsKnown(const std::string& name) {
    for (const char* known : kKnownNames)
        if (name == known) return true;
    return false;
}

// A narrow text keeps its invariants: its NUL right behind its characters, inside its block.
void CheckText(const NarrowText& text) {
    FUZZ_CHECK(text.Data() != nullptr);
    FUZZ_CHECK(text.Size() <= text.Capacity());
    FUZZ_CHECK(text.Data()[text.Size()] == '\0');
}

std::string Encoding(FuzzInput& in) {
    const uint8_t choice = in.Byte();
    if (choice < 0x80) return kKnownNames[choice % 3];
    if (choice < 0xE0) return kOtherNames[choice % 7];
    return in.Text(12);
}

// UTF-16 units: the input's own pairs, or a short pattern repeated into a long run.
std::u16string Units(FuzzInput& in) {
    std::u16string units;
    if (in.Byte() < 0xE0) {
        const size_t count = in.Remaining() / 2;
        for (size_t i = 0; i < count; ++i) units.push_back(static_cast<char16_t>(in.U16()));
        return units;
    }
    std::u16string pattern;
    const size_t patternLength = 1 + in.Byte() % 4;
    for (size_t i = 0; i < patternLength; ++i) pattern.push_back(static_cast<char16_t>(in.U16()));
    // Up to 8192 units: far beyond any name, and still many runs a second.
    const size_t length = 1 + in.U16() % 8192;
    while (units.size() < length) units += pattern;
    units.resize(length);
    return units;
}

void Convert(const std::u16string& units, uint32_t length, const std::string& encoding) {
    try {
        NarrowText text = osdep::WideToAnsi(units.data(), length, encoding.c_str());
        CheckText(text);
        if (length == 0) FUZZ_CHECK(text.Size() == 0);
        if (length > 0) FUZZ_CHECK(IsKnown(encoding));
        // Both passes agree with the whole conversion.
        if (length > 0) {
            const int32_t needed = osdep::WideToAnsiSize(units.data(), units.data() + length, encoding.c_str());
            FUZZ_CHECK(needed > 0);
            std::unique_ptr<char[]> out(new char[static_cast<size_t>(needed)]);
            char* outEnd = out.get() + needed;
            const int32_t written = osdep::WideToAnsiConvert(units.data(), units.data() + length, encoding.c_str(),
                                                             out.get(), outEnd);
            FUZZ_CHECK(written > 0 && written <= needed);
            FUZZ_CHECK(outEnd == out.get() + written);
            FUZZ_CHECK(static_cast<uint32_t>(written) == text.Size());
            FUZZ_CHECK(std::memcmp(out.get(), text.Data(), text.Size()) == 0);
        }
    } catch (const exception::InvalidLocale&) {
        FUZZ_CHECK(length > 0 && !IsKnown(encoding));
    } catch (const osdep::WinError&) {
        FUZZ_CHECK(length > 0);
    } catch (const std::bad_alloc&) {
    } catch (const exception::OutOfRange&) {
    }
}

void Reassign(FuzzInput& in) {
    NarrowText text(in.Text(60).c_str());
    CheckText(text);
    const int steps = in.Byte() % 8;
    for (int i = 0; i < steps; ++i) {
        const uint8_t choice = in.Byte() % 4;
        std::string expected;
        if (choice == 0) {
            expected = in.Text(100);
            text.Assign(expected.data(), static_cast<uint32_t>(expected.size()));
        } else if (choice == 1) {
            // A part of its own text, behind its first character (its own start leaves it as it is).
            if (text.Size() < 2) continue;
            const uint32_t from = 1 + in.Byte() % (text.Size() - 1);
            const uint32_t length = in.Byte() % (text.Size() - from + 1);
            expected.assign(text.Data() + from, length);
            text.Assign(text.Data() + from, length);
        } else if (choice == 2) {
            // Its own start, with any length: the text stays as it is.
            expected.assign(text.Data(), text.Size());
            text.Assign(text.Data(), in.Byte());
        } else {
            text.Assign(nullptr, in.Byte());
        }
        CheckText(text);
        FUZZ_CHECK(text.Size() == expected.size());
        FUZZ_CHECK(std::memcmp(text.Data(), expected.data(), expected.size()) == 0);
        // The block is never more than twice too large, nor too small.
        if (choice != 2) FUZZ_CHECK(text.Capacity() <= 2 * text.Size());
    }
    NarrowText copy(text);
    CheckText(copy);
    FUZZ_CHECK(copy.Size() == text.Size() && std::memcmp(copy.Data(), text.Data(), text.Size()) == 0);
    NarrowText moved(std::move(copy));
    CheckText(moved);
    copy = moved;
    CheckText(copy);
    text = std::move(moved);
    CheckText(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t mode = in.Byte();
    if (mode < 0x20) {
        Reassign(in);
        return 0;
    }
    const std::string encoding = Encoding(in);
    try {
        const uint32_t page = osdep::GetCodePageID(encoding.c_str());
        FUZZ_CHECK(IsKnown(encoding));
        FUZZ_CHECK(page == 0 || page == 20127 || page == 932);
    } catch (const exception::InvalidLocale&) {
        FUZZ_CHECK(!IsKnown(encoding));
    }
    const std::u16string units = Units(in);
    const uint32_t length = static_cast<uint32_t>(units.size());
    Convert(units, length, encoding);

    // The constructors that the lookups use stop at the first zero unit.
    std::u16string terminated = units;
    terminated.push_back(u'\0');
    try {
        NarrowText text(terminated.c_str());
        CheckText(text);
    } catch (const std::exception&) {
    }
    tNameBuffer name;
    std::memset(name, 'x', sizeof name);
    if (CopyToNarrowBuffer(name, terminated.c_str())) {
        FUZZ_CHECK(std::strlen(name) < kNameCapacity);
    } else {
        FUZZ_CHECK(name[0] == '\0');
    }
    return 0;
}
