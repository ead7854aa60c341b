// Cases whose outcome the test runner must see: a pass, a failure, and a pass in a process that fails.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(TestCaseCheck, Passes) { SUCCEED(); }

TEST(TestCaseCheck, Fails) { ADD_FAILURE() << "this case fails on purpose"; }

// The output says the case passed; the process then ends with status 3, as one that fails at unload.
TEST(TestCaseCheck, PassesInAProcessThatExitsWithThree) {
    std::atexit([] { std::_Exit(3); });
    SUCCEED();
}
