// A fixture for the tests that fill the host's status table: every test starts with the table empty and
// leaves it empty, also when one of its assertions fails.
#pragma once

#include <gtest/gtest.h>

#include "host/CKivoUtility.h"

class HostStatusTable : public ::testing::Test {
protected:
    void SetUp() override { ::CQOKivoLocalization::ClearStatusDescriptors(); }
    void TearDown() override { ::CQOKivoLocalization::ClearStatusDescriptors(); }
};
