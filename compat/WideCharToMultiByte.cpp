// UTF-16 to the code pages the plug-in and the viewer ask for (the system ANSI code page, 1252, 20127 and
// 932), over iconv.
#include <cerrno>
#include <climits>
#include <cstring>
#include <iconv.h>

#include "compat/BestFit.h"
#include "compat/Win32Api.h"

namespace {

using kivo::compat::BestFit;

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char* kUtf16 = "UTF-16LE";
#else
constexpr const char* kUtf16 = "UTF-16BE";
#endif

const char* IconvName(UINT codePage) {
    switch (codePage) {
    case 1252: return "CP1252";
    case 20127: return "ASCII";
    case 932: return "CP932";
    default: return nullptr;
    }
}

// One converter per code page and thread, opened at its first use: a trace converts text for every
// attribute it shows, and opening a converter costs far more than a short conversion.
class Converters {
public:
    ~Converters() {
        for (Slot& slot : slots_) {
            if (slot.open) {
                iconv_close(slot.cd);
            }
        }
    }

    // The converter of the code page, reset to its initial state; null if it cannot be opened.
    iconv_t* Get(UINT codePage) {
        Slot& slot = slots_[Index(codePage)];
        if (!slot.open) {
            iconv_t cd = iconv_open(IconvName(codePage), kUtf16);
            if (cd == reinterpret_cast<iconv_t>(-1)) {
                return nullptr;
            }
            slot.cd = cd;
            slot.open = true;
        }
        iconv(slot.cd, nullptr, nullptr, nullptr, nullptr);
        return &slot.cd;
    }

private:
    struct Slot {
        iconv_t cd{};
        bool open = false;
    };

    static int Index(UINT codePage) { return codePage == 1252 ? 0 : codePage == 20127 ? 1 : 2; }

    Slot slots_[3];
};

thread_local Converters converters;

bool IsSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The pair of a tag character, U+E0000 to U+E007F: the C library drops them without a word, while the
// system writes a substitute for each of the two units, as for any other pair of no code page.
bool IsTagPair(const char16_t* unit, const char16_t* last) {
    return unit[0] == 0xDB40 && last - unit >= 2 && unit[1] >= 0xDC00 && unit[1] <= 0xDC7F;
}

// The most UTF-16 units handed to the C library in one call.
constexpr ptrdiff_t kPieceUnits = 64;

// Where the converted bytes go: into the caller's buffer, or only counted (the size pass).
class Output {
public:
    Output(char* narrow, int size) : begin_(narrow), next_(narrow), left_(narrow ? size : INT_MAX) {}

    bool Counting() const { return begin_ == nullptr; }

    // Takes count bytes; false when the caller's buffer has no room for them.
    bool Put(const char* bytes, int count) {
        if (count > left_) {
            return false;
        }
        if (!Counting()) {
            std::memcpy(next_, bytes, count);
            next_ += count;
        }
        left_ -= count;
        counted_ += count;
        return true;
    }

    int Count() const { return counted_; }

    // The room iconv may write into: the caller's buffer, or scratch space when only counting.
    char* Room() { return Counting() ? scratch_ : next_; }
    size_t RoomSize() const { return Counting() ? sizeof scratch_ : static_cast<size_t>(left_); }

    // Records what iconv wrote into Room(); false when counting past the int range.
    bool Wrote(size_t count) {
        if (count > static_cast<size_t>(left_)) {
            return false;
        }
        if (!Counting()) {
            next_ += count;
        }
        left_ -= static_cast<int>(count);
        counted_ += static_cast<int>(count);
        return true;
    }

private:
    char* begin_;
    char* next_;
    int left_;
    int counted_ = 0;
    char scratch_[256];
};

// Writes what the system writes for a unit the code page cannot hold; false when there is no room.
bool Substitute(UINT codePage, char16_t unit, char substitute, Output& out, LPBOOL usedDefaultChar) {
    const BestFit* fit = IsSurrogate(unit) ? nullptr : kivo::compat::FindBestFit(codePage, unit);
    if (fit != nullptr) {
        return out.Put(fit->bytes, fit->bytes[1] != 0 ? 2 : 1);
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = TRUE;
    }
    return out.Put(&substitute, 1);
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// The conversion without flags, of wideCount units (at least one).
int Convert(UINT codePage, LPCWCH wide, int wideCount, LPSTR narrow, int narrowSize, LPCCH defaultChar,
            LPBOOL usedDefaultChar) {
    Output out(narrowSize == 0 ? nullptr : narrow, narrowSize);

    // ASCII is the same in every code page offered here.
    int ascii = 0;
    while (ascii < wideCount && wide[ascii] < 0x80) {
        ++ascii;
    }
    if (ascii == wideCount) {
        if (!out.Counting()) {
            if (wideCount > narrowSize) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            for (int i = 0; i < wideCount; ++i) {
                narrow[i] = static_cast<char>(wide[i]);
            }
        }
        return wideCount;
    }

    iconv_t* cd = converters.Get(codePage);
    if (cd == nullptr) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const char substitute = defaultChar != nullptr ? *defaultChar : '?';
    const char16_t* unit = wide;
    const char16_t* const last = wide + wideCount;
    while (unit != last) {
        // The C library converts up to the next unit that the system leaves unmapped.
        const char16_t* stop = unit;
        while (stop != last && !kivo::compat::IsUnmapped(codePage, *stop) && !IsTagPair(stop, last)) {
            ++stop;
        }
        while (unit != stop) {
            // At most a short piece at a time: on an unconvertible unit the C library's work is in
            // proportion to the input it was given, so whole texts full of them would take quadratic time.
            // A piece never ends between the two units of a surrogate pair.
            const char16_t* end = stop - unit > kPieceUnits ? unit + kPieceUnits : stop;
            if (end != stop && *(end - 1) >= 0xD800 && *(end - 1) <= 0xDBFF) ++end;
            char* in = const_cast<char*>(reinterpret_cast<const char*>(unit));
            size_t inLeft = static_cast<size_t>(end - unit) * sizeof(char16_t);
            char* room = out.Room();
            size_t roomLeft = out.RoomSize();
            const size_t result = iconv(*cd, &in, &inLeft, &room, &roomLeft);
            const int error = result == static_cast<size_t>(-1) ? errno : 0;
            if (!out.Wrote(out.RoomSize() - roomLeft)) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            unit = reinterpret_cast<const char16_t*>(in);
            if (error == 0 || (error == E2BIG && out.Counting())) {
                continue;  // done, or the scratch space is full: count on
            }
            if (error == E2BIG) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            if (error != EILSEQ && error != EINVAL) {
                return Fail(ERROR_INVALID_PARAMETER);
            }
            // A character of no code page offered here, or a surrogate: a lone one, or one of a pair that
            // no code page here holds. The system writes its substitute, or the default character for
            // each such unit.
            iconv(*cd, nullptr, nullptr, nullptr, nullptr);
            if (!Substitute(codePage, *unit, substitute, out, usedDefaultChar)) {
                return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            ++unit;
        }
        if (unit != last) {
            const int units = IsTagPair(unit, last) ? 2 : 1;
            for (int i = 0; i < units; ++i, ++unit) {
                if (!Substitute(codePage, *unit, substitute, out, usedDefaultChar)) {
                    return Fail(ERROR_INSUFFICIENT_BUFFER);
                }
            }
        }
    }
    // Every unit gives at least one byte: none at all for some input would be a unit dropped unseen, and
    // a result of 0 must come with its reason.
    if (out.Count() == 0) {
        return Fail(ERROR_NO_UNICODE_TRANSLATION);
    }
    return out.Count();
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The conversion with WC_NO_BEST_FIT_CHARS: each character as the conversion without flags gives it, kept
// only when those bytes convert back to that character; the default character for each unit of any other.
int ConvertWithoutBestFit(UINT codePage, LPCWCH wide, int wideCount, LPSTR narrow, int narrowSize,
                          LPCCH defaultChar, LPBOOL usedDefaultChar) {
    // Most texts hold only characters of the code page: then the whole text converts back to itself, and
    // no character needs a look of its own. (A text that does not cannot have come through whole: every
    // character gives whole characters of the code page, which read back one by one.)
    if (wideCount <= 256) {
        char whole[512];
        const int count = Convert(codePage, wide, wideCount, whole, sizeof whole, nullptr, nullptr);
        WCHAR back[256];
        if (count > 0 && MultiByteToWideChar(codePage, 0, whole, count, back, 256) == wideCount &&
            std::memcmp(back, wide, wideCount * sizeof(WCHAR)) == 0) {
            if (narrowSize == 0) return count;
            if (count > narrowSize) return Fail(ERROR_INSUFFICIENT_BUFFER);
            std::memcpy(narrow, whole, count);
            return count;
        }
    }
    Output out(narrowSize == 0 ? nullptr : narrow, narrowSize);
    const char substitute = defaultChar != nullptr ? *defaultChar : '?';
    for (int i = 0; i < wideCount;) {
        const int units = IsHighSurrogate(wide[i]) && i + 1 < wideCount && IsLowSurrogate(wide[i + 1]) ? 2 : 1;
        bool kept = false;
        char bytes[8];
        int count = 1;
        if (wide[i] < 0x80) {
            bytes[0] = static_cast<char>(wide[i]);
            kept = true;
        } else if (!IsSurrogate(wide[i])) {
            count = Convert(codePage, wide + i, units, bytes, sizeof bytes, nullptr, nullptr);
            WCHAR back[4];
            kept = count > 0 && MultiByteToWideChar(codePage, 0, bytes, count, back, 4) == units &&
                   std::memcmp(back, wide + i, units * sizeof(WCHAR)) == 0;
        }
        if (kept) {
            if (!out.Put(bytes, count)) return Fail(ERROR_INSUFFICIENT_BUFFER);
        } else {
            for (int k = 0; k < units; ++k) {
                if (!out.Put(&substitute, 1)) return Fail(ERROR_INSUFFICIENT_BUFFER);
            }
            if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
        }
        i += units;
    }
    return out.Count();
}

}  // namespace

extern "C" int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideCount, LPSTR narrow,
                                   int narrowSize, LPCCH defaultChar, LPBOOL usedDefaultChar) {
    if (codePage == CP_ACP) {
        codePage = GetACP();
    }
    if (IconvName(codePage) == nullptr || wide == nullptr || wideCount == 0 || wideCount < -1 ||
        narrowSize < 0 || (narrow == nullptr && narrowSize != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    if ((flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
        return Fail(ERROR_INVALID_FLAGS);
    }
    if (wideCount == -1) {
        size_t units = 0;
        while (wide[units] != 0) {
            ++units;
        }
        if (units >= static_cast<size_t>(INT_MAX)) {
            return Fail(ERROR_INVALID_PARAMETER);
        }
        wideCount = static_cast<int>(units) + 1;  // the terminator is converted too
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = FALSE;
    }
    if ((flags & WC_NO_BEST_FIT_CHARS) != 0) {
        return ConvertWithoutBestFit(codePage, wide, wideCount, narrow, narrowSize, defaultChar, usedDefaultChar);
    }
    return Convert(codePage, wide, wideCount, narrow, narrowSize, defaultChar, usedDefaultChar);
}
