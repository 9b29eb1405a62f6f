/*
 * Checks the user and computer name queries and the memory status. SetTestUserName and
 * SetTestComputerName replace the real names until ClearTestIdentity is called. The two name calls
 * report their size differently: the user name counts its terminating zero and the computer name
 * does not.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, NamesFollowWindowsSizeRules) {
    SetTestUserName("racer");
    SetTestComputerName("BOX");
    char buf[32];
    DWORD size = sizeof buf;
    ASSERT_TRUE(GetUserName(buf, &size));
    EXPECT_STREQ(buf, "racer");
    EXPECT_EQ(size, 6u); // with the terminating zero
    // 3 bytes cannot hold "racer" and its zero, so the call fails and writes the needed size, 6,
    // back into size.
    size = 3;
    EXPECT_FALSE(GetUserName(buf, &size));
    EXPECT_EQ(size, 6u);
    size = sizeof buf;
    ASSERT_TRUE(GetComputerName(buf, &size));
    EXPECT_STREQ(buf, "BOX");
    EXPECT_EQ(size, 3u); // without it
    // With no user name set, the call is expected to fail.
    SetTestUserName(std::nullopt);
    size = sizeof buf;
    EXPECT_FALSE(GetUserName(buf, &size));
    ClearTestIdentity();
}

TEST(SystemInfo, RealComputerNameFitsAndMemoryStatusIsConsistent) {
    ClearTestIdentity();
    char buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof buf;
    // The real name may not be available, so its length is checked only when the call succeeds.
    if (GetComputerName(buf, &size)) {
        EXPECT_LE(size, MAX_COMPUTERNAME_LENGTH);
    }
    MEMORYSTATUS status{};
    GlobalMemoryStatus(&status);
    EXPECT_EQ(status.dwLength, sizeof status);
    EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

} // namespace
