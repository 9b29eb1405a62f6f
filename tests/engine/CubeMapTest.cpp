#include "engine/CubeMap.h"

#include "engine/Direct3DDevice.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"
#include "tools/harness/ToolDevice.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

uint32_t TexelAlpha(uint32_t texel) {
    return texel >> 24;
}
uint32_t Red(uint32_t texel) {
    return (texel >> 16) & 0xFF;
}
uint32_t Green(uint32_t texel) {
    return (texel >> 8) & 0xFF;
}
uint32_t Blue(uint32_t texel) {
    return texel & 0xFF;
}

// Panorama whose texel at (row, column) holds blue = column, green = row, red = 100.
std::vector<uint8_t> IndexPanorama() {
    std::vector<uint8_t> image(256 * 256 * 3);
    for (int row = 0; row < 256; ++row)
        for (int col = 0; col < 256; ++col) {
            uint8_t* t = &image[(row * 256 + col) * 3];
            t[0] = static_cast<uint8_t>(col);
            t[1] = static_cast<uint8_t>(row);
            t[2] = 100;
        }
    return image;
}

TEST(CubeMapTexels, SkyByDayAndNight) {
    struct Case {
        float y, d;
        bool night;
        uint32_t alpha, r, g, b;
    };
    // Straight up with the sun overhead, the horizon facing away from the sun, straight down, and a
    // horizontal texel half way to the sun; by day and at night.
    const Case cases[] = {
        {1, 1, false, 196, 219, 223, 228}, {1, 1, true, 19, 133, 138, 143},    {0, -1, false, 0, 36, 36, 33},
        {-1, 0, false, 0, 131, 134, 132},  {0, 0.5f, false, 9, 170, 169, 167},
    };
    for (const Case& c : cases) {
        const uint32_t texel = SkyTexel(c.y, c.d, c.night);
        EXPECT_EQ(TexelAlpha(texel), c.alpha) << c.y << " " << c.d << " " << c.night;
        EXPECT_EQ(Red(texel), c.r);
        EXPECT_EQ(Green(texel), c.g);
        EXPECT_EQ(Blue(texel), c.b);
    }
    // Rounding can push |y| just past 1: no NaN reaches the integer conversion.
    const uint32_t past = SkyTexel(1.0000001f, 1.0000001f, false);
    EXPECT_EQ(TexelAlpha(past), 196u);
    EXPECT_EQ(Red(past), 219u);
}

TEST(CubeMapTexels, EnvironmentSunSpot) {
    EXPECT_EQ(EnvSunAlpha(1.0f, false), 196u);
    EXPECT_EQ(EnvSunAlpha(0.99f, false), 75u);
    EXPECT_EQ(EnvSunAlpha(1.0f, true), 19u);
    EXPECT_EQ(EnvSunAlpha(0.5f, false), 0u);
    EXPECT_EQ(EnvSunAlpha(-1.0f, false), 0u);
}

TEST(CubeMapTexels, FaceDirections) {
    struct Case {
        int face;
        float s, t, x, y, z;
    };
    const float k = 1.0f / std::sqrt(3.0f);
    const Case cases[] = {
        {D3DCUBEMAP_FACE_POSITIVE_X, 0, 0, 1, 0, 0},   {D3DCUBEMAP_FACE_NEGATIVE_X, 0, 0, -1, 0, 0},
        {D3DCUBEMAP_FACE_POSITIVE_Y, 0, 0, 0, 1, 0},   {D3DCUBEMAP_FACE_NEGATIVE_Y, 0, 0, 0, -1, 0},
        {D3DCUBEMAP_FACE_POSITIVE_Z, 0, 0, 0, 0, 1},   {D3DCUBEMAP_FACE_NEGATIVE_Z, 0, 0, 0, 0, -1},
        {D3DCUBEMAP_FACE_POSITIVE_X, 1, 1, k, -k, -k}, {D3DCUBEMAP_FACE_NEGATIVE_X, 1, 1, -k, -k, k},
        {D3DCUBEMAP_FACE_POSITIVE_Y, 1, 1, k, k, k},   {D3DCUBEMAP_FACE_NEGATIVE_Y, 1, 1, k, -k, -k},
        {D3DCUBEMAP_FACE_POSITIVE_Z, 1, 1, k, -k, k},  {D3DCUBEMAP_FACE_NEGATIVE_Z, 1, 1, -k, -k, -k}};
    for (const Case& c : cases) {
        float d[3];
        CubeFaceDirection(c.face, c.s, c.t, d);
        EXPECT_NEAR(d[0], c.x, 1e-6) << c.face;
        EXPECT_NEAR(d[1], c.y, 1e-6) << c.face;
        EXPECT_NEAR(d[2], c.z, 1e-6) << c.face;
    }
}

TEST(SampleEnvMap, PolesAndHorizon) {
    const std::vector<uint8_t> image = IndexPanorama();
    NightFlag = 0; // a night race of an earlier test leaves it set
    // Straight up: row 255 only (u = 0.25: columns 63 and 64 at fraction 192).
    uint32_t c = SampleEnvMap(0, 1, 0, image.data(), 0);
    EXPECT_EQ(Green(c), 239u); // (255 x 65536 >> 8) x 240 >> 16
    EXPECT_EQ(Blue(c), 59u);   // (63 x 64 + 64 x 192) x 240 >> 16
    EXPECT_EQ(Red(c), 93u);
    // Straight down: row 0 only.
    EXPECT_EQ(Green(SampleEnvMap(0, -1, 0, image.data(), 0)), 0u);
    // Forward: column 0, half way between rows 127 and 128.
    c = SampleEnvMap(0, 0, 1, image.data(), 0);
    EXPECT_EQ(Blue(c), 0u);
    EXPECT_EQ(Green(c), 119u);
    // Dimmed: every channel divided by 6.
    const uint32_t dim = SampleEnvMap(0, 1, 0, image.data(), 1);
    EXPECT_EQ(Green(dim), 239u / 6);
    EXPECT_EQ(Red(dim), 93u / 6);
    // Left half of the panorama for negative x: u = 1 - 0.25.
    EXPECT_EQ(Blue(SampleEnvMap(-1, 0, 0, image.data(), 0)), 179u); // column 191.25
}

TEST(SampleEnvMap, NightBrightness) {
    const std::vector<uint8_t> image = IndexPanorama();
    NightFlag = 1;
    const uint32_t c = SampleEnvMap(0, 1, 0, image.data(), 0);
    NightFlag = 0;
    EXPECT_EQ(Green(c), (65280u * 96 + 32) >> 16);
    EXPECT_EQ(Red(c), (25600u * 96 + 32) >> 16);
}

class CubeMapDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        NightFlag = 0; // a night race of an earlier test may have left it set
        ASSERT_TRUE(OpenToolDevice());
    }
    void TearDown() override {
        CloseToolDevice();
        NightFlag = 0;
    }

    // Texel (x, y) of a face level.
    static uint32_t Texel(IDirect3DCubeTexture8* cube, int face, UINT level, UINT x, UINT y) {
        D3DLOCKED_RECT locked;
        if (FAILED(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr,
                                  D3DLOCK_READONLY)))
            return 0xDEADBEEF;
        uint32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        return v;
    }

    TempDir dir{true};
};

TEST_F(CubeMapDeviceTest, CubeSizesFollowTheMipCaps) {
    for (uint8_t mip : {1, 0}) {
        g_MipCubeSupported = mip;
        IDirect3DCubeTexture8* cube = CreateCubeTexture(1);
        ASSERT_NE(cube, nullptr);
        D3DSURFACE_DESC desc{};
        cube->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, 64u);
        EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
        EXPECT_EQ(cube->GetLevelCount(), mip ? 5u : 1u);
        cube->Release();
    }
    IDirect3DCubeTexture8* big = CreateCubeTexture(0);
    ASSERT_NE(big, nullptr);
    D3DSURFACE_DESC desc{};
    big->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(big->GetLevelCount(), 1u);
    big->Release();
}

TEST_F(CubeMapDeviceTest, SkyModeGlowsTowardsTheSun) {
    g_MipCubeSupported = 1;
    IDirect3DCubeTexture8* cube = CreateCubeTexture(1);
    ASSERT_NE(cube, nullptr);
    BuildCubeMap(cube, 0, 5, 0, 2); // normalised to (0, 1, 0)
    for (UINT level = 0; level < 5; ++level) {
        const UINT mid = (64 >> level) / 2;
        EXPECT_GT(TexelAlpha(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_Y, level, mid, mid)), 120u) << level;
        EXPECT_EQ(TexelAlpha(Texel(cube, D3DCUBEMAP_FACE_NEGATIVE_Y, level, mid, mid)), 0u) << level;
    }
    // A texel of the top face near its centre: the sky formula for its direction.
    float d[3];
    const float half = 31.5f, scale = 1.0f / 32;
    CubeFaceDirection(D3DCUBEMAP_FACE_POSITIVE_Y, (40 - half) * scale, (20 - half) * scale, d);
    EXPECT_EQ(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_Y, 0, 40, 20), SkyTexel(d[1], d[1], false));
    cube->Release();
}

TEST_F(CubeMapDeviceTest, EnvironmentModesSampleThePanorama) {
    // A uniform panorama (blue 60, green 120, red 180) stored top row first after its 18-byte header.
    RgbaImage pano(256, 256, 0xFFB4783Cu);
    dir.write("StdStuff/envmap.tga", BuildTga(pano, 24, true));
    g_MipCubeSupported = 0;
    IDirect3DCubeTexture8* cube = CreateCubeTexture(1);
    ASSERT_NE(cube, nullptr);
    std::strcpy(ScenarioName, "nix");
    BuildCubeMap(cube, 0, 0, -1, 3);
    for (int face = 0; face < 6; ++face) {
        const uint32_t t = Texel(cube, face, 0, 3, 60);
        EXPECT_EQ(t & 0xFFFFFF, (168u << 16) | (112u << 8) | 56u) << face;
    }
    // Looking straight at the sun (-Z face centre): the sun spot.
    EXPECT_GT(TexelAlpha(Texel(cube, D3DCUBEMAP_FACE_NEGATIVE_Z, 0, 32, 32)), 150u);
    EXPECT_EQ(TexelAlpha(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_Z, 0, 32, 32)), 0u);

    // Mode 4 dims by 6; a scenario reads its own panorama, and a missing one is black.
    BuildCubeMap(cube, 0, 0, -1, 4);
    EXPECT_EQ(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_X, 0, 5, 5) & 0xFFFFFF, (28u << 16) | (18u << 8) | 9u);
    std::strcpy(ScenarioName, "Alpen");
    ScenarioVariant = 2;
    dir.write("scenarios/Alpen/V2/extra/envmap.tga", BuildTga(RgbaImage(256, 256, 0xFF0000FFu), 24, true));
    BuildCubeMap(cube, 0, 0, -1, 3);
    EXPECT_EQ(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_X, 0, 5, 5) & 0xFFFFFF, 239u);
    ScenarioVariant = 3;
    BuildCubeMap(cube, 0, 0, -1, 3);
    EXPECT_EQ(Texel(cube, D3DCUBEMAP_FACE_POSITIVE_X, 0, 5, 5) & 0xFFFFFF, 0u);
    std::strcpy(ScenarioName, "nix");
    cube->Release();
    BuildCubeMap(nullptr, 0, 1, 0, 2); // nothing to fill
}

} // namespace
