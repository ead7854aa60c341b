// Descriptions of a call's status from the host's table.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "host/CKivoUtility.h"

using namespace formattest;

namespace {

TEST(StatusDescription, TheNumberAtTheStartOfTheTextIsAskedOfTheHost) {
    CQOKivoLocalization::ClearStatusDescriptors();
    CQOKivoLocalization::SetStatusDescriptor(-1042, "The channel is not known");
    CQOKivoLocalization::SetStatusDescriptor(17, "Warning seventeen");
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
        std::string description = "kept";
        EXPECT_EQ(GetDaqFormat()->LookupStatusDescription(5, c.status, description), c.found);
        EXPECT_EQ(description, c.description);
    }
    CQOKivoLocalization::ClearStatusDescriptors();
}

}  // namespace
