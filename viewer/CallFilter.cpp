// The viewer's call filters: by failure, name, number, status and shown text.
#include "viewer/CallFilter.h"

#include <algorithm>
#include <cstdlib>

namespace kivo::viewer {
namespace {

// A call number: decimal digits only, from 1 up.
std::optional<int> ParseNumber(const std::string& text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    const int number = std::atoi(text.c_str());
    if (number < 1) return std::nullopt;
    return number;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool AnyContains(const std::vector<std::string>& texts, const std::string& part) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) { return Contains(text, part); });
}

}  // namespace

tCallRange ParseCallRange(const std::string& text) {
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
    if (!last || *last < *first) return fail();
    return tCallRange{*first, *last};
}

bool MatchesGlob(const std::string& pattern, const std::string& name) {
    // Iterative matching with one backtrack point: the last '*' seen.
    std::size_t p = 0, n = 0;
    std::size_t star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

const std::string& StatusText(const tCallResult& call) {
    return call.hasOutputPage && !call.status.empty() ? call.status : call.statusColumn;
}

bool tCallFilter::Accepts(const tCallResult& call) const {
    if (errors && !call.error) return false;
    if (!names.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& pattern) {
            return MatchesGlob(pattern, call.name);
        })) {
        return false;
    }
    if (!ranges.empty() && std::none_of(ranges.begin(), ranges.end(), [&](const tCallRange& range) {
            return call.number >= range.first && (!range.last || call.number <= *range.last);
        })) {
        return false;
    }
    if (status && StatusText(call) != *status) return false;
    if (find) {
        const std::string& text = *find;
        const bool found = Contains(call.description, text) || AnyContains(call.input.values, text) ||
                           AnyContains(call.output.values, text) || Contains(call.statusDescription, text);
        if (!found) return false;
    }
    return true;
}

tRenderedCall FilteringRenderer::Render(const tCallResult& call) const {
    if (filter.Accepts(call)) return next.Render(call);
    tRenderedCall left;
    left.shown = false;
    return left;
}

void FilteringRenderer::Write(tRenderedCall&& call, Output& out) {
    ++seen;
    if (!call.shown) return;
    ++passed;
    next.Write(std::move(call), out);
}

}  // namespace kivo::viewer
