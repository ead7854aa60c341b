// Descriptions of a call's status from the host's table.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "HostStatusTable.h"
#include "host/CKivoUtility.h"

using namespace formattest;

namespace {

// Checks how the text of a status becomes a description from the host's table. A test first
// registers descriptions by number through CQOKivoLocalization, then passes status texts to
// LookupStatusDescription. The lookup skips leading blanks, reads a signed decimal number and
// ignores what follows it; zero, numbers beyond 32 bits and texts without a number are refused. On
// failure it returns false and leaves the caller's string alone.
class StatusDescription : public HostStatusTable {};

TEST_F(StatusDescription, TheNumberAtTheStartOfTheTextIsAskedOfTheHost) {
    CQOKivoLocalization::SetStatusDescriptor(-1042, "The channel is not known");
    CQOKivoLocalization::SetStatusDescriptor(17, "Warning seventeen");
    // Registered on purpose for a number that must not be found: the refusal of 0 then cannot come
    // from a missing entry.
    CQOKivoLocalization::SetStatusDescriptor(0, "Success");

    struct tCase {
        const char* status;
        bool found;
        const char* description;
    } cases[] = {
        {"-1042", true, "The channel is not known"},
        {"   -1042", true, "The channel is not known"},
        {"-1042 (0xFFFFFBEE)", true, "The channel is not known"},
        {"+17", true, "Warning seventeen"},
        {"17", true, "Warning seventeen"},
        {"-10421", false, "kept"},  // the whole number, not a prefix of it
        {"42", false, "kept"},     // the host has no description
        {"0", false, "kept"},      // success has none, whatever the host's table says
        {"  0", false, "kept"},
        {"", false, "kept"},
        {"no number", false, "kept"},
        {"x-1042", false, "kept"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.status + "\"");
        // Any change to the string on a failed lookup would replace this word.
        std::string description = "kept";
        EXPECT_EQ(GetDaqFormat()->LookupStatusDescription(5, c.status, description), c.found);
        EXPECT_EQ(description, c.description);
    }
}

TEST_F(StatusDescription, OnlyThirtyTwoBitNumbersAreAskedOfTheHost) {
    // 4294966295 cut to 32 bits would be -1001, so this entry would be found if the range were not
    // checked.
    CQOKivoLocalization::SetStatusDescriptor(-1001, "Rack not answering");
    CQOKivoLocalization::SetStatusDescriptor(2147483647L, "Largest code");
    // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
    // would be applied only afterwards.
    CQOKivoLocalization::SetStatusDescriptor(-2147483647L - 1, "Smallest code");
    if (sizeof(long) > sizeof(int32_t)) {
        // Only a long of 64 bits holds 2^32 + 1001; no host status is that number.
        CQOKivoLocalization::SetStatusDescriptor(static_cast<long>(INT64_C(4294968297)), "Not a code");
    }

    struct tCase {
        const char* status;
        bool found;
        const char* description;
    } cases[] = {
        {"2147483647", true, "Largest code"},
        {"-2147483648", true, "Smallest code"},
        {"-1001 (0xFFFFFC17)", true, "Rack not answering"},
        {"2147483648", false, "kept"},
        {"-2147483649", false, "kept"},
        {"4294968297", false, "kept"},
        {"4294966295", false, "kept"},  // 2^32 - 1001: not -1001
        {"99999999999999999999", false, "kept"},
        {"-", false, "kept"},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.status + "\"");
        // A new string for each case, so a description found earlier cannot carry over into a
        // failing one.
        std::string description = "kept";
        EXPECT_EQ(GetDaqFormat()->LookupStatusDescription(5, c.status, description), c.found);
        EXPECT_EQ(description, c.description);
    }
}

}  // namespace
