#include "platform/Time.h"
#include "race/state/RaceState.h"

#include <gtest/gtest.h>

TEST(StageStopwatch, MillisecondsSinceThePreviousCallOfAnyCaller) {
    UseManualClock(0xFFFFFF00u); // the clock wraps between the calls below
    StageStopwatch();
    AdvanceManualClock(40);
    EXPECT_EQ(StageStopwatch(), 40);
    EXPECT_EQ(StageStopwatch(), 0);
    AdvanceManualClock(300); // past the wrap
    EXPECT_EQ(StageStopwatch(), 300);
    UseRealClock();
}
