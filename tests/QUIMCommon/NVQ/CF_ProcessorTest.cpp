/*
 * Checks the animator list: one animator per target value, a later one for the same target
 * replacing the earlier, and a null one ignored. Each animator is stepped until done and then
 * removed. Neither a clone nor a reset keeps any animator.
 */
#include "QUIMCommon/NVQ/CF_Processor.h"

#include "QUIMCommon/NVQ/LinearAnimator.h"

#include <gtest/gtest.h>

using namespace NVQ;

TEST(CF_Processor, OneAnimatorPerPropertySteppedUntilDone) {
    CF_Processor processor;
    int32_t alpha = 0, direction = 0;
    processor.AddAnimator(new anim::IntAnimator(&alpha, 0, 100, 1.0f));
    auto* later = new anim::IntAnimator(&alpha, 0, 10, 2.0f);
    processor.AddAnimator(later); // replaces (and deletes) the first
    processor.AddAnimator(new anim::IntAnimator(&direction, 0, 50, 0.5f));
    processor.AddAnimator(nullptr);
    ASSERT_EQ(processor.GetAnimators().size(), 2u);
    EXPECT_EQ(processor.FindAnimator(&alpha), later);

    // One second moves alpha halfway along its two-second run from 0 to 10, giving 5. It also
    // takes direction past its half-second run, to 50.
    processor.StepAnimators(1.0f);
    EXPECT_EQ(alpha, 5);
    EXPECT_EQ(direction, 50);
    EXPECT_EQ(processor.FindAnimator(&direction), nullptr); // finished and removed
    processor.StepAnimators(1.0f);
    EXPECT_EQ(alpha, 10);
    EXPECT_TRUE(processor.GetAnimators().empty());

    processor.AddAnimator(new anim::IntAnimator(&alpha, 0, 1, 1.0f));
    std::unique_ptr<CF_Processor> copy(processor.Clone());
    EXPECT_TRUE(copy->GetAnimators().empty());
    processor.Reset();
    EXPECT_TRUE(processor.GetAnimators().empty());
}
