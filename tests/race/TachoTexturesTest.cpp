// The tacho textures of the player's car: which dial is chosen, when it is reloaded, and the dial maxima.
#include "race/hud/TachoTextures.h"

#include "engine/Direct3DDevice.h"
#include "race/state/Options.h"
#include "race/hud/Hud.h"
#include "race/RaceServices.h"
#include "tests/support/TempDir.h"
#include "tools/formats/PtxWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Dial n is 2^n x 1 texels; the km/h rev panel 1 x 2, the mph panel 1 x 4.
std::string TachoFile(const char* unit, int32_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "stdstuff/tachos/tacho%s%d.ptx", unit, n);
    return name;
}

class TachoTexturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        // A race run by an earlier test keeps its dial loaded (only the game's shutdown releases it).
        ReleaseTachoTextures();
        std::filesystem::create_directories("stdstuff/tachos");
        for (int32_t n = 1; n <= 8; ++n) {
            Write("kmh", n);
            if (n <= 6) Write("mph", n);
        }
        ASSERT_TRUE(WritePtxFile(TachoFile("kmh", 0), RgbaImage(1, 2), PtxPixelFormat::A8R8G8B8, 1));
        ASSERT_TRUE(WritePtxFile(TachoFile("mph", 0), RgbaImage(1, 4), PtxPixelFormat::A8R8G8B8, 1));
        RaceSetup = RaceSetupRecord{};
        PlayerCar = 0;
        Cars[0] = CarRecord{};
        Cars[0].TypeData.TachoDialKmh = 3;
        Cars[0].TypeData.TachoDialMph = 2;
        MphOption = 0;
    }
    void TearDown() override {
        ReleaseTachoTextures();
        MphOption = 0;
        RaceSetup = RaceSetupRecord{};
        Cars[0] = CarRecord{};
        CloseToolDevice();
    }
    void Write(const char* unit, int32_t n) {
        ASSERT_TRUE(WritePtxFile(TachoFile(unit, n), RgbaImage(1 << n, 1), PtxPixelFormat::A8R8G8B8, 1));
    }
    static UINT Width(IDirect3DTexture8* t) {
        D3DSURFACE_DESC d{};
        return t && SUCCEEDED(t->GetLevelDesc(0, &d)) ? d.Width : 0;
    }
    static UINT Height(IDirect3DTexture8* t) {
        D3DSURFACE_DESC d{};
        return t && SUCCEEDED(t->GetLevelDesc(0, &d)) ? d.Height : 0;
    }

    TempDir dir{true};
};

TEST_F(TachoTexturesTest, DialFollowsTheCarTypeAndRealism) {
    struct Case {
        int16_t kmh;
        int32_t realism, mission;
        int32_t dial;
    };
    const Case cases[] = {
        {3, 49, -1, 3}, {3, 50, -1, 4}, {8, 80, -1, 8}, {3, 80, 20, 3}, {3, 10, 60, 4}, {0, 0, -1, 1},
    };
    for (const Case& c : cases) {
        Cars[0].TypeData.TachoDialKmh = c.kmh;
        RaceSetup.Realism = c.realism;
        RaceSetup.MissionValue30 = c.mission;
        LoadTachoTextures();
        EXPECT_EQ(TachoDialNumber, c.dial) << c.kmh << " " << c.realism << " " << c.mission;
        EXPECT_EQ(Width(TachoDialTexture), 1u << c.dial);
        EXPECT_EQ(TachoDialUnit, 0);
        EXPECT_EQ(Height(TachoPanelTexture), 2u);
    }
}

TEST_F(TachoTexturesTest, LoadsOnlyOnChangeAndRetriesAfterAFailure) {
    LoadTachoTextures();
    ASSERT_EQ(TachoDialNumber, 3);
    // The same call again loads nothing: the files may be gone.
    std::filesystem::remove(TachoFile("kmh", 3));
    std::filesystem::remove(TachoFile("kmh", 0));
    LoadTachoTextures();
    EXPECT_EQ(Width(TachoDialTexture), 8u);
    EXPECT_EQ(Height(TachoPanelTexture), 2u);

    // The unit changes: dial and panel are reloaded.
    MphOption = 1;
    LoadTachoTextures();
    EXPECT_EQ(TachoDialNumber, 2);
    EXPECT_EQ(TachoDialUnit, 1);
    EXPECT_EQ(Width(TachoDialTexture), 4u);
    EXPECT_EQ(Height(TachoPanelTexture), 4u);

    // Back to km/h with both files missing: nothing is loaded or remembered, and the next call retries.
    MphOption = 0;
    LoadTachoTextures();
    EXPECT_EQ(TachoDialTexture, nullptr);
    EXPECT_EQ(TachoPanelTexture, nullptr);
    EXPECT_EQ(TachoDialNumber, 0);
    Write("kmh", 3);
    ASSERT_TRUE(WritePtxFile(TachoFile("kmh", 0), RgbaImage(1, 2), PtxPixelFormat::A8R8G8B8, 1));
    LoadTachoTextures();
    EXPECT_EQ(TachoDialNumber, 3);
    EXPECT_EQ(Width(TachoDialTexture), 8u);
    EXPECT_EQ(Height(TachoPanelTexture), 2u);
}

TEST(TachoDialMaximumTest, MaximaByDialAndUnit) {
    const float kmh[8] = {220, 240, 260, 280, 300, 330, 360, 480};
    const float mph[6] = {140, 160, 180, 200, 220, 300};
    for (int32_t n = 1; n <= 8; ++n)
        EXPECT_EQ(TachoDialMaximum(n, false), kmh[n - 1]);
    for (int32_t n = 1; n <= 6; ++n)
        EXPECT_EQ(TachoDialMaximum(n, true), mph[n - 1]);
    // A dial not yet set counts as dial 1; numbers beyond the table as its last.
    EXPECT_EQ(TachoDialMaximum(0, false), 220.0f);
    EXPECT_EQ(TachoDialMaximum(0, true), 140.0f);
    EXPECT_EQ(TachoDialMaximum(9, true), 300.0f);
}

} // namespace
