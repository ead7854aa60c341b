// The viewer's call filters: by failure, name, number, status and shown text.
#include "viewer/CallFilter.h"

#include <algorithm>
#include <cstdlib>

#include "viewer/CaseFold.h"
#include "viewer/Utf8Sequence.h"
#include "viewer/output/TimeForms.h"

namespace kivo::viewer {
namespace {

// A call number: decimal digits only, from 1 up.
std::optional<int> ParseNumber(const std::string& text) {
    // At most nine digits keeps the value below 1,000,000,000, so atoi cannot overflow an int.
    // Zeros in front are accepted: "015" is 15.
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int number = std::atoi(text.c_str());
    if (number < 1) return std::nullopt;
    return number;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The characters of UTF-8 text, so that '?' stands for one character however many bytes it takes, as it
// does in the page's script; a byte that starts no character stands for itself.
std::u32string Characters(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // NextCodePoint moves i past what it read, so the start is kept to get at the byte itself
        // when there is no character.
        const std::size_t start = i;
        const char32_t point = NextCodePoint(text, i);
        // No character: it matches only the same byte.
        const auto byte = static_cast<unsigned char>(text[start]);
        // 0x110000 is one past the last Unicode code point, so a stray byte 0xFF becomes 0x1100FF
        // and can never equal a real character, while '?' and '*' still match it.
        out += point == kNoCharacter ? static_cast<char32_t>(0x110000 + byte) : point;
    }
    return out;
}

// A text as the filters compare it: folded when the case is ignored.
std::string Compared(const std::string& text, bool ignoreCase) { return ignoreCase ? FoldCase(text) : text; }

// Only the text is folded here. The caller passes a part that is already folded when the case is
// ignored, so that it is folded once and not for each text.
bool ContainsAs(const std::string& text, const std::string& part, bool ignoreCase) {
    return ignoreCase ? Contains(FoldCase(text), part) : Contains(text, part);
}

bool AnyContains(const std::vector<std::string>& texts, const std::string& part, bool ignoreCase) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& text) { return ContainsAs(text, part, ignoreCase); });
}

}  // namespace

// The first dash splits the text: "100-200" gives "100" and "200". "-5" fails on its empty first
// half, and "1-2-3" on its second half "2-3", since ParseNumber takes digits only.
tCallRange ParseCallRange(const std::string& text) {
    // It always throws; the return type is there so that each branch can write return fail().
    const auto fail = [&]() -> tCallRange {
        throw FilterError("--calls takes a call number or a range (15, 100-200, 5000-), not \"" + text + "\"");
    };
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
        const std::optional<int> number = ParseNumber(text);
        if (!number) return fail();
        return tCallRange{*number, *number};
    }
    const std::optional<int> first = ParseNumber(text.substr(0, dash));
    if (!first) return fail();
    const std::string rest = text.substr(dash + 1);
    if (rest.empty()) return tCallRange{*first, std::nullopt};
    const std::optional<int> last = ParseNumber(rest);
    // A range that runs backwards, such as 200-100, is refused, while 15-15 is the single call 15.
    if (!last || *last < *first) return fail();
    return tCallRange{*first, *last};
}

// Accepts compares statuses as strings, so the text is returned unchanged and only one spelling of
// each number may pass: "007", "-0" and "+5" are refused.
std::string ParseStatus(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    // Ten digits is the longest a 32-bit number gets, and it keeps stoll from throwing
    // out_of_range. The exact limits are checked on the value, as 2147483648 also has ten digits.
    const bool decimal = !digits.empty() && digits.size() <= 10 &&
                         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                         (digits[0] != '0' || (digits.size() == 1 && !negative));
    if (decimal) {
        const long long value = std::stoll(text);
        if (value >= -2147483648LL && value <= 2147483647LL) return text;
    }
    throw FilterError("--status takes a status in decimal as the status page shows it (0, -1017, 1003), not \"" +
                      text + "\"");
}

uint32_t ParseThread(const std::string& text) {
    const bool decimal = !text.empty() && text.size() <= 10 &&
                         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                         (text[0] != '0' || text.size() == 1);
    if (decimal) {
        // Ten digits fit in unsigned long long, so 4294967296 is converted without an exception
        // and then refused by the comparison.
        const unsigned long long value = std::stoull(text);
        if (value <= 4294967295ULL) return static_cast<uint32_t>(value);
    }
    throw FilterError("--thread takes a thread's number in decimal (4127), not \"" + text + "\"");
}

uint64_t ParseSlowerThan(const std::string& text) {
    // The condition asks whether there is a value, not whether it is nonzero.
    if (const std::optional<uint64_t> duration = ParseDuration(text)) return *duration;
    throw FilterError("--slower-than takes a duration with its unit (250us, 5ms, 1.5s), not \"" + text + "\"");
}

bool MatchesGlob(const std::string& pattern, const std::string& name) {
    const std::u32string glob = Characters(pattern);
    const std::u32string text = Characters(name);
    // Two pointers and the last '*' seen: on a mismatch the star takes one more character and the rest of
    // the pattern is tried from there. No earlier star is ever revisited, so the time is at most
    // len(name) * len(pattern) and the memory constant.
    std::size_t p = 0, n = 0;
    // With "a*c" on "abcc", the star first takes nothing, then "b"; the "c" after it matches too
    // early, so the star takes "bc" and the last "c" ends both texts.
    std::size_t star = std::u32string::npos, resume = 0;
    while (n < text.size()) {
        // The star is tested before the plain comparison; otherwise a '*' in the name would use up
        // the pattern's star as an ordinary character.
        if (p < glob.size() && glob[p] == U'*') {
            star = p++;
            resume = n;
        } else if (p < glob.size() && (glob[p] == U'?' || glob[p] == text[n])) {
            ++p;
            ++n;
        } else if (star != std::u32string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            // Without a star behind it the mismatch is final, because nothing can take up the
            // extra character.
            return false;
        }
    }
    while (p < glob.size() && glob[p] == U'*') ++p;
    // What is left of the pattern after its trailing stars still needs characters: "ab?" does not
    // match "ab".
    return p == glob.size();
}

// "Get" accepts acqGetInfo, but "Get*" does not, since the name must then begin with Get.
bool MatchesName(const std::string& pattern, const std::string& name) {
    if (pattern.find_first_of("*?") == std::string::npos) return Contains(name, pattern);
    return MatchesGlob(pattern, name);
}

std::string BufferText(const tBufferListing& buffer) {
    std::string text;
    for (const std::string& line : buffer.lines) {
        const std::size_t bar = line.find('|');
        // The length test makes the closing bar a different one from the first; with a single bar
        // at the end of the line the count below would wrap around.
        if (bar != std::string::npos && line.size() >= bar + 2 && line.back() == '|') {
            // For "0000: 41 42 |AB|" the bar is at 12 and the size 16, so two characters from 13
            // are taken: "AB". No line break is added, which joins it to the next line.
            text.append(line, bar + 1, line.size() - bar - 2);
            continue;
        }
        const std::size_t colon = line.find(':');
        // A line without a colon is taken whole. If only blanks follow the colon, start is npos
        // and the line adds nothing but its breaks.
        const std::size_t start = colon == std::string::npos ? 0 : line.find_first_not_of(' ', colon + 1);
        text += '\n';
        if (start != std::string::npos) text.append(line, start, std::string::npos);
        text += '\n';
    }
    return text;
}

// The reference points into the call, so it must not outlive it.
const std::string& StatusText(const tCallResult& call) {
    return call.hasOutputPage && !call.status.empty() ? call.status : call.statusColumn;
}

bool tCallFilter::Accepts(const tCallResult& call) const {
    if (errors && !call.error) return false;
    if (!names.empty()) {
        const std::string name = Compared(call.name, ignoreCase);
        if (std::none_of(names.begin(), names.end(), [&](const std::string& pattern) {
                return MatchesName(Compared(pattern, ignoreCase), name);
            })) {
            return false;
        }
    }
    if (!ranges.empty() && std::none_of(ranges.begin(), ranges.end(), [&](const tCallRange& range) {
            return call.number >= range.first && (!range.last || call.number <= *range.last);
        })) {
        return false;
    }
    // A call without a status has an empty text here, which no result of ParseStatus equals, so it
    // is left out.
    if (status && StatusText(call) != *status) return false;
    // A call that the trace gives no thread or no duration is on none and took no time.
    if (!threads.empty() &&
        (!call.thread || std::find(threads.begin(), threads.end(), *call.thread) == threads.end())) {
        return false;
    }
    // The limit itself does not pass: with 5ms given, a call of exactly 5000 microseconds is left
    // out.
    if (slowerThan && (!call.duration || *call.duration <= *slowerThan)) return false;
    if (find) {
        const std::string text = Compared(*find, ignoreCase);
        // The buffers come last because BufferText builds a new string for each; a match in an
        // earlier text spares that work.
        const bool found = ContainsAs(ListedDescription(call), text, ignoreCase) ||
                           AnyContains(call.input.values, text, ignoreCase) ||
                           AnyContains(call.output.values, text, ignoreCase) ||
                           ContainsAs(call.statusDescription, text, ignoreCase) ||
                           std::any_of(call.buffers.begin(), call.buffers.end(), [&](const tBufferListing& buffer) {
                               return ContainsAs(BufferText(buffer), text, ignoreCase);
                           });
        if (!found) return false;
    }
    return true;
}

std::string DescribeFilters(const tCallFilter& filter) {
    std::string text;
    // A null value stands for an option that is a flag, written without anything after it.
    const auto add = [&](const std::string& option, const std::string* value) {
        if (!text.empty()) text += ' ';
        text += option;
        if (value == nullptr) return;
        text += ' ';
        // Quoted as a shell would take it back when it holds anything but the usual characters.
        const bool plain = !value->empty() && value->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                                        "0123456789_-+.,:/=@%") == std::string::npos;
        // The pattern acqGet* is quoted because '*' is not in the list, and an empty value is
        // written as two quotes so that it remains an argument.
        if (plain) {
            text += *value;
            return;
        }
        text += '\'';
        for (const char c : *value) {
            if (c == '\'') {
                // A shell allows no escape inside single quotes, so the quoting is closed, an
                // escaped quote added and the quoting opened again: it's becomes 'it'\''s'.
                text += "'\\''";
            } else {
                text += c;
            }
        }
        text += '\'';
    };
    if (filter.errors) add("--errors", nullptr);
    for (const std::string& name : filter.names) add("--name", &name);
    for (const tCallRange& range : filter.ranges) {
        // A range from 15 to 15 is written "15", one from 100 to 200 "100-200" and one without an
        // end "5000-", all forms that ParseCallRange reads back.
        const std::string value = std::to_string(range.first) +
                                  (!range.last ? "-" : *range.last == range.first ? "" : "-" + std::to_string(*range.last));
        add("--calls", &value);
    }
    if (filter.status) add("--status", &*filter.status);
    if (filter.find) add("--find", &*filter.find);
    for (const uint32_t thread : filter.threads) {
        const std::string value = std::to_string(thread);
        add("--thread", &value);
    }
    if (filter.slowerThan) {
        // The unit first typed is not kept: 5ms comes back as 5000us.
        const std::string value = std::to_string(*filter.slowerThan) + "us";
        add("--slower-than", &value);
    }
    // Without a name or a text to find the flag changes nothing, so it is not shown.
    if (filter.ignoreCase && (!filter.names.empty() || filter.find)) add("--ignore-case", nullptr);
    return text;
}

// Only the filter sets shown: what the next renderer left in a call it leaves out is not written.
void FilteringRenderer::Render(const tCallResult& call, tRenderedCall& into) const {
    // Write does not ask the filter again but relies on this flag, so Render must have run on the
    // call first.
    into.shown = filter.Accepts(call);
    if (into.shown) next.Render(call, into);
}

void FilteringRenderer::Write(tRenderedCall&& call, Output& out) {
    // Each call is counted here, before the shown test, so Seen minus Passed is the number
    // filtered out.
    ++seen;
    if (!call.shown) return next.Skip();
    ++passed;
    next.Write(std::move(call), out);
}

}  // namespace kivo::viewer
