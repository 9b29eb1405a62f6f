/*
 * Tests the viewer's texture cache: records shared by name, flags and colour key with a reference
 * count, loads that fail without touching the cache, and InitDeviceSide rebuilding each record
 * from its file. The fixture initialises the viewer in SetUp, and the image files are written into
 * the temporary directory the fixture holds.
 */
#include "tests/player/ViewerFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/TgaFile.h"

namespace {

class D3DViewerTextureCacheTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        ASSERT_EQ(viewer.Init(), 1u);
    }
    TempDir dir{true};
};

TEST_F(D3DViewerTextureCacheTest, RecordsAreSharedPerNameFlagsAndKey) {
    WriteTgaFile("a.tga", RgbaImage(4, 4), 24);
    WriteTgaFile("a.tga1", RgbaImage(4, 4), 24);
    // The same name, flags and key return the same record with its count raised to 2.
    TextureRecord* first = viewer.GetTexture("a.tga", 1, 0xFF000000u);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(viewer.GetTexture("a.tga", 1, 0xFF000000u), first);
    EXPECT_EQ(first->m_RefCount, 2u);
    EXPECT_EQ(viewer.TextureRecordCount(), 1u);
    struct Case {
        const char* name;
        uint32_t flags, key;
    } others[] = {{"a.tga", 3, 0xFF000000u},
                  {"a.tga", 1, 0xFF102030u},
                  // Name and flags that would print alike: "a.tga1" + "1" and "a.tga" + "11".
                  {"a.tga1", 1, 0},
                  {"a.tga", 0x11, 0}};
    // Changing any one of flags, key or name, including the pairs whose name and flags read the
    // same run together, makes a separate record with a count of 1.
    for (const Case& c : others) {
        TextureRecord* other = viewer.GetTexture(c.name, c.flags, c.key);
        ASSERT_NE(other, nullptr) << c.name << " " << c.flags;
        EXPECT_NE(other, first);
        EXPECT_EQ(other->m_RefCount, 1u);
    }
    EXPECT_EQ(viewer.TextureRecordCount(), 5u);
    // The first release only lowers the count; the second removes the record.
    viewer.ReleaseTexture(first);
    EXPECT_EQ(viewer.TextureRecordCount(), 5u);
    EXPECT_EQ(first->m_RefCount, 1u);
    viewer.ReleaseTexture(first);
    EXPECT_EQ(viewer.TextureRecordCount(), 4u);
    // A record the cache never made, and null, are ignored.
    TextureRecord stranger;
    viewer.ReleaseTexture(&stranger);
    viewer.ReleaseTexture(nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 4u);
}

TEST_F(D3DViewerTextureCacheTest, FailedLoadsLeaveTheCacheAlone) {
    WriteTgaFile("a.tga", RgbaImage(4, 4), 24);
    // An 18-byte header with image type 10 at byte 2, which the loader refuses.
    dir.write("rle.tga", std::string("\0\0\x0A", 3) + std::string(15, '\0'));
    EXPECT_EQ(viewer.GetTexture("missing.tga", 1, 0xFF000000u), nullptr);
    EXPECT_EQ(viewer.GetTexture("rle.tga", 1, 0xFF000000u), nullptr);
    // Negative flags name a resource, which has no source.
    EXPECT_EQ(viewer.GetTexture("a.tga", 0x80000001u, 0xFF000000u), nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 0u);
}

class D3DViewerNoTexturesTest : public ViewerFixture {
protected:
    void Configure(HeadlessD3D8Config& config, D3DPRESENT_PARAMETERS&) override {
        config.textureFormats = {D3DFMT_A8R8G8B8};
    }
};

// The device can make A8R8G8B8 textures only.
TEST_F(D3DViewerNoTexturesTest, ATileTheDeviceCannotMakeFailsTheLoad) {
    TempDir dir(true);
    ASSERT_EQ(viewer.Init(), 1u);
    // 32-bit pixels go into A8R8G8B8; 16-bit pixels want R5G6B5, which the device cannot make.
    WriteTgaFile("alpha.tga", RgbaImage(300, 2), 32);
    WriteTgaFile("plain.tga", RgbaImage(300, 2), 16);
    EXPECT_NE(viewer.GetTexture("alpha.tga", 1, 0xFF000000u), nullptr);
    EXPECT_EQ(viewer.GetTexture("plain.tga", 1, 0xFF000000u), nullptr);
    EXPECT_EQ(viewer.TextureRecordCount(), 1u);
    // Two resources stay after the success and the failure, as many as the two tiles a
    // 300-pixel-wide image makes in the rebuild test below.
    EXPECT_EQ(Headless()->LiveResourceCount(), 2u);
}

// The record is taken twice, so its count is 2, before the file is replaced by a 300 x 2 image.
TEST_F(D3DViewerTextureCacheTest, DeviceSideRebuildReloadsAndShutdownEmpties) {
    WriteTgaFile("a.tga", RgbaImage(4, 4, 0xFF112233u), 24);
    TextureRecord* record = viewer.GetTexture("a.tga", 1, 0xFF000000u);
    ASSERT_NE(record, nullptr);
    viewer.GetTexture("a.tga", 1, 0xFF000000u);
    WriteTgaFile("a.tga", RgbaImage(300, 2, 0xFF445566u), 24);
    // The rebuild reads the file as it is now: a width of 300 and two tiles, with the count
    // unchanged.
    ASSERT_EQ(viewer.InitDeviceSide(), S_OK);
    EXPECT_EQ(record->m_ImageWidth, 300u);
    EXPECT_EQ(record->m_Tiles.size(), 2u);
    EXPECT_EQ(record->m_RefCount, 2u);

    // A rebuild whose image has gone fails; the record stays without textures.
    std::filesystem::remove("a.tga");
    // The record stays in the cache but holds no tiles, and every device resource is gone.
    EXPECT_EQ(viewer.InitDeviceSide(), E_FAIL);
    EXPECT_EQ(viewer.TextureRecordCount(), 1u);
    EXPECT_TRUE(record->m_Tiles.empty());
    EXPECT_EQ(Headless()->LiveResourceCount(), 0u);

    WriteTgaFile("a.tga", RgbaImage(4, 4), 24);
    ASSERT_EQ(viewer.InitDeviceSide(), S_OK);
    EXPECT_GT(Headless()->LiveResourceCount(), 0u);
    // Shutdown empties the cache and frees the textures; a later load gets nothing because the
    // device side is gone.
    viewer.Shutdown();
    EXPECT_EQ(viewer.TextureRecordCount(), 0u);
    EXPECT_EQ(Headless()->LiveResourceCount(), 0u);
    EXPECT_EQ(viewer.GetTexture("a.tga", 1, 0xFF000000u), nullptr);
}

} // namespace
