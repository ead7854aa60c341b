// The system ANSI code pages that the viewer reads back (the system's, 1252, 20127 and 932) to UTF-16, as
// the system converts them without flags.
#include <climits>
#include <cstring>
#include <iconv.h>

#include "compat/Win32Api.h"

namespace {

// Code page 1252 from 0x80 to 0x9F; the five bytes that it leaves undefined stand for the C1 controls of
// the same value.
constexpr char16_t kHigh1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152,
    0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122,
    0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// What the system gives for a byte pair of 932 that stands for no character, and for a lead byte alone.
constexpr char16_t kNo932Character = 0x30FB;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

// The C library's converter from 932, one per thread, opened at its first use.
class From932 {
public:
    ~From932() {
        if (open_) iconv_close(cd_);
    }

    // The character of a lead and trail byte pair, or kNo932Character.
    char16_t Pair(char lead, char trail) {
        if (!open_) {
            cd_ = iconv_open(kUtf16, "CP932");
            if (cd_ == reinterpret_cast<iconv_t>(-1)) return kNo932Character;
            open_ = true;
        }
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[2] = {lead, trail};
        char16_t out[2];
        char* inNext = in;
        size_t inLeft = sizeof in;
        char* outNext = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        if (iconv(cd_, &inNext, &inLeft, &outNext, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            outLeft != sizeof out - sizeof(char16_t))
            return kNo932Character;
        return out[0];
    }

private:
    iconv_t cd_{};
    bool open_ = false;
};

thread_local From932 from932;

bool IsLead932(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The one character of a single byte of 932 that is no lead byte.
char16_t Single932(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte == 0x80) return 0x0080;
    if (byte == 0xA0) return 0xF8F0;
    if (byte >= 0xA1 && byte <= 0xDF) return static_cast<char16_t>(0xFF61 + (byte - 0xA1));  // half-width kana
    return static_cast<char16_t>(0xF8F1 + (byte - 0xFD));  // 0xFD to 0xFF, the rest being lead bytes
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

}  // namespace

extern "C" int MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH narrow, int narrowCount, LPWSTR wide,
                                   int wideSize) {
    if (codePage == CP_ACP) codePage = GetACP();
    if ((codePage != 1252 && codePage != 20127 && codePage != 932) || narrow == nullptr || narrowCount == 0 ||
        narrowCount < -1 || wideSize < 0 || (wide == nullptr && wideSize != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if (flags != 0) return Fail(ERROR_INVALID_FLAGS);
    if (narrowCount == -1) {
        const size_t bytes = std::strlen(narrow);
        if (bytes >= static_cast<size_t>(INT_MAX)) return Fail(ERROR_INVALID_PARAMETER);
        narrowCount = static_cast<int>(bytes) + 1;  // the terminator is converted too
    }
    const bool counting = wideSize == 0;
    int written = 0;
    const auto put = [&](char16_t unit) {
        if (!counting) {
            if (written == wideSize) return false;
            wide[written] = unit;
        }
        ++written;
        return true;
    };
    for (int i = 0; i < narrowCount; ++i) {
        const auto byte = static_cast<unsigned char>(narrow[i]);
        char16_t unit;
        if (byte < 0x80) {
            unit = byte;
        } else if (codePage == 1252) {
            unit = byte < 0xA0 ? kHigh1252[byte - 0x80] : byte;
        } else if (codePage == 20127) {
            unit = byte & 0x7F;  // the system drops the eighth bit
        } else if (!IsLead932(byte)) {
            unit = Single932(byte);
        } else if (i + 1 < narrowCount && narrow[i + 1] != '\0') {
            // A lead byte takes the next one with it, whether the pair stands for a character or not.
            unit = from932.Pair(narrow[i], narrow[i + 1]);
            ++i;
        } else {
            unit = kNo932Character;
        }
        if (!put(unit)) return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    return written;
}
