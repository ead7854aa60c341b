// What two runs compare of a call: the call with its session handles left out, and the hash of what the
// plug-in shows of it.
#include "viewer/diff/CallKey.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/QoKivoParamTypes.h"

namespace kivo::viewer {
namespace {

// A 64-bit hash fed eight bytes at a time; every text goes in with its length, so that no two lists of
// texts feed the same bytes.
class KeyHash {
public:
    void Add(const std::string& text) {
        Mix(text.size());
        const char* at = text.data();
        std::size_t left = text.size();
        for (; left >= 8; left -= 8, at += 8) {
            uint64_t word;
            std::memcpy(&word, at, 8);
            Mix(word);
        }
        if (left > 0) {
            uint64_t word = 0;
            std::memcpy(&word, at, left);
            Mix(word);
        }
    }
    void Add(const std::vector<std::string>& texts) {
        Mix(texts.size());
        for (const std::string& text : texts) Add(text);
    }
    void Add(bool present, const tNameValueTable& table) {
        Mix(present ? 1 : 0);
        Add(table.names);
        Add(table.values);
    }
    void Mix(uint64_t word) {
        state = (state ^ word) * 0x9E3779B97F4A7C15ULL;
        state ^= state >> 29;
    }
    uint64_t Value() const {
        uint64_t h = state;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDULL;
        h ^= h >> 33;
        return h;
    }

private:
    uint64_t state = 0x243F6A8885A308D3ULL;
};

void LeaveOutHandles(std::optional<tTraceRecord>& record) {
    if (!record) return;
    for (tTraceParam& param : record->params) {
        if (param.type == nQoKivoLog210::kParamSessionHandle) param.data.assign(param.data.size(), '\0');
    }
}

}  // namespace

void LeaveOutHandles(tTraceCall& call) {
    LeaveOutHandles(call.input);
    LeaveOutHandles(call.output);
}

uint64_t CallKey(const tCallResult& call) {
    KeyHash hash;
    hash.Add(call.name);
    hash.Add(call.description);
    hash.Add(call.statusColumn);
    hash.Mix(call.error ? 1 : 0);
    hash.Mix(call.color);
    hash.Add(call.title);
    hash.Add(call.pages);
    hash.Add(call.hasInputPage, call.input);
    hash.Add(call.hasOutputPage, call.output);
    hash.Add(call.status);
    hash.Add(call.statusDescription);
    hash.Mix(call.hasBufferPage ? 1 : 0);
    hash.Add(call.bufferNames);
    hash.Mix(call.buffers.size());
    for (const tBufferListing& buffer : call.buffers) {
        hash.Add(buffer.text);
        hash.Add(buffer.lines);
    }
    return hash.Value();
}

}  // namespace kivo::viewer
