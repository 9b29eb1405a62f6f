/*
 * Tests InitDirect3D, ShutdownDirect3D and the per-frame and lost-device calls against the
 * headless Direct3D 8 device. Each test first shapes the headless configuration (offered depth
 * formats, adapter modes, caps, video memory, injected failures) and g_Config, then starts the
 * device and checks the globals it fills, above all g_PresentParams and the clamped values written
 * back into g_Config. The fixture resets both configurations and creates g_MainWindow before any
 * device exists, because the device presents into that window; TearDown shuts down whatever device
 * is left before destroying the window. LostDeviceTest starts a device in its own SetUp and then
 * steps HandleLostDevice through usable, lost, resettable and failing states.
 */
#include "engine/Direct3DDevice.h"

#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/DynamicBuffers.h"
#include "engine/Particles.h"
#include "engine/RenderView.h"
#include "engine/WaterBump.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Scenario.h"
#include "platform/AdapterInfo.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/support/TempDir.h"
#include "tools/formats/PtxWriter.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Unchecked downcast: it is valid only while InitDirect3D has succeeded, so that g_Device is the
// headless device; with no device it yields null.
HeadlessDevice* Headless() {
    return static_cast<HeadlessDevice*>(g_Device);
}

class Direct3DDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before anything else, so an injected failure or a changed depth-format list from an
        // earlier test cannot leak into this one.
        ResetHeadlessConfiguration();
        g_Config = EngineConfig{};
        // The device presents into the game window.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DeviceTestWindow";
        // TearDown unregisters this class name, so the next test can register it again.
        ASSERT_NE(RegisterClass(&wc), 0);
        g_MainWindow = CreateWindowEx(0, "DeviceTestWindow", "Game", WS_POPUP, 0, 0, 640, 480, nullptr,
                                      nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(g_MainWindow, nullptr);
    }
    void TearDown() override {
        // Tests that ended on a failed InitDirect3D, or that shut the device down themselves,
        // leave both pointers null and are skipped here.
        if (g_Device || g_Direct3D) ShutdownDirect3D();
        DestroyWindow(g_MainWindow);
        // The handle is cleared after DestroyWindow so no later device is made on a window that no
        // longer exists.
        g_MainWindow = nullptr;
        UnregisterClass("DeviceTestWindow", nullptr);
        ResetDefaultAdapterIdentifier();
        ResetHeadlessConfiguration(); // a test may have made the device fail
    }

    TempDir dir{true};
};

// The cases show the preferred order D24S8, D32, D24X8, D16, whatever the order of the offer;
// g_HasStencil is 1 only for D24S8, and the same format must reach AutoDepthStencilFormat.
TEST_F(Direct3DDeviceTest, DepthFormatFallbackAndStencil) {
    struct Case {
        std::vector<D3DFORMAT> offered;
        D3DFORMAT chosen;
        uint8_t stencil;
    };
    const Case cases[] = {{{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32, D3DFMT_D24S8}, D3DFMT_D24S8, 1},
                          {{D3DFMT_D16, D3DFMT_D32}, D3DFMT_D32, 0},
                          {{D3DFMT_D16, D3DFMT_D24X8}, D3DFMT_D24X8, 0},
                          {{D3DFMT_D16}, D3DFMT_D16, 0}};
    for (const Case& c : cases) {
        HeadlessConfiguration().depthFormats = c.offered;
        ASSERT_TRUE(InitDirect3D());
        EXPECT_EQ(g_DepthFormat, c.chosen);
        EXPECT_EQ(g_HasStencil, c.stencil);
        EXPECT_EQ(g_PresentParams.AutoDepthStencilFormat, c.chosen);
        ShutdownDirect3D();
    }
    // With no depth format offered, InitDirect3D fails and leaves neither the Direct3D object nor
    // the device behind.
    HeadlessConfiguration().depthFormats = {};
    EXPECT_FALSE(InitDirect3D());
    EXPECT_EQ(g_Direct3D, nullptr);
    EXPECT_EQ(g_Device, nullptr);
}

// A device that cannot be made is explained on standard error; in full screen with the modes the display
// has.
TEST_F(Direct3DDeviceTest, FailuresTellThePlayerWhy) {
    struct Case {
        const char* what;
        uint8_t windowed;
        // Each case changes the freshly reset headless configuration through this function; told
        // is the exact text expected on standard error.
        void (*setUp)(HeadlessD3D8Config&);
        const char* told;
    };
    const Case cases[] = {
        {"no Direct3D", 1, [](HeadlessD3D8Config& c) { c.failCreate = true; },
         "dravosprint: the graphics layer cannot start\n"},
        {"no depth format", 1, [](HeadlessD3D8Config& c) { c.depthFormats = {}; },
         "dravosprint: the display offers no depth buffer for a picture of format 22\n"},
        {"no window mode", 1, [](HeadlessD3D8Config& c) { c.adapters[0].desktopModeReadable = false; },
         "dravosprint: the display's current mode cannot be read, so no window can be drawn in\n"},
        {"windowed device refused", 1, [](HeadlessD3D8Config& c) { c.failCreateDevice = true; },
         "dravosprint: the graphics device cannot be created for a 640 x 480 window (error 0x88760005)\n"},
        {"no full-screen mode of that size", 0,
         [](HeadlessD3D8Config& c) {
             // 640 x 480 is offered only in R5G6B5, so colour mode 22 has no match; the expected
             // list shows each size once (1024 x 768 appears at two rates) and leaves out the
             // sizes whose format differs.
             c.adapters[0].modes = {{1024, 768, 60, D3DFMT_X8R8G8B8},
                                    {1024, 768, 75, D3DFMT_X8R8G8B8},
                                    {640, 480, 60, D3DFMT_R5G6B5},
                                    {1280, 1024, 60, D3DFMT_X8R8G8B8}};
         },
         "dravosprint: full screen 640 x 480 (colour mode 22) is not a mode of this display (its modes: "
         "1024 x 768, 1280 x 1024); FullScreen=0 with DeviceID=0x10de0f00 in Config.ini's [Resolution] plays "
         "in a window, or Xres and Yres there choose one of its modes\n"},
    };
    // The full-screen message quotes this adapter as DeviceID=0x10de0f00.
    SetDefaultAdapterIdentifier(0x10de, 0x0f00);
    for (const Case& c : cases) {
        // Every case starts from a fresh configuration, so one case's failure flag is never seen
        // by the next.
        ResetHeadlessConfiguration();
        c.setUp(HeadlessConfiguration());
        g_Config = EngineConfig{};
        g_Config.Windowed = c.windowed;
        // Window and full-screen sizes are both 640 x 480, so either path asks for the size that
        // the messages quote.
        g_Config.Xres = g_Config.WinXres = 640;
        g_Config.Yres = g_Config.WinYres = 480;
        // Capture has to begin before InitDirect3D, because the whole message must match exactly.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(InitDirect3D()) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told) << c.what;
        EXPECT_EQ(g_Device, nullptr) << c.what;
        EXPECT_EQ(g_Direct3D, nullptr) << c.what;
    }
}

// Out-of-range settings are clamped and stored back: AntiAlias 5 becomes 2 and -1 becomes 0;
// UseBackBuffers 0 becomes 1 and 9 becomes 3; UseSwapMode 7 becomes 3 and -2 becomes 0;
// UseInterval -3 becomes 0 and 4 becomes 2. Then AntiAlias 0/1/2 maps to none/2/4 samples, swap
// mode 0 to 3 to discard/flip/copy/copy-vsync, and interval 0/1/2 to default/immediate/one.
TEST_F(Direct3DDeviceTest, ConfigurationIsClampedAndStoredBack) {
    struct Case {
        int32_t antiAlias, backBuffers, swapMode, interval;
        int32_t antiAliasOut, backBuffersOut, swapModeOut, intervalOut;
        D3DMULTISAMPLE_TYPE samples;
        D3DSWAPEFFECT swap;
        UINT presentInterval;
    };
    const Case cases[] = {
        {0, 1, 0, 0, 0, 1, 0, 0, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_DEFAULT},
        {1, 2, 1, 1, 1, 2, 1, 1, D3DMULTISAMPLE_2_SAMPLES, D3DSWAPEFFECT_FLIP, D3DPRESENT_INTERVAL_IMMEDIATE},
        {2, 3, 2, 2, 2, 3, 2, 2, D3DMULTISAMPLE_4_SAMPLES, D3DSWAPEFFECT_COPY, D3DPRESENT_INTERVAL_ONE},
        {5, 0, 7, -3, 2, 1, 3, 0, D3DMULTISAMPLE_4_SAMPLES, D3DSWAPEFFECT_COPY_VSYNC,
         D3DPRESENT_INTERVAL_DEFAULT},
        {-1, 9, -2, 4, 0, 3, 0, 2, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_ONE},
    };
    for (const Case& c : cases) {
        g_Config.AntiAlias = c.antiAlias;
        g_Config.UseBackBuffers = c.backBuffers;
        g_Config.UseSwapMode = c.swapMode;
        g_Config.UseInterval = c.interval;
        ASSERT_TRUE(InitDirect3D()) << c.antiAlias << c.backBuffers << c.swapMode << c.interval;
        EXPECT_EQ(g_Config.AntiAlias, c.antiAliasOut);
        EXPECT_EQ(g_Config.UseBackBuffers, c.backBuffersOut);
        EXPECT_EQ(g_Config.UseSwapMode, c.swapModeOut);
        EXPECT_EQ(g_Config.UseInterval, c.intervalOut);
        EXPECT_EQ(g_PresentParams.MultiSampleType, c.samples);
        // The back-buffer count is the clamped UseBackBuffers value.
        EXPECT_EQ(g_PresentParams.BackBufferCount, static_cast<UINT>(c.backBuffersOut));
        EXPECT_EQ(g_PresentParams.SwapEffect, c.swap);
        EXPECT_EQ(g_PresentParams.FullScreen_PresentationInterval, c.presentInterval);
        ShutdownDirect3D();
    }
}

// A setting of -1 picks the level from the vendor: 0x1002 gives 2, 0x10DE gives 1 and 0x8086 gives
// 0. Set values such as 4 and 0 are kept unchanged.
TEST_F(Direct3DDeviceTest, AnisotropyByVendor) {
    struct Case {
        DWORD vendor;
        int32_t configured, result;
    };
    const Case cases[] = {{0x1002, -1, 2}, {0x10DE, -1, 1}, {0x8086, -1, 0}, {0x1002, 4, 4}, {0x10DE, 0, 0}};
    for (const Case& c : cases) {
        SetDefaultAdapterIdentifier(c.vendor, 0x0001);
        g_Config.AnisotropicFilter = c.configured;
        ASSERT_TRUE(InitDirect3D());
        EXPECT_EQ(g_Config.AnisotropicFilter, c.result) << std::hex << c.vendor;
        // The level bounds every sampler's anisotropy on the device (0 and 1: none).
        EXPECT_EQ(Headless()->AnisotropyLimit(), DWORD(c.result)) << std::hex << c.vendor;
        ShutdownDirect3D();
    }
}

// Full screen 1024 x 768 also sets g_ViewClamp 4 pixels inside each edge: 4, 4, 1020, 764.
TEST_F(Direct3DDeviceTest, PresentationParametersFromTheConfiguration) {
    // Full screen: the configured colour mode.
    g_Config.Xres = 1024;
    g_Config.Yres = 768;
    g_Config.ColorMode = D3DFMT_X8R8G8B8;
    g_Config.Windowed = 0;
    ASSERT_TRUE(InitDirect3D());
    EXPECT_EQ(g_PresentParams.BackBufferWidth, 1024u);
    EXPECT_EQ(g_PresentParams.BackBufferHeight, 768u);
    EXPECT_EQ(g_PresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
    EXPECT_EQ(g_PresentParams.Windowed, FALSE);
    EXPECT_EQ(g_PresentParams.EnableAutoDepthStencil, TRUE);
    EXPECT_EQ(g_PresentParams.Flags, 0u);
    EXPECT_EQ(g_PresentParams.FullScreen_RefreshRateInHz, 0u);
    EXPECT_EQ(Headless()->BehaviorFlags(), D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED);
    EXPECT_EQ(g_ViewClamp.Left, 4);
    EXPECT_EQ(g_ViewClamp.Top, 4);
    EXPECT_EQ(g_ViewClamp.Right, 1020);
    EXPECT_EQ(g_ViewClamp.Bottom, 764);
    ShutdownDirect3D();

    // Windowed: the desktop's format, whatever ColorMode says.
    g_Config.Windowed = 1;
    g_Config.Xres = 800;
    g_Config.Yres = 450;
    g_Config.ColorMode = D3DFMT_R5G6B5;
    ASSERT_TRUE(InitDirect3D());
    // The windowed back-buffer format comes from adapter 0's desktop mode.
    EXPECT_EQ(g_PresentParams.BackBufferFormat, HeadlessConfiguration().adapters[0].desktopMode.Format);
    EXPECT_EQ(g_PresentParams.Windowed, TRUE);
    EXPECT_EQ(g_PresentParams.BackBufferWidth, 800u);
    ShutdownDirect3D();

    // No desktop mode to read, no Direct3D, or no device: no start.
    HeadlessConfiguration().adapters[0].desktopModeReadable = false;
    EXPECT_FALSE(InitDirect3D());
    g_Config.Windowed = 0;
    g_Config.Yres = 600;
    EXPECT_TRUE(InitDirect3D());
    ShutdownDirect3D();
    // A refused device also releases the Direct3D object it was made from.
    HeadlessConfiguration().failCreateDevice = true;
    EXPECT_FALSE(InitDirect3D());
    EXPECT_EQ(g_Direct3D, nullptr);
    // Here the Direct3D object itself cannot be made.
    HeadlessConfiguration().failCreate = true;
    EXPECT_FALSE(InitDirect3D());
}

// ReadConfigIni applies the [Resolution] values only when DeviceID matches the identifier set
// here, 0x10de0f00. In the first case, AntiAlias 1 gives 2 samples, UseSwapMode 2 gives copy and
// UseInterval 2 gives interval one. The second case shows WinXres 640 alone giving a 640 x 480
// window. Anisotropy 1 follows the vendor rule for 0x10DE.
TEST_F(Direct3DDeviceTest, PresentationParametersFromConfigIni) {
    SetDefaultAdapterIdentifier(0x10DE, 0x0F00);
    struct Case {
        const char* ini;
        UINT width, height;
        BOOL windowed;
        UINT count;
        D3DMULTISAMPLE_TYPE samples;
        D3DSWAPEFFECT swap;
        UINT interval;
    };
    const Case cases[] = {
        {"[Resolution]\r\nDeviceID=0x10de0f00\r\nXres=1024\r\nYres=768\r\nColorMode=22\r\nAntiAlias=1\r\n"
         "UseSwapMode=2\r\nUseBackBuffers=2\r\nUseInterval=2\r\n",
         1024, 768, FALSE, 2, D3DMULTISAMPLE_2_SAMPLES, D3DSWAPEFFECT_COPY, D3DPRESENT_INTERVAL_ONE},
        {"[Resolution]\r\nDeviceID=0x10de0f00\r\nFullScreen=0\r\nWinXres=640\r\nUseInterval=0\r\n", 640, 480,
         TRUE, 1, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_DEFAULT},
        // Another adapter's settings are not read: the fallback 800 x 600 full screen, interval setting 1.
        {"[Resolution]\r\nDeviceID=0x10020000\r\nXres=1024\r\nYres=768\r\nUseInterval=2\r\n", 800, 600, FALSE,
         1, D3DMULTISAMPLE_NONE, D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_IMMEDIATE},
    };
    for (const Case& c : cases) {
        // The file is written into the test's temporary folder, where ReadConfigIni finds it.
        dir.write("Config.ini", c.ini);
        // Resetting here stops keys that one case sets from filling in for keys that the next case
        // leaves out.
        g_Config = EngineConfig{};
        ReadConfigIni();
        ASSERT_TRUE(InitDirect3D()) << c.ini;
        EXPECT_EQ(g_PresentParams.BackBufferWidth, c.width);
        EXPECT_EQ(g_PresentParams.BackBufferHeight, c.height);
        EXPECT_EQ(g_PresentParams.BackBufferFormat, D3DFMT_X8R8G8B8);
        EXPECT_EQ(g_PresentParams.Windowed, c.windowed);
        EXPECT_EQ(g_PresentParams.BackBufferCount, c.count);
        EXPECT_EQ(g_PresentParams.MultiSampleType, c.samples);
        EXPECT_EQ(g_PresentParams.SwapEffect, c.swap);
        EXPECT_EQ(g_PresentParams.FullScreen_PresentationInterval, c.interval);
        EXPECT_EQ(g_PresentParams.AutoDepthStencilFormat, D3DFMT_D24S8);
        EXPECT_EQ(g_Config.AnisotropicFilter, 1);
        ShutdownDirect3D();
    }
}

// A known total of 64 MB clears the flag and 32 MB sets it. With a total of 0, free memory decides
// (48 MB clears it, 0 sets it). Unknown memory always sets the flag.
TEST_F(Direct3DDeviceTest, VideoMemoryDecidesTheLowMemoryFlag) {
    struct Case {
        bool known;
        DWORD total, free;
        uint8_t low;
    };
    const Case cases[] = {{true, 64u << 20, 60u << 20, 0},
                          {true, 32u << 20, 30u << 20, 1},
                          {true, 0, 48u << 20, 0},
                          {true, 0, 0, 1},
                          {false, 64u << 20, 60u << 20, 1}};
    for (const Case& c : cases) {
        HeadlessConfiguration().videoMemoryKnown = c.known;
        HeadlessConfiguration().videoMemoryTotal = c.total;
        HeadlessConfiguration().videoMemoryFree = c.free;
        ASSERT_TRUE(InitDirect3D());
        EXPECT_EQ(g_LowVideoMemory, c.low) << c.total << " " << c.free;
        ShutdownDirect3D();
    }
}

// Only Font1 and carshdw exist on disk; the other textures stay null without making InitDirect3D
// fail.
TEST_F(Direct3DDeviceTest, SetUpCreatesTheDeviceResources) {
    dir.write("stdstuff/Font1.PTX", BuildPtx(RgbaImage(16, 16), PtxPixelFormat::A8R8G8B8, 1));
    dir.write("stdstuff/carshdw.PTX", BuildPtx(RgbaImage(8, 8), PtxPixelFormat::DXT1, 1));
    g_Config.Xres = 640;
    g_Config.Yres = 480;
    ASSERT_TRUE(InitDirect3D());
    EXPECT_NE(g_TexFont1, nullptr);
    EXPECT_NE(g_TexCarShadow, nullptr);
    EXPECT_EQ(g_TexFont1Big, nullptr); // missing files leave their globals null
    EXPECT_EQ(g_TexWhite, nullptr);
    EXPECT_NE(g_OverlayVB, nullptr);
    EXPECT_NE(g_WorldVB, nullptr);
    EXPECT_NE(g_WorldVertexShader, 0u);
    EXPECT_EQ(g_MipCubeSupported, 1);
    for (IDirect3DCubeTexture8* cube : {g_CubeSky, g_CubeEnv, g_CubeObject}) {
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->GetLevelCount(), 5u);
    }
    // The main view: the whole screen, current, looking from (0, 8000, -15000) towards the origin.
    EXPECT_EQ(g_CurrentView, &g_RenderViews[0]);
    EXPECT_EQ(g_RenderViews[0].Viewport.Width, 640u);
    EXPECT_EQ(g_RenderViews[0].Viewport.Height, 480u);
    EXPECT_EQ(Headless()->State().viewport.Width, 640u);
    EXPECT_FLOAT_EQ(g_RenderViews[0].Camera.Position[1], 8000.0f);
    EXPECT_NEAR(g_RenderViews[0].Camera.Frame[8],
                15000.0f / std::sqrt(8000.0f * 8000.0f + 15000.0f * 15000.0f), 1e-5);
    EXPECT_FLOAT_EQ(g_RenderViews[0].HeightFactor, 1.5f);
    // The clip rectangle's right edge is 640 - 4.
    EXPECT_EQ(g_RenderViews[0].ClipRect.Right, 636);
    float sun[3];
    SunDirection.Get(sun);
    // The sun is (-1, -0.25, 0.75) normalised by sqrt(1 + 0.0625 + 0.5625) = sqrt(1.625).
    EXPECT_NEAR(sun[0], -1.0 / std::sqrt(1.625), 1e-6);
    EXPECT_NEAR(sun[1], -0.25 / std::sqrt(1.625), 1e-6);
    EXPECT_NEAR(sun[2], 0.75 / std::sqrt(1.625), 1e-6);
    EXPECT_EQ(Headless()->State().RenderState(D3DRS_MULTISAMPLEANTIALIAS), static_cast<DWORD>(FALSE));

    // Shutdown releases every resource and clears each global it held.
    ShutdownDirect3D();
    EXPECT_EQ(g_TexFont1, nullptr);
    EXPECT_EQ(g_CubeSky, nullptr);
    EXPECT_EQ(g_OverlayVB, nullptr);
    EXPECT_EQ(g_Device, nullptr);
    EXPECT_EQ(g_Direct3D, nullptr);
}

// Without the mip-cube cap, cube textures get one level; TearDown shuts the device down.
TEST_F(Direct3DDeviceTest, CubesHaveOneLevelWithoutMipCubeSupport) {
    HeadlessConfiguration().hal.caps.TextureCaps &= ~D3DPTEXTURECAPS_MIPCUBEMAP;
    ASSERT_TRUE(InitDirect3D());
    EXPECT_EQ(g_MipCubeSupported, 0);
    ASSERT_NE(g_CubeSky, nullptr);
    EXPECT_EQ(g_CubeSky->GetLevelCount(), 1u);
}

TEST_F(Direct3DDeviceTest, SceneAndPresent) {
    ASSERT_TRUE(InitDirect3D());
    // A second BeginSceneOnce inside a scene does not open another one.
    BeginSceneOnce();
    BeginSceneOnce();
    EXPECT_TRUE(Headless()->InScene());
    EXPECT_EQ(g_InScene, 1);
    ASSERT_TRUE(LockOverlayVertices());
    // Pretends that 30 overlay vertices were written, so the reset to full capacity after the
    // present can be seen.
    g_OverlayAppend.Appended = 30;
    g_OverlayVB->Unlock();
    g_ParticlesDrawn = 12;
    EngineFrameFlag = 1;
    g_Device->SetTexture(2, g_CubeSky);
    // Ends the scene and presents, clears the per-frame counters, sets the XYZ|DIFFUSE FVF and
    // unbinds stages 0 to 3, which drops the cube bound at stage 2.
    EndFrameAndPresent();
    EXPECT_FALSE(Headless()->InScene());
    EXPECT_EQ(g_InScene, 0);
    EXPECT_EQ(Headless()->PresentCount(), 1u);
    EXPECT_EQ(EngineFrameFlag, 0);
    EXPECT_EQ(g_ParticlesDrawn, 0);
    EXPECT_EQ(OverlayVerticesLeft(), kOverlayVertexCapacity);
    const D3D8StateSnapshot state = Headless()->State();
    EXPECT_EQ(state.vertexShader, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_DIFFUSE));
    for (int stage = 0; stage < 4; ++stage)
        EXPECT_EQ(state.textures[stage], nullptr);
    // Present without a scene still shows the frame.
    EndFrameAndPresent();
    EXPECT_EQ(Headless()->PresentCount(), 2u);
}

TEST_F(Direct3DDeviceTest, WorldVertexShaderAndDiscard) {
    ASSERT_TRUE(InitDirect3D());
    EXPECT_EQ(g_Device->SetVertexShader(g_WorldVertexShader), D3D_OK);
    // Null declarations give shader handle 0; DiscardManagedResources reaches the device exactly
    // once.
    EXPECT_EQ(CreateShaderFromDecl(nullptr, nullptr), 0u);
    const UINT discards = Headless()->DiscardCount();
    EXPECT_EQ(DiscardManagedResources(), D3D_OK);
    EXPECT_EQ(Headless()->DiscardCount(), discards + 1);
}

// Writes the water-bump file before the device starts and clears g_QuitRequested, so quit checks
// see only this test's effects.
class LostDeviceTest : public Direct3DDeviceTest {
protected:
    void SetUp() override {
        Direct3DDeviceTest::SetUp();
        dir.write("stdstuff/wasserbump.PTX",
                  BuildPtx(RgbaImage(32, 32, 0xFF336699u), PtxPixelFormat::X8R8G8B8));
        g_QuitRequested = 0;
        ASSERT_TRUE(InitDirect3D());
    }
    void TearDown() override {
        ReleaseWaterBump(); // the race tear-down's part; the next device must not meet this one's texture
        Direct3DDeviceTest::TearDown();
    }
};

// While the device is lost and not yet resettable, each call returns false and nothing is
// released, reset or quit.
TEST_F(LostDeviceTest, UsableDeviceDrawsOnAndLostDeviceWaits) {
    EXPECT_TRUE(HandleLostDevice());
    IDirect3DVertexBuffer8* overlay = g_OverlayVB;
    Headless()->LoseDevice();
    EXPECT_FALSE(HandleLostDevice());
    EXPECT_FALSE(HandleLostDevice());
    EXPECT_EQ(g_OverlayVB, overlay); // nothing released while lost
    EXPECT_EQ(Headless()->ResetCount(), 0u);
    EXPECT_EQ(g_QuitRequested, 0);
}

// Step by step: the lost device returns false; once it is resettable, the next call resets it and
// still returns false. Default-pool objects are recreated (the world buffer's 100 appended
// vertices are gone). RotorTexture, a default-pool render target, is released and not recreated.
// Managed textures keep their pointers, and the following call returns true.
TEST_F(LostDeviceTest, ResetReleasesAndRecreatesTheDefaultPool) {
    CreateWaterBump();
    ASSERT_NE(g_WaterBumpTexture, nullptr);
    ASSERT_EQ(g_Device->CreateTexture(128, 128, 4, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                      &RotorTexture),
              D3D_OK);
    ASSERT_TRUE(LockWorldVertices());
    g_WorldAppend.Appended = 100;
    g_WorldVB->Unlock();
    IDirect3DTexture8* font = g_TexFont1;
    IDirect3DCubeTexture8* sky = g_CubeSky;
    const UINT discards = Headless()->DiscardCount();

    Headless()->LoseDevice();
    EXPECT_FALSE(HandleLostDevice());
    Headless()->MakeResettable();
    EXPECT_FALSE(HandleLostDevice()); // the frame of the reset is skipped
    EXPECT_EQ(Headless()->ResetCount(), 1u);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_EQ(g_ResetFailed, 0);
    // Recreated: buffers (empty), the water bump; the rotor has no material to animate and stays away.
    EXPECT_NE(g_OverlayVB, nullptr);
    EXPECT_NE(g_WorldVB, nullptr);
    EXPECT_EQ(WorldVerticesLeft(), kWorldVertexCapacity);
    EXPECT_NE(g_WaterBumpTexture, nullptr);
    EXPECT_NE(g_WaterBumpSource, nullptr);
    EXPECT_EQ(RotorTexture, nullptr);
    // Managed textures survive; the scenery preload discarded managed memory once.
    EXPECT_EQ(g_TexFont1, font);
    EXPECT_EQ(g_CubeSky, sky);
    EXPECT_EQ(Headless()->DiscardCount(), discards + 1);
    EXPECT_TRUE(HandleLostDevice());
    BeginSceneOnce();
    EndFrameAndPresent();
    EXPECT_GE(Headless()->PresentCount(), 1u);
}

// A failed reset requests quit, sets g_ResetFailed and releases the overlay buffer. The player's
// message appears only at ShutdownDirect3D, so the capture surrounds that call; the fixture does
// not reset g_ResetFailed, so the test clears it by hand.
TEST_F(LostDeviceTest, FailedResetQuitsWithAMessage) {
    Headless()->LoseDevice();
    Headless()->MakeResettable();
    Headless()->SetResetFails(true);
    EXPECT_FALSE(HandleLostDevice());
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_EQ(g_ResetFailed, 1);
    EXPECT_EQ(g_OverlayVB, nullptr);
    ::testing::internal::CaptureStderr();
    ShutdownDirect3D();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("ID3DDevice::Reset() failed !"), std::string::npos) << err;
    EXPECT_NE(err.find("Sorry"), std::string::npos) << err;
    EXPECT_EQ(g_Device, nullptr);
    g_ResetFailed = 0;
}

// A cooperative-level error other than a lost device quits without a reset and without setting the
// reset-failed flag.
TEST_F(LostDeviceTest, OtherFailuresQuitQuietly) {
    Headless()->SetCooperativeFailure(E_FAIL);
    EXPECT_FALSE(HandleLostDevice());
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_EQ(g_ResetFailed, 0);
    EXPECT_EQ(Headless()->ResetCount(), 0u);
}

} // namespace
