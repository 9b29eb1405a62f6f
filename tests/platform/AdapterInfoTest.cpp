/*
 * Checks the order in which GetDefaultAdapterIdentifier picks its answer. A setting made through
 * SetDefaultAdapterIdentifier or SetDefaultAdapterUnavailable wins over the adapter environment
 * variable, and the variable wins over the fixed headless pair.
 */
#include "platform/AdapterInfo.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(AdapterInfo, SetUnavailableEnvironmentAndDefault) {
    uint32_t vendor = 1, device = 1;
    ::unsetenv("DRAVO_ADAPTER_ID");
    ResetDefaultAdapterIdentifier();
    ASSERT_TRUE(GetDefaultAdapterIdentifier(&vendor, &device));
    EXPECT_EQ(vendor, kHeadlessAdapterVendor);
    EXPECT_EQ(device, kHeadlessAdapterDevice);

    ::setenv("DRAVO_ADAPTER_ID", "0x10DE0fc6", 1);
    // The hex digits of the variable are accepted in either case.
    ASSERT_TRUE(GetDefaultAdapterIdentifier(&vendor, &device));
    EXPECT_EQ(vendor, 0x10deu);
    EXPECT_EQ(device, 0x0fc6u);
    ::setenv("DRAVO_ADAPTER_ID", "unavailable", 1);
    EXPECT_FALSE(GetDefaultAdapterIdentifier(&vendor, &device));

    SetDefaultAdapterIdentifier(0x8086, 0x2572); // a test setting wins over the environment
    ASSERT_TRUE(GetDefaultAdapterIdentifier(&vendor, &device));
    EXPECT_EQ(vendor, 0x8086u);
    SetDefaultAdapterUnavailable();
    EXPECT_FALSE(GetDefaultAdapterIdentifier(&vendor, &device));
    // Clears both the override and the variable, so later tests start from the headless default.
    ResetDefaultAdapterIdentifier();
    ::unsetenv("DRAVO_ADAPTER_ID");
}

} // namespace
