// Every operation of the formatter on every entry of records built from the input, each text written into
// a buffer of exactly the room the formatter documents, so that a byte too many is an overflow.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "call/DaqCall.h"
#include "format/CallAttributeId.h"
#include "format/DaqFormat.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzRecords.h"
#include "host/CKivoUtility.h"
#include "host/CVisaFormat.h"
#include "host/IQoKivoLogger.h"

using namespace nQoKivoLog210;

namespace {

constexpr char kUntouched = '\x5A';

// A heap block of exactly size bytes, filled with a mark so that untouched bytes can be told apart.
struct Room {
    explicit Room(size_t size) : bytes(new char[size]), size(size) { std::memset(bytes.get(), kUntouched, size); }
    bool Untouched() const {
        for (size_t i = 0; i < size; ++i)
            if (bytes[i] != kUntouched) return false;
        return true;
    }
    std::unique_ptr<char[]> bytes;
    size_t size;
};

uint32_t SizeOf(const IQoKivoLogger& record, int32_t index) {
    uint32_t size = 0;
    record.GetParamSize(index, size);
    return size;
}

int32_t TypeOf(const IQoKivoLogger& record, int32_t index) {
    int32_t type = 0;
    record.GetParamType(index, type);
    return type;
}

// The room FormatCallArgScalar needs for an entry, as the formatter's interface states it.
size_t ScalarRoom(const IQoKivoLogger& record, int32_t index, bool shortForm) {
    const uint32_t size = SizeOf(record, index);
    switch (TypeOf(record, index)) {
        case kParamBool: return 6;
        case kParamInt32: return 12;
        case kParamSetAttributeId:
        case kParamGetAttributeId:
        case kParamAttributeValue:
        case kParamAttributeIdValuePair: return 128;
        case kParamString: {
            if (shortForm && size > 30) return 36;
            bool truncated = false;
            record.GetParamTruncated(index, truncated);
            return static_cast<size_t>(size) + (truncated ? 6 : 3);
        }
        default: return kBaseTextCapacity;
    }
}

// What a string entry shows, written plainly: each part's bytes up to its first NUL (sprintf's precision rule)
// between the quotes and around the dots, and every byte after the opening quote that the host's printable
// test refuses shown as '.'.
std::string ShownString(const IQoKivoLogger& record, int32_t index, bool shortForm) {
    uint32_t size = SizeOf(record, index);
    const void* data = nullptr;
    record.GetParamData(index, data, size);
    bool truncated = false;
    record.GetParamTruncated(index, truncated);
    const char* bytes = data != nullptr ? static_cast<const char*>(data) : "";
    if (data == nullptr) size = 0;
    std::string text = "\"";
    const auto part = [&text](const char* from, uint32_t count) {
        const void* nul = std::memchr(from, '\0', count);
        text.append(from, nul != nullptr ? static_cast<const char*>(nul) - from : count);
    };
    if (shortForm && size > 30) {
        part(bytes, 15);
        text += "...";
        part(bytes + size - 15, 15);
    } else if (truncated) {
        part(bytes, size / 2);
        text += "...";
        part(bytes + size / 2, size / 2);
    } else {
        part(bytes, size);
    }
    text += '"';
    for (size_t i = 1; i < text.size(); ++i)
        if (CVisaGenericFormat::isprintSignedChar(text[i]) == 0) text[i] = '.';
    return text;
}

// A written text ends with its NUL right at the count the operation returned, inside the room.
void CheckText(const Room& room, int32_t written) {
    FUZZ_CHECK(written >= 0);
    FUZZ_CHECK(static_cast<size_t>(written) < room.size);
    FUZZ_CHECK(room.bytes[written] == '\0');
    FUZZ_CHECK(std::strlen(room.bytes.get()) == static_cast<size_t>(written));
}

void FormatScalar(const CDaqFormat& format, const IQoKivoLogger& record, int32_t index, const IQoKivoCall* call,
                  FuzzInput& in) {
    const bool shortForm = in.Bool();
    int32_t extra = 0;
    Room room(ScalarRoom(record, index, shortForm));
    const int32_t written = format.FormatCallArgScalar(&record, index, room.bytes.get(), shortForm,
                                                       in.Bool() ? &extra : nullptr, call);
    const int32_t type = TypeOf(record, index);
    const uint32_t size = SizeOf(record, index);
    if (type == kParamBool && size != 1 && size != 2 && size != 4) {
        FUZZ_CHECK(written == 0);
        FUZZ_CHECK(room.Untouched());
        return;
    }
    CheckText(room, written);
    if (type == kParamBool)
        FUZZ_CHECK(std::strcmp(room.bytes.get(), "True") == 0 || std::strcmp(room.bytes.get(), "False") == 0);
    if (type == kParamString) FUZZ_CHECK(room.bytes.get() == ShownString(record, index, shortForm));
}

void FormatArray(const CDaqFormat& format, const IQoKivoLogger& record, int32_t index, const IQoKivoCall* call,
                 FuzzInput& in) {
    const bool is102 = TypeOf(record, index) == kParamAttributeValueArray;
    Room room(is102 ? 262 : kBaseTextCapacity);
    const int32_t written = format.FormatCallArgArray(&record, index, room.bytes.get(), in.Bool(), call);
    CheckText(room, written);
    if (is102) FUZZ_CHECK(room.bytes[0] == '{' && room.bytes[written - 1] == '}');
}

void CountLines(const CDaqFormat& format, const IQoKivoLogger& record, int32_t index, FuzzInput& in) {
    const int32_t lines = format.CalcNumberOfDataLines(&record, index, in.Bool());
    if (TypeOf(record, index) == kParamAttributeValueArray)
        FUZZ_CHECK(static_cast<uint32_t>(lines) == SizeOf(record, index) / 4);
}

// One line of a listing behind a prefix of up to 11 characters, as the buffer listing writes it.
void FormatLine(const CDaqFormat& format, const IQoKivoLogger& record, int32_t index, const IQoKivoCall* call,
                FuzzInput& in) {
    const int32_t type = in.Byte() < 0xE0 ? TypeOf(record, index) : in.Pick(fuzzrecords::kTypes);
    int32_t dataFormat = 0;
    record.GetParamDataFormat(index, dataFormat);
    const uint32_t size = SizeOf(record, index);
    const void* data = nullptr;
    record.GetParamData(index, data, size);
    // The element: one inside the entry when it has any, else four bytes of the input.
    std::vector<uint8_t> own = in.Bytes(16);
    const uint8_t* element = own.data();
    uint32_t available = 16;
    if (data != nullptr && size >= 4) {
        const uint32_t at = (in.U16() % (size / 4)) * 4;
        element = static_cast<const uint8_t*>(data) + at;
        available = size - at;
    }
    const std::string prefix = in.Text(11);
    const size_t room = prefix.size() + (type == kParamAttributeValueArray ? 128 : 48);
    Room line(room);
    std::memcpy(line.bytes.get(), prefix.c_str(), prefix.size() + 1);
    const int32_t a = static_cast<int32_t>(available < 16 ? available : 16);
    int32_t out1 = -7;
    int32_t out2 = -7;
    format.FormatDataLine(type, dataFormat, element, line.bytes.get() + prefix.size(), a, 16, out1, out2, call);
    FUZZ_CHECK(std::memcmp(line.bytes.get(), prefix.data(), prefix.size()) == 0);
    const size_t length = std::strlen(line.bytes.get());
    FUZZ_CHECK(length < room);
    // (An element whose name is the empty text appends nothing.)
    if (type == kParamAttributeValueArray) FUZZ_CHECK(out1 == 4 && out2 == 1);
}

void LookupStatus(CDaqFormat& format, const IQoKivoLogger& record, FuzzInput& in) {
    const std::string status = in.Text(24);
    std::string description = "untouched";
    const bool found = format.LookupStatusDescription(record.GetCategory(), status.c_str(), description);
    if (!found) FUZZ_CHECK(description == "untouched");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzrecords::FillStatusDescriptions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    std::unique_ptr<IQoKivoLoggerImpl> input = fuzzrecords::MakeRecord(in);
    std::unique_ptr<IQoKivoLoggerImpl> output = fuzzrecords::MakeRecord(in);
    std::unique_ptr<IQoKivoCall> call(NewDaqCall());
    FUZZ_CHECK(call != nullptr);
    const uint8_t sides = in.Byte();
    bool complete = false;
    if (sides & 1) call->ProcessLoggerInput(input.get(), complete);
    if (sides & 2) call->ProcessLoggerMatchingOutput(output.get());
    CDaqFormat* format = GetDaqFormat();
    FUZZ_CHECK(format != nullptr);
    FUZZ_CHECK(call->GetFormat() == format);
    const IQoKivoCall* context = (sides & 4) ? nullptr : call.get();
    GetCallAttributeId(context);

    for (const IQoKivoLoggerImpl* record : {input.get(), output.get()}) {
        for (int32_t index : fuzzrecords::IndexesOf(*record, in)) {
            FormatScalar(*format, *record, index, context, in);
            FormatArray(*format, *record, index, context, in);
            CountLines(*format, *record, index, in);
            FormatLine(*format, *record, index, context, in);
        }
        LookupStatus(*format, *record, in);
    }
    return 0;
}
