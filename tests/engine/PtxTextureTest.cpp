/*
 * Checks how LoadTexture turns PTX files into Direct3D 8 textures on the tool device. Header flags
 * choose the format, and the header supplies the level count and average colour. Chunk sizes that
 * disagree with a level are clipped or zero-padded. Broken or impossible files give null.
 * PtxFormat and NextPowerOfTwo are checked on their own. Files are written into a TempDir with
 * BuildPtxRaw or BuildPtx, and LoadTexture is given the name with a .tga suffix or none and reads
 * the matching .PTX.
 */
#include "engine/PtxTexture.h"

#include "engine/Direct3DDevice.h"
#include "tests/support/TempDir.h"
#include "tools/formats/PtxWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class PtxTextureTest : public ::testing::Test {
protected:
    // Textures need the tool device, so it is opened for each test and closed in TearDown.
    void SetUp() override { ASSERT_TRUE(OpenToolDevice()); }
    void TearDown() override { CloseToolDevice(); }

    TempDir dir{true};
};

// The alpha is 0x80, red is x x 20, green is y x 40 and blue is 9, so each pixel differs and a
// byte in the wrong place shows; at 8 x 4 the largest channel value is 140.
RgbaImage Pattern(int32_t w, int32_t h) {
    RgbaImage img(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            img.at(x, y) = 0x80000000u | (static_cast<uint32_t>(x * 20) << 16) |
                           (static_cast<uint32_t>(y * 40) << 8) | 9u;
    return img;
}

// Copies the first size bytes of a level. A failed lock gives an empty string, which then fails
// the comparison.
std::string LevelBytes(IDirect3DTexture8* texture, UINT level, size_t size) {
    D3DLOCKED_RECT locked;
    if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) return {};
    std::string bytes(static_cast<const char*>(locked.pBits), size);
    texture->UnlockRect(level);
    return bytes;
}

TEST(PtxFormat, MapsFlagsToFormats) {
    struct Case {
        uint32_t bits;
        bool compressed;
        D3DFORMAT format;
    };
    // Compressed 16 and 24 bits give DXT1 and compressed 32 gives DXT5; uncompressed they give
    // X1R5G5B5, X8R8G8B8 and A8R8G8B8. Depths of 8, 40 and 0 give UNKNOWN.
    const Case cases[] = {
        {16, true, D3DFMT_DXT1},      {24, true, D3DFMT_DXT1},      {32, true, D3DFMT_DXT5},
        {16, false, D3DFMT_X1R5G5B5}, {24, false, D3DFMT_X8R8G8B8}, {32, false, D3DFMT_A8R8G8B8},
        {8, false, D3DFMT_UNKNOWN},   {40, true, D3DFMT_UNKNOWN},   {0, false, D3DFMT_UNKNOWN}};
    for (const Case& c : cases)
        EXPECT_EQ(PtxFormat(c.bits, c.compressed), c.format) << c.bits << c.compressed;
}

TEST(NextPowerOfTwo, RoundsUpFromTwo) {
    // The result is never below 2; above 0x80000000 there is no 32-bit power of two and 0 comes
    // back.
    const uint32_t cases[][2] = {{0, 2},          {1, 2},    {2, 2},       {3, 4},
                                 {64, 64},        {65, 128}, {1000, 1024}, {0x80000000u, 0x80000000u},
                                 {0x80000001u, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST_F(PtxTextureTest, HeaderFlagsChooseTheTextureFormat) {
    struct Case {
        uint32_t flags;
        D3DFORMAT format;
        // One 4 x 4 level takes one 8-byte DXT1 block, one 16-byte DXT5 block, 64 bytes at 32 bits
        // or 32 bytes at 16 bits.
        uint32_t levelBytes; // a 4 x 4 level
    };
    // In these cases 0x2000, 0x1800 and 0x1000 pair with 32, 24 and 16 bits, and the low bit
    // selects compression. A lone 0x0800, 0x2800 together, or no depth flag at all gives no
    // texture.
    const Case cases[] = {{0x2001, D3DFMT_DXT5, 16},     {0x1801, D3DFMT_DXT1, 8},
                          {0x1001, D3DFMT_DXT1, 8},      {0x1800, D3DFMT_X8R8G8B8, 64},
                          {0x1000, D3DFMT_X1R5G5B5, 32}, {0x2000, D3DFMT_A8R8G8B8, 64}};
    for (const Case& c : cases) {
        dir.write("t.PTX", BuildPtxRaw(c.flags, 4, 4, 1, 0, {std::string(c.levelBytes, '\x11')}));
        IDirect3DTexture8* texture = LoadTexture("t.tga", nullptr);
        ASSERT_NE(texture, nullptr) << std::hex << c.flags;
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
        EXPECT_EQ(desc.Format, c.format);
        EXPECT_EQ(desc.Width, 4u);
        EXPECT_EQ(desc.Height, 4u);
        EXPECT_EQ(LevelBytes(texture, 0, c.levelBytes), std::string(c.levelBytes, '\x11'));
        texture->Release();
    }
    for (uint32_t bad : {0x0800u, 0x2801u, 0x0000u}) {
        dir.write("t.PTX", BuildPtxRaw(bad, 4, 4, 1, 0, {std::string(64, '\x11')}));
        EXPECT_EQ(LoadTexture("t.tga", nullptr), nullptr) << std::hex << bad;
    }
}

TEST_F(PtxTextureTest, LevelsAndAverageColourComeFromTheHeader) {
    const RgbaImage img = Pattern(8, 4);
    dir.write("Textures/road.PTX", BuildPtx(img, PtxPixelFormat::A8R8G8B8, 3));
    uint32_t average = 0;
    IDirect3DTexture8* texture = LoadTexture("road.tga", "Textures", 0, &average);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(average, AverageColour(img));
    // Each level must hold exactly the encoded bytes of the matching BuildMipChain image.
    const auto chain = BuildMipChain(img, 3);
    for (UINT level = 0; level < 3; ++level) {
        const std::string expected = EncodePtxLevel(chain[level], PtxPixelFormat::A8R8G8B8);
        EXPECT_EQ(LevelBytes(texture, level, expected.size()), expected) << level;
    }
    texture->Release();

    // The average colour is the header's upper three bytes as they stand.
    dir.write("avg.PTX", BuildPtxRaw(0x2000, 1, 1, 1, 0xC0FFEE, {std::string(4, '\0')}));
    ASSERT_NE(texture = LoadTexture("avg", nullptr, 0, &average), nullptr);
    EXPECT_EQ(average, 0xC0FFEEu);
    texture->Release();
}

TEST_F(PtxTextureTest, ZeroLevelCountGivesAFullChain) {
    dir.write("z.PTX", BuildPtxRaw(0x2000, 8, 4, 0, 0, {}));
    IDirect3DTexture8* texture = LoadTexture("z.tga", nullptr);
    ASSERT_NE(texture, nullptr);
    // A level count of 0 gives the full chain for 8 x 4: 8 x 4, 4 x 2, 2 x 1 and 1 x 1, four
    // levels.
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    texture->Release();
}

TEST_F(PtxTextureTest, ChunkCountsThatDisagreeWithTheLevel) {
    // 4 x 2 A8R8G8B8 (32 bytes) then 2 x 1 (8 bytes).
    std::string level0(40, '\x55'); // 8 bytes more than the level holds
    std::string level1(8, '\x66');
    dir.write("long.PTX", BuildPtxRaw(0x2000, 4, 2, 2, 0, {level0, level1}));
    IDirect3DTexture8* texture = LoadTexture("long", nullptr);
    ASSERT_NE(texture, nullptr);
    // The surplus 8 bytes are dropped from level 0, and level 1 is still read from its own chunk.
    EXPECT_EQ(LevelBytes(texture, 0, 32), std::string(32, '\x55'));
    EXPECT_EQ(LevelBytes(texture, 1, 8), level1);
    texture->Release();

    std::string shortLevel(20, '\x77'); // 12 bytes fewer than the level
    dir.write("short.PTX", BuildPtxRaw(0x2000, 4, 2, 2, 0, {shortLevel, level1}));
    ASSERT_NE(texture = LoadTexture("short", nullptr), nullptr);
    // A short chunk fills the start of the level and the remaining 12 bytes are zero.
    EXPECT_EQ(LevelBytes(texture, 0, 32), shortLevel + std::string(12, '\0'));
    EXPECT_EQ(LevelBytes(texture, 1, 8), level1);
    texture->Release();

    // A level cut off by the end of the file keeps what came and zeros for the rest.
    std::string cut = BuildPtxRaw(0x2000, 4, 2, 1, 0, {std::string(32, '\x44')});
    // Removes the last 16 bytes of the single 32-byte chunk.
    cut.resize(cut.size() - 16);
    dir.write("cut.PTX", cut);
    ASSERT_NE(texture = LoadTexture("cut", nullptr), nullptr);
    EXPECT_EQ(LevelBytes(texture, 0, 32), std::string(16, '\x44') + std::string(16, '\0'));
    texture->Release();
}

TEST_F(PtxTextureTest, BrokenFilesGiveNone) {
    EXPECT_EQ(LoadTexture("missing.tga", nullptr), nullptr);
    dir.write("empty.PTX", "");
    EXPECT_EQ(LoadTexture("empty", nullptr), nullptr);
    // 12 bytes are not a whole file header.
    dir.write("short.PTX", BuildPtxRaw(0x2000, 1, 1, 1, 0, {std::string(4, 'x')}).substr(0, 12));
    EXPECT_EQ(LoadTexture("short", nullptr), nullptr);
    // The header says two levels, the file has one chunk.
    dir.write("onechunk.PTX", BuildPtxRaw(0x2000, 2, 2, 2, 0, {std::string(16, 'a')}));
    EXPECT_EQ(LoadTexture("onechunk", nullptr), nullptr);
    // A chunk header without data, and a chunk of zero bytes.
    dir.write("nodata.PTX", BuildPtxRaw(0x2000, 2, 2, 1, 0, {""}, {16}));
    EXPECT_EQ(LoadTexture("nodata", nullptr), nullptr);
    dir.write("zero.PTX", BuildPtxRaw(0x2000, 2, 2, 1, 0, {""}));
    EXPECT_EQ(LoadTexture("zero", nullptr), nullptr);
    // Sizes the device cannot make.
    dir.write("huge.PTX", BuildPtxRaw(0x2000, 0x7FFFFFFF, 0x7FFFFFFF, 1, 0, {std::string(16, 'a')}));
    // Dimensions the device cannot create give null rather than a texture.
    EXPECT_EQ(LoadTexture("huge", nullptr), nullptr);
    dir.write("flat.PTX", BuildPtxRaw(0x2000, 0, 4, 1, 0, {std::string(16, 'a')}));
    // A width of 0 is refused as well.
    EXPECT_EQ(LoadTexture("flat", nullptr), nullptr);
}

TEST_F(PtxTextureTest, ReadsTheExtensionReplacedPath) {
    dir.write("a.b/name.PTX", BuildPtxRaw(0x2000, 1, 1, 1, 0, {std::string(4, 'x')}));
    // The dot in the folder "a.b" is not taken as the name's extension: name.PTX is read from
    // inside that folder.
    IDirect3DTexture8* texture = LoadTexture("name", "a.b");
    ASSERT_NE(texture, nullptr);
    texture->Release();
    // A null name gives null.
    EXPECT_EQ(LoadTexture(nullptr, "a.b"), nullptr);
}

} // namespace
