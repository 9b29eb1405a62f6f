// A restart from the pause menu is a fresh start, and a race after a mission carries nothing of it: races
// loaded on the loader thread as "LoadEngine" loads them, run frame by frame on the manual clock.
#include "engine/ObjectPool.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/hud/HudOverlay.h"
#include "race/physics/CarPhysics.h"
#include "race/state/Options.h"
#include "race/RaceServices.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/RaceContentTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The damage bar's calls: its limit marker (texels from x 142) and the percentage's colour.
struct DamageBarCalls {
    int32_t markers = 0;
    std::vector<std::pair<std::string, uint32_t>> texts;
};
DamageBarCalls g_bar;

class RaceRestartThreadTest : public race_content::RaceContentTest {
protected:
    void SetUp() override {
        damageOption_ = DamageOption;
        race_content::RaceContentTest::SetUp();
    }
    void TearDown() override {
        HudOverlay = DefaultHudOverlay();
        race_content::RaceContentTest::TearDown();
        DamageOption = damageOption_; // the races read it from the options
    }

    // "LoadEngine" in the given race mode text, the loader joined and the race handed over.
    static void Load(const char* mode) {
        SetCellText(3, 2, 4, mode);
        {
            DataSetLock::Guard script(PlayerDataLock());
            ExecEngine("LoadEngine");
            WaitWhileLoading();
        }
        ASSERT_TRUE(CloseLoaderThread());
        ASSERT_EQ(LoadDone, 1);
        // No frame counted the lost-port delay down from a load before: this pad-less race keeps running.
        PortCheckDelay = 0.0f;
    }
    static void Frames(int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            AdvanceManualClock(16);
            RunEngineFrame();
        }
    }
    // RESTART in the pause menu: the menu's answer 2 taken by the next frame.
    static void Restart() {
        Paused = 1;
        SetCell(3, 1, 2, 2);
        Frames(1);
        SetCell(3, 1, 2, 0);
        ASSERT_EQ(Paused, 0);
    }
    // One frame with the display's sprites and coloured texts recorded.
    static DamageBarCalls RecordedFrame() {
        g_bar = DamageBarCalls{};
        HudOverlay = DefaultHudOverlay();
        HudOverlay.Sprite = [](float, float, float, float, float l, float t, float, float, uint8_t, uint32_t,
                               IDirect3DTexture8*) { g_bar.markers += l == 142.0f && t == 160.0f ? 1 : 0; };
        HudOverlay.TextColor = [](const char* text, int32_t, int32_t, uint32_t colour) {
            g_bar.texts.emplace_back(text, colour);
        };
        Frames(1);
        HudOverlay = DefaultHudOverlay();
        return g_bar;
    }

    uint8_t damageOption_ = 0;
};

TEST_F(RaceRestartThreadTest, ARestartedTestDriveHasNoDamageAndNoneOfItsEffects) {
    SetCell(64, 1, 20, 2); // the damage option on
    Load("TestDrive");
    Frames(120);
    CarRecord& car = Cars[0];
    // A hard hit on the nose: 80 % damage, the body dented; then the misfires and the pull set in.
    const float point[3] = {0.0f, 5.0f, 20.0f};
    const float push[3] = {0.0f, 0.0f, -3220.0f};
    AddDamage(car, point, push);
    ASSERT_NEAR(car.DamagePoints, 80.0f, 0.1f);
    MoxObject* body = PoolObject(car.BodyObject);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->deformed, 1);
    bool misfired = false;
    for (int32_t f = 0; f < 300 && !misfired; ++f) {
        Frames(1);
        misfired = car.MisfireTimer > 0.0f;
    }
    ASSERT_TRUE(misfired);
    EXPECT_GT(car.DamageFactor, 0.0f);

    Restart();
    EXPECT_EQ(car.DamagePoints, 0.0f);
    EXPECT_EQ(car.DamageFactor, 0.0f);
    EXPECT_EQ(car.MisfireTimer, 0.0f);
    EXPECT_EQ(body->deformed, 0);
    // Driven on: no misfire comes back, and the bar reads 0 %.
    for (int32_t f = 0; f < 300; ++f) {
        Frames(1);
        ASSERT_EQ(car.MisfireTimer, 0.0f) << f;
        ASSERT_EQ(car.DamageFactor, 0.0f) << f;
    }
    bool zero = false;
    for (const auto& [text, colour] : RecordedFrame().texts)
        zero |= text == "0%";
    EXPECT_TRUE(zero);
}

TEST_F(RaceRestartThreadTest, ARaceAfterAMissionShowsNoMissionLimit) {
    // Mission 1: a standard race whose damage may not pass 30 %.
    SetCell(20, 1, 16, 1);
    SetCell(50, 17, 1, 1);
    SetCell(50, 20, 1, 2); // and a place goal
    SetCell(50, 28, 1, 30);
    SetCell(50, 29, 1, -1);
    SetCell(50, 30, 1, -1);
    Load("Mission");
    Frames(10);
    // The limit's marker, and the undamaged car's figure green.
    DamageBarCalls bar = RecordedFrame();
    EXPECT_EQ(bar.markers, 1);
    const auto colourOf = [](const DamageBarCalls& calls, const std::string& wanted) {
        for (const auto& [text, colour] : calls.texts)
            if (text == wanted) return colour;
        return 0u;
    };
    EXPECT_EQ(colourOf(bar, "0%"), 0x22B022u);
    ExecEngine("UnLoadEngine");

    // A single race with the damage option: the bar, but no limit, and the figure grey.
    SetCell(64, 1, 20, 2);
    Load("SingleRace");
    EXPECT_EQ(RaceSetup.MissionMode, 0);
    for (int32_t g = 0; g < kRaceSetupGoals; ++g)
        EXPECT_EQ(RaceSetup.GoalSet[g], 0) << g;
    Frames(10);
    bar = RecordedFrame();
    EXPECT_EQ(bar.markers, 0);
    EXPECT_EQ(colourOf(bar, "0%"), 0xB0B0B0u);
}

} // namespace
