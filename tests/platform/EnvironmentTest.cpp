/*
 * Checks that HeadlessRequested is true for any value of the headless environment variable that is
 * set, not empty and not "0". The value is compared as text, so "00" also counts. The test leaves
 * the variable at "1" for the tests that run after it.
 */
#include "platform/Environment.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(Environment, HeadlessAskedByAnyValueButZero) {
    struct Case {
        const char* value; // null: unset
        bool headless;
    };
    const Case cases[] = {{nullptr, false}, {"", false},   {"0", false},
                          {"1", true},      {"yes", true}, {"00", true}};
    for (const Case& c : cases) {
        if (c.value)
            setenv("DRAVO_HEADLESS", c.value, 1);
        else
            unsetenv("DRAVO_HEADLESS");
        EXPECT_EQ(HeadlessRequested(), c.headless) << (c.value ? c.value : "(unset)");
    }
    setenv("DRAVO_HEADLESS", "1", 1);
}
