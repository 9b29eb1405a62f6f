/*
 * Checks that D3DXSaveSurfaceToFile writes the back buffer, whole or as a sub-rectangle, as a
 * 24-bit bottom-up BMP, and refuses a depth surface. A second test uses SetFileWriteFault to make
 * saves fail at chosen steps. It checks that a failed save leaves no new file and no trace of a
 * temporary, and keeps an older file of the same name intact.
 */
#include "platform/FileSystem.h"
#include "platform/d3d8/D3DX8.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"
#include "tests/support/TempDir.h"
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads four bytes at offset `at` in host byte order, which matches BMP's little-endian fields on
// the platforms these tests run on.
uint32_t Read32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

using D3DX8SaveSurfaceTest = HeadlessFixture;

TEST_F(D3DX8SaveSurfaceTest, BackBufferAsBottomUpBitmap) {
    TempDir dir(true);
    // A viewport one row high limits the clear to the top row, so the rest of the buffer stays
    // black, as the check on the first stored row expects.
    D3DVIEWPORT8 top{0, 0, 640, 1, 0, 1};
    device->SetViewport(&top);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), D3D_OK);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    ASSERT_EQ(D3DXSaveSurfaceToFile("shot0000.bmp", D3DXIFF_BMP, back, nullptr, nullptr), D3D_OK);
    RECT part{0, 0, 3, 2};
    ASSERT_EQ(D3DXSaveSurfaceToFile("part.bmp", D3DXIFF_BMP, back, nullptr, &part), D3D_OK);
    back->Release();

    std::string bmp = dir.read("shot0000.bmp");
    // A 54-byte header plus 640 × 3 bytes for each of 480 rows; 1920 is a multiple of 4, so these
    // rows need no padding.
    ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Read32(bmp, 2), bmp.size());
    EXPECT_EQ(Read32(bmp, 10), 54u);
    EXPECT_EQ(Read32(bmp, 18), 640u);
    EXPECT_EQ(Read32(bmp, 22), 480u);
    // The BMP header holds the file size at 2, the pixel offset at 10, the width at 18, the height
    // at 22 and the bit count in the low half of the word at 28.
    EXPECT_EQ(Read32(bmp, 28) & 0xFFFF, 24u);
    // The cleared top row is the file's last row.
    size_t lastRow = 54 + size_t(479) * 640 * 3;
    // BMP stores blue, green, red, so 0xFF102030 is written as 30 20 10.
    EXPECT_EQ(bmp.substr(lastRow, 3), std::string("\x30\x20\x10", 3));
    EXPECT_EQ(bmp.substr(54, 3), std::string("\0\0\0", 3));

    std::string small = dir.read("part.bmp");
    // Three pixels take 9 bytes, padded to 12, and there are two rows.
    ASSERT_EQ(small.size(), 54u + 2 * 12); // rows padded to 4 bytes
    // The file is bottom-up, so the second stored row, at 54 + 12, is the cleared top row.
    EXPECT_EQ(small.substr(54 + 12, 3), std::string("\x30\x20\x10", 3));

    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(device->GetDepthStencilSurface(&depth), D3D_OK);
    EXPECT_EQ(D3DXSaveSurfaceToFile("depth.bmp", D3DXIFF_BMP, depth, nullptr, nullptr), D3DERR_INVALIDCALL);
    depth->Release();
}

// A picture that cannot be written whole leaves nothing of itself, and an older file of its name stays;
// what a killed save left goes at the next save of that name.
TEST_F(D3DX8SaveSurfaceTest, FailedSaveLeavesNoPartialPicture) {
    TempDir dir(true);
    dir.write("old.bmp", "old picture");
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    auto save = [&](const char* name) {
        return D3DXSaveSurfaceToFile(name, D3DXIFF_BMP, back, nullptr, nullptr);
    };
    for (FileWriteFault fault :
         {FileWriteFault::kWrite, FileWriteFault::kClose, FileWriteFault::kKillBeforeRename}) {
        SCOPED_TRACE(static_cast<int>(fault));
        // The fault is set again before each save, so both the new name and the existing name meet
        // it.
        SetFileWriteFault(fault);
        EXPECT_EQ(save("shot0000.bmp"), E_FAIL);
        EXPECT_FALSE(std::filesystem::exists("shot0000.bmp"));
        SetFileWriteFault(fault);
        EXPECT_EQ(save("old.bmp"), E_FAIL);
        EXPECT_EQ(dir.read("old.bmp"), "old picture");
    }
    SetFileWriteFault(FileWriteFault::kNone);
    EXPECT_EQ(save("shot0000.bmp"), D3D_OK);
    EXPECT_EQ(save("old.bmp"), D3D_OK);
    back->Release();
    // Listing the directory shows that no temporary or partial file was left beside the two
    // finished pictures.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"old.bmp", "shot0000.bmp"}));
    EXPECT_EQ(dir.read("old.bmp").substr(0, 2), "BM");
}

} // namespace
