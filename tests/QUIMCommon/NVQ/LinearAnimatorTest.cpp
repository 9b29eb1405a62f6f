/*
 * Checks linear animators that write into a target on each Step. Step returns false once the
 * elapsed time reaches the duration, and a duration of zero or less becomes one second.
 */
#include "QUIMCommon/NVQ/LinearAnimator.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace NVQ;

TEST(LinearAnimator, IntegerRunsLinearlyAndEndsExactly) {
    int32_t alpha = 0;
    anim::IntAnimator animator(&alpha, 0, 255, 1.0f);
    EXPECT_EQ(animator.GetTarget(), &alpha);
    EXPECT_TRUE(animator.Step(0.5f));
    // Half of 0..255 is 127.5, which is written as 127.
    EXPECT_EQ(alpha, 127);
    EXPECT_FALSE(animator.IsDone());
    EXPECT_FALSE(animator.Step(0.7f)); // past the end: exactly the end value
    EXPECT_EQ(alpha, 255);
    EXPECT_TRUE(animator.IsDone());
    // Elapsed keeps the full 0.5 + 0.7 and is not capped at the duration.
    EXPECT_FLOAT_EQ(animator.GetElapsed(), 1.2f);
}

TEST(LinearAnimator, DurationOfZeroOrLessRunsOneSecond) {
    for (float duration : {0.0f, -3.0f}) {
        tCTriple<float> colour{0, 0, 0};
        anim::TripleAnimator animator(&colour, colour, {100, 200, 50}, duration);
        EXPECT_FLOAT_EQ(animator.GetDuration(), 1.0f);
        EXPECT_TRUE(animator.Step(0.25f));
        EXPECT_EQ(colour, (tCTriple<float>{25, 50, 12.5f}));
        EXPECT_FALSE(animator.Step(0.75f));
        EXPECT_EQ(colour, (tCTriple<float>{100, 200, 50}));
    }
}

TEST(LinearAnimator, ExtremeIntegerEndsDoNotOverflow) {
    int32_t value = INT32_MIN;
    anim::IntAnimator animator(&value, INT32_MIN, INT32_MAX, 2.0f);
    EXPECT_TRUE(animator.Step(1.0f));
    // Halfway across the whole int32_t range lies within 256 of 0.
    EXPECT_NEAR(value, 0, 256);
    EXPECT_TRUE(animator.Step(0.99f));
    // At 1.99 of 2 seconds the value is about 0.995 of the range above INT32_MIN, near 2.126e9.
    EXPECT_GT(value, 2000000000);
    EXPECT_FALSE(animator.Step(1e30f)); // a huge step saturates, then the end value is written
    EXPECT_EQ(value, INT32_MAX);
}
