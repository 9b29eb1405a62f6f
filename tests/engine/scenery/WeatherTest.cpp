// Weather presets, sun lighting, lamps, the shadow map and the rotor texture.
#include "engine/Direct3DDevice.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Weather.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/RaceServices.h"
#include "tests/support/MoxFixtures.h"
#include "tests/support/ScenarioFixtures.h"

#include <set>

using test_support::ScenarioFixture;

class WeatherTest : public ScenarioFixture {};

// Modes 0 and 1 pick fog density by quality (0, 1 and 2 give 0.00014, 0.000175 and 0.00024), and
// mode 1 adds night. Modes 2 and 3 give rain, night and the override colour at 0.001 whatever the
// quality. Mode 7 with quality 5 gets the mode 0, quality 1 values.
TEST(WeatherPresetTest, ModesAndQualities) {
    const struct {
        int32_t mode, quality;
        float density;
        uint8_t sun, night, rain, override_;
    } cases[] = {{0, 0, 0.00014f, 1, 0, 0, 0}, {0, 1, 0.000175f, 1, 0, 0, 0}, {0, 2, 0.00024f, 1, 0, 0, 0},
                 {1, 2, 0.00024f, 0, 1, 0, 0}, {2, 0, 0.001f, 0, 1, 1, 1},    {3, 2, 0.001f, 0, 1, 1, 1},
                 {7, 5, 0.000175f, 1, 0, 0, 0}};
    for (const auto& c : cases) {
        // Mode 3 with quality 2 traces as 32.
        SCOPED_TRACE(c.mode * 10 + c.quality);
        WeatherMode = c.mode;
        ViewRangeQuality = c.quality;
        ApplyWeatherPreset();
        EXPECT_FLOAT_EQ(float(FogDensity), c.density);
        EXPECT_EQ(uint8_t(SunVisible), c.sun);
        EXPECT_EQ(uint8_t(NightFlag), c.night);
        EXPECT_EQ(uint8_t(RainActive), c.rain);
        EXPECT_EQ(uint8_t(FogColourOverride), c.override_);
        if (c.override_) {
            EXPECT_EQ(uint32_t(FogOverrideColour), 0x606060u);
        }
    }
}

TEST(WeatherPresetTest, CloudTable) {
    // Counts the allowed pictures 1..31 in each column; picture 0 is refused in column 0.
    int32_t counts[4] = {};
    for (int32_t picture = 1; picture <= 31; ++picture)
        for (int32_t column = 0; column < 4; ++column)
            counts[column] += CloudAllowed(picture, column) ? 1 : 0;
    EXPECT_EQ(counts[0], 12);
    EXPECT_EQ(counts[1], 7);
    EXPECT_EQ(counts[2], 15);
    EXPECT_EQ(counts[3], 9);
    EXPECT_TRUE(CloudAllowed(8, 2));
    EXPECT_FALSE(CloudAllowed(18, 3));
    EXPECT_FALSE(CloudAllowed(0, 0));
}

TEST(SunLightTest, FacingAwayAtNightAndClamped) {
    // The sun points straight up, so normal y 1 faces it and y -1 faces away.
    SunDirection.Set(0.0f, 1.0f, 0.0f);
    const struct {
        float ny, shade;
        uint32_t colour;
        uint8_t night;
        uint32_t expected;
    } cases[] = {
        {-1.0f, 1.0f, 0x000000, 0, 0x3A3D41}, // facing away: 0.18 of the sun
        {-1.0f, 1.0f, 0x000000, 1, 0x4C5156},
        {1.0f, 0.9f, 0x000000, 0, 0xD2CECA},
        {1.0f, 1.0f, 0xFFFFFF, 0, 0xFFFFFF},
    };
    // Night lifts the facing-away result from 0x3A3D41 to 0x4C5156, and a white base colour stays
    // clamped at 0xFFFFFF.
    for (const auto& c : cases) {
        NightFlag = c.night;
        EXPECT_EQ(LightVertexBySun(0.0f, c.ny, 0.0f, c.shade, c.colour), c.expected)
            << c.ny << " " << int(c.night);
    }
    // NightFlag is global; resetting it keeps night from reaching later tests.
    NightFlag = 0;
}

TEST_F(WeatherTest, LampsAndTheShadowMap) {
    ASSERT_TRUE(Load(Content()));
    // Lamps stand at the centres of cells 0 and 1, 60 units up.
    const float lampX = -2048.0f + 512.0f, lampZ = -2048.0f + 512.0f;
    float pos[3];
    ASSERT_TRUE(FindNearestLamp(lampX + 100.0f, 70.0f, lampZ, pos));
    EXPECT_EQ(pos[0], lampX);
    EXPECT_EQ(pos[1], 60.0f);
    // Half a unit higher no lamp is found, and pos[0] comes back 0.
    EXPECT_FALSE(FindNearestLamp(lampX, 70.5f, lampZ, pos));
    EXPECT_EQ(pos[0], 0.0f);
    // A point 700 east of lamp 0 is only 324 from lamp 1 at -512.
    ASSERT_TRUE(FindNearestLamp(lampX + 700.0f, 0.0f, lampZ, pos)); // nearer to the second lamp
    EXPECT_EQ(pos[0], lampX + 1024.0f);
    EXPECT_FALSE(FindNearestLamp(50000.0f, 0.0f, 0.0f, pos));

    const struct {
        float x, y;
        int expected;
    } shadow[] = {{-128.0f, 0.0f, 0}, {-12.8f, 0.0f, 1},  {0.0f, 0.0f, 1},
                  {0.0f, 2560.0f, 0}, {-768.0f, 0.0f, 0}, {5000.0f, 0.0f, 1}};
    for (const auto& s : shadow)
        EXPECT_EQ(IsInShadow(s.x, s.y, 0.0f), s.expected) << s.x << " " << s.y;
    UnloadScenario();
    // With no scenario loaded nothing is in shadow.
    EXPECT_EQ(IsInShadow(0.0f, 0.0f, 0.0f), 0);
}

TEST_F(WeatherTest, RotorTextureReplacesRotorMaterialsAndDrawsFourLevels) {
    CreateRotorTexture();
    EXPECT_EQ(RotorTexture, nullptr); // no "rotor.tga" anywhere

    dir_.write("Heli/Textures/rotor.PTX", test_support::PlainPtx(0xFF102030u));
    test_support::WriteModel(
        dir_, "Heli/heli", test_support::SquaresModel(2),
        {test_support::TexturedMaterial(1, "Rotor.TGA"), test_support::TexturedMaterial(2, "body.tga")});
    dir_.write("Heli/Textures/body.PTX", test_support::PlainPtx(0xFF405060u));
    // The material asks for "Rotor.TGA" and the file is rotor.PTX, yet the lookup for rotor.tga
    // finds it, so the match ignores case.
    const int32_t slot = LoadObject("Heli\\heli.mox", "Heli\\Textures", false);
    ASSERT_GE(slot, 0);
    IDirect3DTexture8* original = PoolObject(slot)->materials[0].texture;
    IDirect3DTexture8* body = PoolObject(slot)->materials[1].texture;
    ASSERT_NE(original, nullptr);

    CreateRotorTexture();
    ASSERT_NE(RotorTexture, nullptr);
    // Only the rotor material is swapped, and the texture it had is kept for the restore.
    EXPECT_EQ(RotorSavedTexture, original);
    EXPECT_EQ(PoolObject(slot)->materials[0].texture, RotorTexture);
    EXPECT_EQ(PoolObject(slot)->materials[1].texture, body);

    auto* device = static_cast<HeadlessDevice*>(g_Device);
    // Draws are counted inside a scene, starting from the count already recorded.
    g_Device->BeginScene();
    const size_t before = device->FrameDraws().size();
    FrameTime = 0.1f;
    UpdateRotorTexture();
    const auto draws = device->FrameDraws();
    // One 0.1 s update draws four two-triangle quads to four distinct render targets and moves
    // RotorAngle to 1.0.
    ASSERT_EQ(draws.size() - before, 4u);
    std::set<IDirect3DSurface8*> targets;
    for (size_t i = before; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].primitiveCount, 2u);
        targets.insert(draws[i].state.renderTarget);
    }
    EXPECT_EQ(targets.size(), 4u);
    EXPECT_FLOAT_EQ(RotorAngle, 1.0f);
    g_Device->EndScene();

    // Restoring puts the original texture back and drops the rotor texture; FrameTime is then
    // reset for later tests.
    RestoreRotorTextures();
    EXPECT_EQ(RotorTexture, nullptr);
    EXPECT_EQ(PoolObject(slot)->materials[0].texture, original);
    FrameTime = 0.0f;
}
