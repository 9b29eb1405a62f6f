/*
 * Tests the menu car viewer on a headless 64x64 scenery device. ViewerCommand matches InitViewer,
 * ExitViewer and LoadCar in any case for an image element: InitViewer takes a free slot of
 * kViewerSlotCount and gives a ViewerRecord with a render target, depth buffer and camera, and
 * forces a clear day. LoadCar copies the car request from the player's data set cells, and
 * RenderViewer clears each target within the frame's scene. Resources are counted through the
 * headless device, and after a lost device HandleLostDevice must make every target again at its
 * size.
 */
#include "engine/scenery/MenuCarViewer.h"

#include "engine/Direct3DDevice.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"
#include "tools/harness/SceneryRender.h"
#include "tests/engine/scenery/ViewerTestImage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class MenuCarViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test needs the headless device, whose counters and records the checks read.
        ASSERT_TRUE(OpenSceneryDevice(64, 64, false));
        headless = AsHeadlessDevice(g_Device);
        ASSERT_NE(headless, nullptr);
    }
    void TearDown() override {
        // Images, and with them their viewers, are dropped before the device is closed.
        images.clear();
        CloseSceneryDevice();
        g_QuitRequested = 0;
    }
    // Each image stays owned by images, so the references tests hold stay valid until TearDown.
    ViewerTestImage& Image(float width, float height) {
        images.push_back(std::make_unique<ViewerTestImage>(width, height));
        return *images.back();
    }
    // A null surface gives an all-zero description, so size checks on a missing surface fail
    // instead of crashing.
    static D3DSURFACE_DESC Desc(IDirect3DSurface8* surface) {
        D3DSURFACE_DESC desc{};
        if (surface) surface->GetDesc(&desc);
        return desc;
    }

    TempDir dir{true};
    HeadlessDevice* headless = nullptr;
    std::vector<std::unique_ptr<ViewerTestImage>> images;
};

TEST_F(MenuCarViewerTest, InitViewerMakesTargetsCameraAndClearDay) {
    // Every weather global is set away from the clear day so the checks below show InitViewer
    // resets them.
    WeatherMode = 2;
    NightFlag = 1;
    RainActive = 1;
    SunVisible = 0;
    FogColourOverride = 1;
    ScenarioVariant3 = 1;
    FogDensity = 0.5f;
    const size_t devicePool = headless->DefaultPoolResourceCount();
    // 100.6 wide becomes 100 whole pixels, doubled to 200, texture 256; -60 high becomes 120,
    // texture 128.
    ViewerTestImage& image = Image(100.6f, -60.0f);
    ASSERT_TRUE(ViewerCommand(&image, "initviewer"));
    ViewerRecord* viewer = image.GetCarViewer();
    ASSERT_NE(viewer, nullptr);
    // The record points at itself through m_Record, and the first free slot, 0, holds it.
    EXPECT_EQ(viewer->m_Record, viewer);
    EXPECT_EQ(ViewerSlots[0], viewer);
    // Twice the element's size in whole pixels, made positive; the texture rounds up to powers of two.
    EXPECT_EQ(viewer->m_UsedWidth, 200);
    EXPECT_EQ(viewer->m_UsedHeight, 120);
    EXPECT_EQ(viewer->m_TextureWidth, 256);
    EXPECT_EQ(viewer->m_TextureHeight, 128);
    D3DSURFACE_DESC target{}, depth = Desc(viewer->m_DepthSurface);
    ASSERT_NE(viewer->m_RenderTarget, nullptr);
    viewer->m_RenderTarget->GetLevelDesc(0, &target);
    EXPECT_EQ(target.Usage, DWORD(D3DUSAGE_RENDERTARGET));
    EXPECT_EQ(target.Format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(target.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(Desc(viewer->m_RenderSurface).Width, 256u);
    EXPECT_EQ(depth.Format, D3DFMT_D16);
    EXPECT_EQ(depth.Width, 256u);
    EXPECT_EQ(depth.Height, 128u);
    EXPECT_EQ(viewer->m_ClearWholeTarget.load(), 1);
    EXPECT_EQ(headless->DiscardCount(), 1u);
    EXPECT_EQ(headless->DefaultPoolResourceCount(), devicePool + 2); // the target and its depth buffer

    const RenderView& camera = viewer->m_Camera;
    EXPECT_EQ(camera.FocalFactor, 1.4f);
    EXPECT_EQ(camera.BaseWidthFactor, 2.0f);
    EXPECT_EQ(camera.ViewW, 200.0f);
    EXPECT_EQ(camera.ViewH, 120.0f);
    EXPECT_EQ(camera.Viewport.Width, 200u);
    EXPECT_EQ(camera.Viewport.Height, 120u);
    // The camera sits at y 10 and z -30; the third column of Frame is its forward axis (0, -10,
    // 30)/sqrt(1000), aimed at the origin.
    EXPECT_EQ(camera.Camera.Position[1], 10.0f);
    EXPECT_EQ(camera.Camera.Position[2], -30.0f);
    const float n = std::sqrt(1000.0f);
    EXPECT_NEAR(camera.Camera.Frame[2], 0.0f, 1e-6);
    EXPECT_NEAR(camera.Camera.Frame[5], -10.0f / n, 1e-6);
    EXPECT_NEAR(camera.Camera.Frame[8], 30.0f / n, 1e-6);

    // The clear day.
    EXPECT_EQ(WeatherMode, 0);
    EXPECT_EQ(NightFlag, 0);
    EXPECT_EQ(RainActive, 0);
    EXPECT_EQ(SunVisible, 1);
    EXPECT_EQ(FogColourOverride, 0);
    EXPECT_EQ(ScenarioVariant3, 0);
    // The clear day also fixes the fog density and a unit sun direction.
    EXPECT_EQ(FogDensity, 0.00014f);
    float sun[3];
    SunDirection.Get(sun);
    EXPECT_NEAR(sun[0], -0.7844645f, 1e-6);
    EXPECT_NEAR(sun[1], 0.5883484f, 1e-6);
    EXPECT_NEAR(sun[2], -0.1961161f, 1e-6);

    // "InitViewer" again replaces the viewer; "ExitViewer" frees it and its default-pool resources.
    ASSERT_TRUE(ViewerCommand(&image, "InitViewer"));
    EXPECT_NE(image.GetCarViewer(), nullptr);
    EXPECT_EQ(ViewerSlots[1], nullptr);
    ASSERT_TRUE(ViewerCommand(&image, "EXITVIEWER"));
    EXPECT_EQ(image.GetCarViewer(), nullptr);
    EXPECT_EQ(ViewerSlots[0], nullptr);
    // ExitViewer brings the default-pool count back to its value before the first InitViewer.
    EXPECT_EQ(headless->DefaultPoolResourceCount(), devicePool);
}

TEST_F(MenuCarViewerTest, NinthViewerIsRefusedUntilASlotIsFree) {
    for (int i = 0; i < kViewerSlotCount; ++i) {
        ViewerTestImage& image = Image(32, 32);
        ViewerCommand(&image, "InitViewer");
        ASSERT_NE(image.GetCarViewer(), nullptr) << i;
        EXPECT_EQ(ViewerSlots[i], image.GetCarViewer());
    }
    ViewerTestImage& ninth = Image(32, 32);
    ViewerCommand(&ninth, "InitViewer");
    EXPECT_EQ(ninth.GetCarViewer(), nullptr);
    // LoadCar on an image without a viewer must create no device resource.
    const size_t resources = headless->LiveResourceCount();
    ViewerCommand(&ninth, "LoadCar"); // without a viewer: nothing
    EXPECT_EQ(ninth.GetCarViewer(), nullptr);
    EXPECT_EQ(headless->LiveResourceCount(), resources);

    // Exiting the fourth viewer frees slot 3, and the waiting image's InitViewer fills exactly
    // that slot.
    ViewerCommand(images[3].get(), "ExitViewer");
    EXPECT_EQ(ViewerSlots[3], nullptr);
    ViewerCommand(&ninth, "InitViewer");
    EXPECT_EQ(ViewerSlots[3], ninth.GetCarViewer());
    EXPECT_NE(ninth.GetCarViewer(), nullptr);
}

TEST_F(MenuCarViewerTest, ElementSizesAndNoDevice) {
    struct Case {
        bool device;
        float width;
        int32_t usedWidth; // -1: no viewer
    };
    // No device, or a side past the device's largest texture (2048), gives no render target and so no
    // viewer; what is not a number counts as 0.
    for (const Case& c :
         {Case{false, 32, -1}, Case{true, 1000, 2000}, Case{true, 1e30f, -1}, Case{true, NAN, 0}}) {
        IDirect3DDevice8* device = g_Device;
        // g_Device is nulled only around InitViewer and restored before ExitViewer and the next
        // case.
        if (!c.device) g_Device = nullptr;
        ViewerTestImage& image = Image(c.width, 32);
        ViewerCommand(&image, "InitViewer");
        g_Device = device;
        if (c.usedWidth < 0) {
            EXPECT_EQ(image.GetCarViewer(), nullptr);
            EXPECT_EQ(ViewerSlots[0], nullptr);
        } else {
            ASSERT_NE(image.GetCarViewer(), nullptr);
            EXPECT_EQ(image.GetCarViewer()->m_UsedWidth, c.usedWidth);
        }
        // Every case ends with ExitViewer so slot 0 is free for the next one, which the failing
        // cases check.
        ViewerCommand(&image, "ExitViewer");
    }
}

TEST_F(MenuCarViewerTest, CommandTextsAndNullArguments) {
    ViewerTestImage& image = Image(16, 16);
    EXPECT_FALSE(ViewerCommand(nullptr, "InitViewer"));
    EXPECT_FALSE(ViewerCommand(&image, nullptr));
    // Only the whole command text matches; a longer text is refused and makes no viewer.
    EXPECT_FALSE(ViewerCommand(&image, "InitViewers"));
    EXPECT_EQ(image.GetCarViewer(), nullptr);
    RenderViewer(nullptr);
    RenderViewer(&image);
    UnloadViewer(nullptr);
    UnloadViewer(&image);
    // ExitViewer without a viewer still reports success.
    EXPECT_TRUE(ViewerCommand(&image, "ExitViewer")); // nothing to unload
}

// Car type 5 -> row 7 of the model table.
void SetCarCells(int32_t variantFlag, const char* variantName, bool variantCell) {
    SetCell(1, 1, 11, 5);
    SetCell(1, 1, 12, variantFlag);
    SetCell(1, 1, 13, 3);
    SetCell(11, 1, 4, 2);
    SetCellText(11, 2, 4, "dv-ab 12");
    // Table 23 sends type 5 to row 7, where table 30 holds the model name and, when variantCell is
    // set, the variant name.
    SetCell(23, 2, 5, 7);
    SetCellText(30, 2, 7, "Kombi");
    if (variantCell) SetCellText(30, 3, 7, variantName);
}

TEST_F(MenuCarViewerTest, LoadCarReadsTheRequestFromTheCells) {
    struct Case {
        int32_t flag;
        const char* variantName;
        bool variantCell;
        const char* name;
        int32_t flagAfter;
    };
    // Flag 1 takes the variant name only when it is non-empty and not the >>LEER<< marker;
    // otherwise the base name is kept and the flag drops to 0. Colour cell 3 becomes ColorIndex 2,
    // and the plate is upper-cased.
    const Case cases[] = {{0, "KombiCabrio", true, "Kombi", 0},
                          {1, "KombiCabrio", true, "KombiCabrio", 1},
                          {1, "", true, "Kombi", 0},
                          {1, ">>LEER<<", true, "Kombi", 0},
                          {1, nullptr, false, "Kombi", 0}};
    for (const Case& c : cases) {
        g_Player.GetDataSet().Reset();
        SetCarCells(c.flag, c.variantName, c.variantCell);
        ViewerTestImage& image = Image(16, 16);
        ViewerCommand(&image, "InitViewer");
        ASSERT_NE(image.GetCarViewer(), nullptr);
        ViewerCommand(&image, "LoadCar");
        // LoadCar only fills m_Pending; the load itself happens during later renders.
        const ViewerCarRequest& r = image.GetCarViewer()->m_Pending;
        EXPECT_STREQ(r.Name, c.name);
        EXPECT_EQ(r.VariantFlag, c.flagAfter);
        EXPECT_EQ(r.CarTypeNumber, 5);
        EXPECT_EQ(r.ColorIndex, 2);
        EXPECT_EQ(r.DriverIndex, 0);
        EXPECT_EQ(r.PlateStyle, 2);
        EXPECT_STREQ(r.PlateText, "DV-AB 12");
        ViewerCommand(&image, "ExitViewer");
    }

    // Texts longer than the request's fields are cut to 31 characters; a missing model name asks for no car.
    g_Player.GetDataSet().Reset();
    SetCarCells(1, "", true);
    const std::string longName(40, 'n'), longPlate(40, 'p');
    SetCellText(30, 2, 7, longName);
    SetCellText(11, 2, 4, longPlate);
    ViewerTestImage& image = Image(16, 16);
    ViewerCommand(&image, "InitViewer");
    ViewerCommand(&image, "LoadCar");
    // The 40-character name keeps its first 31; the plate is cut the same way and upper-cased from
    // 'p' to 'P'.
    EXPECT_EQ(std::string(image.GetCarViewer()->m_Pending.Name), longName.substr(0, 31));
    EXPECT_EQ(std::string(image.GetCarViewer()->m_Pending.PlateText), std::string(31, 'P'));
    // Type 6 points at row 9, which holds no name, so the request names no car while the plate
    // stays.
    SetCell(1, 1, 11, 6);
    SetCell(23, 2, 6, 9);
    ViewerCommand(&image, "LoadCar");
    EXPECT_STREQ(image.GetCarViewer()->m_Pending.Name, "");
    EXPECT_STREQ(image.GetCarViewer()->m_Pending.PlateText, std::string(31, 'P').c_str());
}

TEST_F(MenuCarViewerTest, DeviceResetRecreatesEveryTargetAtItsSizeAndClearsItWhole) {
    ViewerTestImage& a = Image(100, 50);
    ViewerTestImage& b = Image(20, 300);
    ViewerCommand(&a, "InitViewer");
    ViewerCommand(&b, "InitViewer");
    ASSERT_NE(a.GetCarViewer(), nullptr);
    ASSERT_NE(b.GetCarViewer(), nullptr);
    RenderView* view = g_CurrentView;
    IDirect3DSurface8* back = nullptr;
    // The device's own target is noted to check it is put back after the viewers render;
    // GetRenderTarget's reference is released at once.
    g_Device->GetRenderTarget(&back);
    back->Release();

    auto frame = [&] {
        headless->BeginScene();
        RenderViewer(&a);
        RenderViewer(&b);
        headless->EndScene();
        // Clears are read before Present, which ends the frame.
        const std::vector<D3D8ClearRecord> clears = headless->FrameClears();
        headless->Present(nullptr, nullptr, nullptr, nullptr);
        return clears;
    };
    // Each clear covers the whole texture, not only the used part, with colour 0 and depth 1, and
    // then m_ClearWholeTarget is 0.
    auto expectWholeClears = [&](const std::vector<D3D8ClearRecord>& clears) {
        ASSERT_EQ(clears.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            const ViewerRecord& v = *(i == 0 ? a : b).GetCarViewer();
            EXPECT_EQ(clears[i].renderTarget, v.m_RenderSurface);
            EXPECT_EQ(clears[i].flags, DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
            EXPECT_EQ(clears[i].color, 0u);
            EXPECT_EQ(clears[i].z, 1.0f);
            EXPECT_EQ(clears[i].viewport.Width, DWORD(v.m_TextureWidth));
            EXPECT_EQ(clears[i].viewport.Height, DWORD(v.m_TextureHeight));
            EXPECT_EQ(v.m_ClearWholeTarget.load(), 0);
        }
    };
    expectWholeClears(frame());
    // Without a car nothing more is drawn; the device's target, viewport and the current view are back.
    EXPECT_TRUE(frame().empty());
    IDirect3DSurface8* target = nullptr;
    g_Device->GetRenderTarget(&target);
    EXPECT_EQ(target, back);
    target->Release();
    EXPECT_EQ(g_CurrentView, view);

    // While the device cannot reset, HandleLostDevice fails; once resettable, one call resets but
    // still returns false, and the next succeeds with every target made again.
    headless->LoseDevice();
    EXPECT_FALSE(HandleLostDevice());
    headless->MakeResettable();
    EXPECT_FALSE(HandleLostDevice());
    EXPECT_EQ(headless->ResetCount(), 1u);
    EXPECT_EQ(g_QuitRequested, 0);
    ASSERT_TRUE(HandleLostDevice());
    for (ViewerTestImage* image : {&a, &b}) {
        const ViewerRecord& v = *image->GetCarViewer();
        ASSERT_NE(v.m_RenderTarget, nullptr);
        EXPECT_EQ(Desc(v.m_RenderSurface).Width, UINT(v.m_TextureWidth));
        EXPECT_EQ(Desc(v.m_RenderSurface).Height, UINT(v.m_TextureHeight));
        EXPECT_EQ(Desc(v.m_DepthSurface).Width, UINT(v.m_TextureWidth));
        // Remade targets are marked for a whole clear, which the next frame performs.
        EXPECT_EQ(v.m_ClearWholeTarget.load(), 1);
    }
    expectWholeClears(frame());
}

} // namespace
