// The attribute ID of an attribute call.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "format/CallAttributeId.h"

using namespace nQoKivoLog210;
using namespace formattest;

namespace {

// An entry of either attribute ID type counts, and the first one in the record decides even when
// its value is 0, so 0 followed by 5 gives 0. A result of 0 therefore also stands for "no
// attribute".
TEST(CallAttributeId, FirstAttributeEntryOfAnAttributeCall) {
    struct tCase {
        const char* what;
        int32_t category;
        // Pairs of entry type and value, in the order in which they are added to the record.
        std::vector<std::pair<int32_t, uint32_t>> entries;
        uint32_t id;
    } cases[] = {
        {"type 100", kCategoryAttribute, {{kParamGetAttributeId, 0x4201}}, 0x4201},
        {"type 99 after other entries", kCategoryAttribute, {{kParamInt32, 7}, {kParamSetAttributeId, 77},
                                                             {kParamGetAttributeId, 88}}, 77},
        {"the first decides, also with 0", kCategoryAttribute, {{kParamGetAttributeId, 0},
                                                                {kParamSetAttributeId, 5}}, 0},
        {"all 32 bits", kCategoryAttribute, {{kParamSetAttributeId, 0xFFFFFFFF}}, 0xFFFFFFFF},
        {"another category", 4, {{kParamGetAttributeId, 0x4201}}, 0},
        {"no attribute entry", kCategoryAttribute, {{kParamInt32, 0x4201}, {kParamAttributeValue, 0x4201}}, 0},
        {"no entries", kCategoryAttribute, {}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        IQoKivoLoggerImpl record;
        // The category is checked as well: the entry that gives 0x4201 in an attribute call gives
        // 0 in category 4.
        record.SetCategory(c.category);
        for (const auto& entry : c.entries) record.AddUInt32(entry.first, "e", entry.second);
        TestCall call(&record);
        EXPECT_EQ(GetCallAttributeId(&call), c.id);
    }
}

TEST(CallAttributeId, NoneWithoutCallOrInputRecord) {
    // This call exists but has no input record, a separate case from the null call below; both
    // give 0.
    TestCall call(nullptr);
    EXPECT_EQ(GetCallAttributeId(&call), 0u);
    EXPECT_EQ(GetCallAttributeId(nullptr), 0u);
}

}  // namespace
