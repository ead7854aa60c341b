// A test build of the attribute database: the sample's answers, and a record of every call made to it so that
// tests can see the arguments the plug-in passes.
#include <cstdint>
#include <mutex>
#include <vector>

#include "standin/qostdbu/AttributeTable.h"
#include "standin/qostdbu/EntryPoints.h"

namespace {

// What the entry points write into the capacity after every call, so a caller that reuses it is caught.
constexpr int32_t kCapacityAfterCall = 7;

struct tRecordedCall {
    int32_t values[7];  // entry point (0 name, 1 enumeration), the four integers, buffer given, capacity
};

std::mutex& Guard() {
    static std::mutex guard;
    return guard;
}

std::vector<tRecordedCall>& Calls() {
    static std::vector<tRecordedCall> calls;
    return calls;
}

int32_t forcedStatus = 0;

// Records the call; true with the status to return when a forced status replaces the answer.
bool Record(int32_t entry, int32_t a, int32_t b, int32_t c, int32_t d, const char16_t* name, const int32_t* capacity,
            int32_t& forced) {
    std::lock_guard<std::mutex> lock(Guard());
    // A missing capacity is recorded as -1.
    Calls().push_back(tRecordedCall{{entry, a, b, c, d, name != nullptr ? 1 : 0, capacity != nullptr ? *capacity : -1}});
    forced = forcedStatus;
    return forcedStatus != 0;
}

void SpoilCapacity(int32_t* capacity) {
    if (capacity != nullptr) *capacity = kCapacityAfterCall;
}

}  // namespace

extern "C" QOSTDBU_EXPORT int32_t getAttributeNameForIDNative(int32_t attributeId, int32_t interfaceFlag, int32_t c,
                                                               int32_t d, char16_t* name, int32_t* capacity) {
    int32_t status = 0;
    if (!Record(0, attributeId, interfaceFlag, c, d, name, capacity, status))
        status = qostdbu::AnswerAttributeName(static_cast<uint32_t>(attributeId), interfaceFlag, name, capacity);
    SpoilCapacity(capacity);
    return status;
}

extern "C" QOSTDBU_EXPORT int32_t getEnumStringForValueNative(int32_t interfaceFlag, int32_t b, int32_t attributeId,
                                                               int32_t value, char16_t* name, int32_t* capacity) {
    int32_t status = 0;
    if (!Record(1, interfaceFlag, b, attributeId, value, name, capacity, status))
        status = qostdbu::AnswerEnumString(static_cast<uint32_t>(attributeId), static_cast<uint32_t>(value),
                                           interfaceFlag, name, capacity);
    SpoilCapacity(capacity);
    return status;
}

extern "C" QOSTDBU_EXPORT int qostdbuRecordedCallCount() {
    std::lock_guard<std::mutex> lock(Guard());
    return static_cast<int>(Calls().size());
}

// Copies the i-th recorded call (from 0) into out; 1 when there is one, 0 (out untouched) otherwise.
extern "C" QOSTDBU_EXPORT int qostdbuRecordedCall(int i, int32_t out[7]) {
    std::lock_guard<std::mutex> lock(Guard());
    if (out == nullptr || i < 0 || static_cast<std::size_t>(i) >= Calls().size()) return 0;
    for (int k = 0; k < 7; ++k) out[k] = Calls()[static_cast<std::size_t>(i)].values[k];
    return 1;
}

extern "C" QOSTDBU_EXPORT void qostdbuClearRecordedCalls() {
    std::lock_guard<std::mutex> lock(Guard());
    Calls().clear();
}

// A non-zero status makes every later call return it without writing a name; 0 gives the table's answers.
extern "C" QOSTDBU_EXPORT void qostdbuForceStatus(int32_t status) {
    std::lock_guard<std::mutex> lock(Guard());
    forcedStatus = status;
}

// Marks a database that answers from a table (see kTableReaderMarkName).
extern "C" QOSTDBU_EXPORT int32_t qostdbuAnswersFromTable() { return 1; }
