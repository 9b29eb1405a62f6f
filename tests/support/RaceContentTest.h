#pragma once
// A test fixture for a race loaded the way "LoadEngine" does: the race content written into a folder of
// its own (tests/support/RaceContentFixture.h) and the headless devices started; whatever race a test
// loaded is unloaded at the end.
#include "race/RaceServices.h"
#include "tests/support/RaceContentFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace race_content {

class RaceContentTest : public ::testing::Test {
protected:
    TempDir dir_{true}; // the race content, and whatever the race writes, is written inside it

    void SetUp() override {
        ASSERT_TRUE(StartRaceDevices());
        std::string failed;
        ASSERT_TRUE(WriteRaceContent({}, &failed)) << failed;
    }
    void TearDown() override {
        ExecEngine("UnLoadEngine");
        StopRaceDevices();
    }
};

} // namespace race_content
