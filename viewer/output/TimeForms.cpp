// The forms a time takes in the viewer's outputs, and a duration as the command line gives it.
#include "viewer/output/TimeForms.h"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "viewer/input/ClockTime.h"

namespace kivo::viewer {
namespace {

// The forms are made for every call of a timed trace: by hand, not through the C library's formatter, which
// costs several times as much.
void AppendNumber(std::string& out, uint64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// "00" to "99", so that digits are made two at a time: a clock time has twenty of them.
constexpr std::array<char, 200> MakeDigitPairs() {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}
constexpr std::array<char, 200> kDigitPairs = MakeDigitPairs();

// value in places digits, zeros in front.
void PutDigits(char* digits, uint64_t value, int places) {
    int i = places;
    for (; i >= 2; i -= 2) {
        std::memcpy(digits + i - 2, kDigitPairs.data() + 2 * (value % 100), 2);
        value /= 100;
    }
    if (i == 1) digits[0] = static_cast<char>('0' + value % 10);
}

void AppendDigits(std::string& out, uint64_t value, int places) {
    char digits[20];
    PutDigits(digits, value, places);
    out.append(digits, static_cast<std::size_t>(places));
}

// whole, '.', then the fraction in places digits.
void AppendDecimal(std::string& out, uint64_t whole, uint64_t fraction, int places) {
    AppendNumber(out, whole);
    out += '.';
    AppendDigits(out, fraction, places);
}

}  // namespace

std::string FormatDuration(uint64_t us) {
    std::string out;
    if (us < 1000) {
        AppendNumber(out, us);
        out += " us";
    } else if (us < 1000000) {
        AppendDecimal(out, us / 1000, us % 1000, 3);
        out += " ms";
    } else {
        AppendDecimal(out, us / 1000000, us % 1000000 / 1000, 3);
        out += " s";
    }
    return out;
}

std::string FormatOffset(uint64_t us) {
    std::string out;
    AppendDecimal(out, us / 1000000, us % 1000000, 6);
    return out;
}

namespace {

constexpr char kClockForm[] = "0000-00-00T00:00:00.000000Z";
constexpr std::size_t kClockLength = sizeof kClockForm - 1;

// The clock time into text (kClockLength bytes); false when it falls outside the years 0 to 9999.
bool PutClockTime(int64_t began, uint64_t offset, char* text) {
    // 0000-01-01 and 9999-12-31, in microseconds since 1970.
    constexpr int64_t kFirst = -62167219200LL * 1000000;
    constexpr int64_t kLast = 253402300799LL * 1000000 + 999999;
    if (began < kFirst || began > kLast || offset > static_cast<uint64_t>(kLast - began)) return false;
    const int64_t at = began + static_cast<int64_t>(offset);
    int64_t seconds = at / 1000000;
    int64_t micros = at % 1000000;
    if (micros < 0) {
        micros += 1000000;
        --seconds;
    }
    int64_t days = seconds / 86400;
    int64_t inDay = seconds % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    // Two for every call of a timed trace: written into its place at once, not appended piece by piece.
    std::memcpy(text, kClockForm, kClockLength);
    PutDigits(text, static_cast<uint64_t>(year), 4);
    PutDigits(text + 5, month, 2);
    PutDigits(text + 8, day, 2);
    PutDigits(text + 11, static_cast<uint64_t>(inDay / 3600), 2);
    PutDigits(text + 14, static_cast<uint64_t>(inDay / 60 % 60), 2);
    PutDigits(text + 17, static_cast<uint64_t>(inDay % 60), 2);
    PutDigits(text + 20, static_cast<uint64_t>(micros), 6);
    return true;
}

}  // namespace

std::optional<std::string> FormatClockTime(int64_t began, uint64_t offset) {
    char text[kClockLength];
    if (!PutClockTime(began, offset, text)) return std::nullopt;
    return std::string(text, kClockLength);
}

void FormatStart(const std::optional<int64_t>& began, uint64_t offset, std::string& into) {
    char text[kClockLength];
    if (began && PutClockTime(*began, offset, text)) {
        into.assign(text, kClockLength);
        return;
    }
    into.assign("+");
    AppendDecimal(into, offset / 1000000, offset % 1000000, 6);
    into.append(" s");
}

std::string FormatStart(const std::optional<int64_t>& began, uint64_t offset) {
    std::string start;
    FormatStart(began, offset, start);
    return start;
}

std::optional<uint64_t> ParseDuration(const std::string& text) {
    std::size_t i = 0;
    uint64_t whole = 0;
    const std::size_t first = i;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<uint64_t>(text[i] - '0');
        if (whole > (kMax - digit) / 10) return std::nullopt;
        whole = whole * 10 + digit;
    }
    if (i == first) return std::nullopt;
    // The fraction to the microsecond of the largest unit, the second: six digits are enough.
    uint64_t fraction = 0;
    int places = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        const std::size_t from = i;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (places < 6) {
                fraction = fraction * 10 + static_cast<uint64_t>(text[i] - '0');
                ++places;
            }
        }
        if (i == from) return std::nullopt;
    }
    const std::string unit = text.substr(i);
    uint64_t scale;
    if (unit == "us") {
        scale = 1;
    } else if (unit == "ms") {
        scale = 1000;
    } else if (unit == "s") {
        scale = 1000000;
    } else {
        return std::nullopt;
    }
    if (whole > kMax / scale) return std::nullopt;
    uint64_t part = fraction * scale;
    for (int p = 0; p < places; ++p) part /= 10;
    if (whole * scale > kMax - part) return std::nullopt;
    return whole * scale + part;
}

}  // namespace kivo::viewer
