// The demo's standard files read by the game's own readers: the lettering and plate fonts, the plates, the
// tacho textures and the water's ripples.
#include "engine/Direct3DDevice.h"
#include "engine/PtxTexture.h"
#include "race/car/CarLettering.h"
#include "race/state/Options.h"
#include "race/hud/Hud.h"
#include "race/RaceServices.h"
#include "race/hud/TachoTextures.h"
#include "tests/support/TempDir.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Fixture shared by the tests below: one build of the demo's "stdstuff" folder per suite, and each
// test runs with the current directory moved into that build's "game" folder.
class DemoReaders : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir(false);
        // Only the standard files are built, into dir/game, once for all tests of the suite.
        ASSERT_EQ(RunTool("demo build '" + dir->file("game") + "' --only stdstuff > /dev/null"), 0);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override {
        // The previous directory is saved so TearDown can return to it; the readers open their
        // files by relative paths such as "stdstuff\\wasserbump.tga".
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir->path() / "game");
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    static TempDir* dir;
    std::filesystem::path previous;
};
TempDir* DemoReaders::dir = nullptr;

// Index of a lettering glyph: "0".."9", "A".."Z", "[".
int32_t LetteringIndex(char c) {
    // Digits map to 0..9 and capitals to 10..35; any other character, '[' included, maps to 36.
    // For example 'D' gives 10 + 3 = 13.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return 10 + (c - 'A');
    return 36;
}

TEST_F(DemoReaders, LetteringFontFitsTheLabel) {
    LetteringFont font;
    ASSERT_TRUE(LoadLetteringFont(&font));
    int32_t end = 0;
    // Each glyph must be wider than one pixel and start at or after the previous glyph's right
    // edge, so glyphs never overlap in the font strip.
    for (int32_t g = 0; g < kLetteringGlyphCount; ++g) {
        EXPECT_GT(font.Glyphs[g].Width, 1) << g;
        EXPECT_GE(font.Glyphs[g].Start, end) << g;
        end = font.Glyphs[g].Start + font.Glyphs[g].Width;
    }
    EXPECT_LE(end, kLetteringFontWidth);
    // "DEMO [" on the smaller placeholder (64 wide): the whole text fits, no glyph cut.
    int32_t total = 5;
    // The sum starts at 5 and adds the widths of D, E, M, O and '['; the space of "DEMO [" is not
    // looked up.
    for (char c : std::string("DEMO["))
        total += font.Glyphs[LetteringIndex(c)].Width;
    EXPECT_LE(total, 64);
    for (int32_t width : {64, 128}) {
        std::vector<uint32_t> pixels;
        // Each label is checked for at least one pixel whose top byte, the alpha, is nonzero.
        ASSERT_TRUE(BuildLabelImage(width, 16, "DEMO [", font.Pixels.data(), font.Glyphs, &pixels));
        int32_t inked = 0;
        for (uint32_t p : pixels)
            inked += (p >> 24) != 0 ? 1 : 0;
        EXPECT_GT(inked, 0) << width;
    }
}

TEST_F(DemoReaders, PlateFontFillsEveryStyle) {
    PlateFont font;
    ASSERT_TRUE(LoadPlateFont(&font));
    for (int32_t g = 0; g < kPlateGlyphCount; ++g)
        EXPECT_GT(font.Glyphs[g].Width, 1) << g;
    int32_t expected = 8; // the blank
    for (char c : std::string("DS100"))
        expected += font.Glyphs[c - '!'].Width;
    for (int32_t style = 0; style < kPlateStyleCount; ++style) {
        std::vector<uint32_t> background;
        ASSERT_TRUE(LoadPlateBackground(style, &background)) << style;
        std::vector<uint8_t> strip;
        int32_t width = 0;
        ASSERT_TRUE(BuildPlateStrip("DS 100", font.Pixels.data(), font.Glyphs, style, &strip, &width));
        // The strip's width must equal the blank's 8 plus the five glyph widths; a smaller width
        // would mean a glyph was cut.
        EXPECT_EQ(width, expected) << "no glyph cut, style " << style;
        std::vector<uint32_t> plate = background;
        ApplyPlateStrip(strip, width, style, &plate);
        // The text darkens the box and nothing outside it.
        const PlateTextBox& box = PlateTextBoxes[style];
        int32_t inside = 0, outside = 0;
        for (int32_t y = 0; y < kPlateHeight; ++y)
            for (int32_t x = 0; x < kPlateWidth; ++x) {
                const size_t i = size_t(y) * kPlateWidth + size_t(x);
                // Only pixels the strip changed are counted; each one lands inside the style's
                // text box (32 rows tall here) or outside it.
                if (plate[i] == background[i]) continue;
                const bool in = x >= box.Left && x < box.Left + box.Width && y >= box.Top && y < box.Top + 32;
                (in ? inside : outside) += 1;
            }
        EXPECT_GT(inside, 50) << style;
        EXPECT_EQ(outside, 0) << style;
    }
}

TEST_F(DemoReaders, TachoDialsAndPanelsLoad) {
    ASSERT_TRUE(OpenToolDevice());
    // The player's car, its record and the race setup are reset so LoadTachoTextures reads a known
    // car.
    PlayerCar = 0;
    Cars[0] = CarRecord{};
    RaceSetup = RaceSetupRecord{};
    for (uint8_t mph : {0, 1}) {
        MphOption = mph;
        // Dial numbers 1..8 are tried for km/h and 1..6 for mph.
        for (int16_t n = 1; n <= (mph ? 6 : 8); ++n) {
            (mph ? Cars[0].TypeData.TachoDialMph : Cars[0].TypeData.TachoDialKmh) = n;
            LoadTachoTextures();
            EXPECT_EQ(TachoDialNumber, n) << int(mph);
            ASSERT_NE(TachoDialTexture, nullptr) << n << " " << int(mph);
            D3DSURFACE_DESC desc{};
            ASSERT_EQ(TachoDialTexture->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, 128u);
            EXPECT_EQ(desc.Height, 128u);
            ASSERT_NE(TachoPanelTexture, nullptr) << int(mph);
            ASSERT_EQ(TachoPanelTexture->GetLevelDesc(0, &desc), D3D_OK);
            EXPECT_EQ(desc.Width, 128u);
            EXPECT_EQ(desc.Height, 64u);
        }
    }
    // Textures and globals are released and reset so later tests start from the defaults.
    ReleaseTachoTextures();
    MphOption = 0;
    Cars[0] = CarRecord{};
    CloseToolDevice();
}

// The water's combiner shades the water by the ripple picture's alpha, so the ripples lie in the alpha.
TEST_F(DemoReaders, WaterRipplesLieInTheAlpha) {
    ASSERT_TRUE(OpenToolDevice());
    IDirect3DTexture8* bump = LoadTexture("stdstuff\\wasserbump.tga", nullptr);
    ASSERT_NE(bump, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(bump->GetLevelDesc(0, &desc), D3D_OK);
    D3DLOCKED_RECT locked{};
    // The texture is locked read-only; it is unlocked and released before the range is checked.
    ASSERT_EQ(bump->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t low = 255, high = 0;
    for (UINT y = 0; y < desc.Height; ++y)
        for (UINT x = 0; x < desc.Width; ++x) {
            const uint32_t alpha =
                static_cast<const uint32_t*>(locked.pBits)[y * UINT(locked.Pitch) / 4 + x] >> 24;
            low = std::min(low, alpha);
            high = std::max(high, alpha);
        }
    bump->UnlockRect(0);
    bump->Release();
    // An alpha spread above 100 shows that the ripples vary in the alpha channel.
    EXPECT_GT(high - low, 100u);
    CloseToolDevice();
}

} // namespace
