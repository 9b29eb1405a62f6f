/*
 * ScenarioFixture gives each test a repeatable start and a full clear-down. SetUp fixes the clock
 * and the random generator, opens the tool device and resets the race setup and weather globals. A
 * test then builds content with Content and writes and loads it with Load. TearDown unloads the
 * scenario, frees every pool slot, closes the device and goes back to the real clock. dir_ is a
 * member, so it is made before SetUp and removed after TearDown, and the working folder that Load
 * writes into stays current for the whole test. ExpectNothingHeld checks that an unload left no
 * scenario state behind.
 */
#pragma once
// A generated scenario written into a temporary working folder and loaded on the headless tool device.
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "platform/Time.h"
#include "race/state/RaceState.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <gtest/gtest.h>

namespace test_support {

class ScenarioFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock at 1 and a fresh generator: the random draws of a load are those of a new process.
        UseManualClock(1);
        ResetRandomForTests();
        // A fatal failure here ends SetUp early; gtest then skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(OpenToolDevice());
        // The whole record is reset first so that no field set by an earlier test carries over;
        // only SceneryOption is then set to 1.
        RaceSetup = RaceSetupRecord{};
        RaceSetup.SceneryOption = 1;
        GameMode = 0;
        WeatherMode = 0;
        ViewRangeQuality = 0;
        // The three modes are zeroed before the preset is applied, so every test starts from the
        // same weather settings.
        ApplyWeatherPreset();
    }
    void TearDown() override {
        // The scenario is unloaded before the pool is swept, and then every slot from 0 to
        // kObjectPoolSize - 1 is freed, including objects the scenario does not track.
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
        CloseToolDevice();
        UseRealClock();
    }
    // The defaults give an oval named "Alpen" on a grid four cells wide.
    static ScenarioContent Content(bool oval = true, int32_t cells = 4) {
        ScenarioOptions o;
        o.name = "Alpen";
        o.cells = cells;
        o.oval = oval;
        return MakeScenarioContent(o);
    }
    // The scenario is written to "." (dir_'s folder, entered in its constructor), and
    // SceneryOption takes the content's variant before loading. A failed write is only an EXPECT,
    // so the load still runs and reports its own result.
    bool Load(const ScenarioContent& c, int32_t track = 0) {
        EXPECT_TRUE(WriteScenario(".", c));
        RaceSetup.SceneryOption = c.variant;
        return LoadScenario(c.name.c_str(), track);
    }

    TempDir dir_{true};
};

// Nothing of a scenario is held: every array empty, every resource released.
inline void ExpectNothingHeld() {
    EXPECT_STREQ(ScenarioName, "nix");
    EXPECT_EQ(ScenarioLoaded, 0);
    for (int i = 0; i < kSceneryVertexSlots; ++i) {
        EXPECT_EQ(SceneryVertexBuffer[i], nullptr);
        EXPECT_EQ(SceneryVertexCopy[i], nullptr);
        EXPECT_EQ(SceneryVertexCount[i], 0u);
    }
    for (int i = 0; i < kMaxLoadedTextures; ++i)
        EXPECT_EQ(LoadedTextures[i], nullptr);
    EXPECT_EQ(LoadedTextureCount, 0);
    EXPECT_EQ(SceneryIndexBuffer, nullptr);
    EXPECT_EQ(BillboardVertexBuffer, nullptr);
    EXPECT_EQ(BillboardIndexBuffer, nullptr);
    EXPECT_EQ(SunFlareTexture, nullptr);
    EXPECT_EQ(CloudTexture, nullptr);
    // The sum of capacities must be zero, not just the sizes, so each array must have given its
    // memory back; clear() alone would keep capacity and fail here.
    EXPECT_EQ(SceneryIndices.capacity() + GridCells.capacity() + QuadChunks.capacity() +
                  TexChunks.capacity() + ChunkList.capacity() + CollisionGrid.capacity() +
                  QuadChunkCells.capacity() + ObjectTypes.capacity() + ObjPositions.capacity() +
                  ObjPosBBs.capacity() + LampPoints.capacity() + PathObjects.capacity() +
                  PathPoints.capacity() + TrackObjects.capacity() + WayPointList.capacity() +
                  TrackSegments.capacity() + ShadowDepths.capacity(),
              0u);
    EXPECT_EQ(TrackSegmentCount, 0);
    EXPECT_EQ(ShadowMap.columns, 0u);
    // Counts the pool slots that still hold an object after the sweep over every slot.
    int32_t used = 0;
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        used += PoolObject(slot) ? 1 : 0;
    EXPECT_EQ(used, 0);
}

} // namespace test_support
