#pragma once
// A generated scenario on a headless device made as the render command makes it (depth and stencil,
// standard pieces), with one race view to draw.
#include "engine/Direct3DDevice.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/support/ScenarioFixtures.h"
#include "tools/harness/SceneryRender.h"

#include <cstring>

namespace test_support {

class SceneryFixture : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        CloseToolDevice();
        ASSERT_TRUE(OpenSceneryDevice(64, 64, false));
        headless = AsHeadlessDevice(g_Device);
        ASSERT_NE(headless, nullptr);
    }
    void TearDown() override {
        std::strcpy(ScenarioName, "nix");
        RainActive = 0;
        SharedScreenReduction = 0;
        ViewCount = 1;
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        CloseSceneryDevice();
        ScenarioFixture::TearDown();
    }
    void Look(const float* eye, const float* forward, bool mirror = false) {
        SetupSceneryView(view, 64, 64, eye, forward, mirror);
    }
    // The start pose's view.
    void LookFromStart() {
        float eye[3], forward[3];
        StartPose(eye, forward);
        Look(eye, forward);
    }

    RenderView view;
    HeadlessDevice* headless = nullptr;
};

} // namespace test_support
