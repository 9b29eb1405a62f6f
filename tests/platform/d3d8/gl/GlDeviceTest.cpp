// The OpenGL device around its renderer: the lost device of a minimised full-screen window, debug text,
// the adapter it reports, and the device on an SDL window (SDL's offscreen driver).
#include "platform/AdapterInfo.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "tests/platform/d3d8/gl/GlFixture.h"

namespace {

using GlDeviceTest = GlFixture;

TEST_F(GlDeviceTest, MinimisedFullScreenWindowLosesTheDeviceUntilReset) {
    // The fixture's windowed device is replaced by a full-screen one, because only a full-screen
    // device is lost when its window is minimised.
    ASSERT_EQ(MakeDevice(FALSE, 640, 480, D3DFMT_X8R8G8B8), D3D_OK);
    GlDevice* gl = AsGlDevice(device);
    ASSERT_NE(gl, nullptr);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    gl->SetWindowMinimised(true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    // While the window is minimised, Present and Reset both report the lost device, and neither
    // brings it back.
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);
    gl->SetWindowMinimised(false);
    // Restoring the window is not enough: the device stays unusable until a successful Reset.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    // The device draws again into its new back buffer.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    // The quad covers x 600 to 640 and y 400 to 480, so (639, 479) lies inside it and (599, 479)
    // lies one pixel to its left.
    Quad(600, 400, 640, 480, 0xFF00FF00);
    EXPECT_TRUE(NearColour(Pixel(639, 479), 0x00FF00, 0));
    EXPECT_TRUE(NearColour(Pixel(599, 479), 0x000000, 0));
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

// The fixture's device is windowed, and minimising its window does not lose it.
TEST_F(GlDeviceTest, WindowedDeviceIsNotLostWhenMinimised) {
    AsGlDevice(device)->SetWindowMinimised(true);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
}

TEST_F(GlDeviceTest, DebugTextIsDrawnInsideItsRectangle) {
    ID3DXFont* font = nullptr;
    static const int gdiFont = 0;
    ASSERT_EQ(D3DXCreateFont(device, &gdiFont, &font), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    RECT rect{4, 4, 60, 40};
    // DrawText returns the drawn height, 32 here for the two lines.
    EXPECT_EQ(font->DrawText("Hallo\nW\xE4lt", -1, &rect, 0, 0xFFFFFF00), 32);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    int lit = 0, outside = 0;
    for (UINT y = 0; y < kSize; ++y)
        for (UINT x = 0; x < kSize; ++x) {
            // Alpha is masked off, so only the colour channels decide whether a pixel was touched.
            D3DCOLOR c = *reinterpret_cast<const D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) +
                                                            y * locked.Pitch + x * 4) &
                         0xFFFFFF;
            // The background was cleared to black, so only drawn text pixels are counted.
            if (c == 0) continue;
            bool inside = x >= 4 && x < 60 && y >= 4 && y < 40;
            (inside ? lit : outside)++;
            // The text colour 0xFFFFFF00 has a blue channel of 0, and so must every lit pixel.
            EXPECT_EQ(c & 0xFF, 0u) << "text colour is yellow";
        }
    back->UnlockRect();
    back->Release();
    EXPECT_GT(lit, 40);
    EXPECT_EQ(outside, 0);
    font->Release();
}

TEST_F(GlDeviceTest, ReportsVideoMemoryAndTheFrameItDrew) {
    DWORD total = 0, free = 0;
    ASSERT_EQ(OpenGlQueryLocalVideoMemory(&total, &free), S_OK);
    // 0x2000000 is 32 MiB, a lower bound for both total and free memory.
    EXPECT_GT(total, 0x2000000u);
    EXPECT_GT(free, 0x2000000u);
    Quad(0, 0, 64, 64, 0xFF123456);
    // The fixture's MakeDevice left a scene begun, which EndScene closes before Present.
    device->EndScene();
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    GlRenderer::Stats stats = AsGlDevice(device)->Renderer().LastFrameStats();
    EXPECT_EQ(stats.draws, 1u);
    // A triangle fan of four vertices is two triangles, drawn in one draw call.
    EXPECT_EQ(stats.triangles, 2u);
    EXPECT_TRUE(NearColour(Pixel(3, 3), 0x123456, 0)); // the back buffer keeps the frame after Present
}

TEST_F(GlDeviceTest, SixteenBitBackBufferReadsBackInItsFormat) {
    // A 16-bit R5G6B5 device replaces the fixture's 32-bit one, so a locked row is read as
    // uint16_t.
    ASSERT_EQ(MakeDevice(TRUE, kSize, kSize, D3DFMT_R5G6B5), D3D_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
    D3DRECT corner{0, 0, 8, 8};
    // The rectangle covers x and y from 0 up to but not including 8, so row0[8] and row9[0] keep
    // the red clear.
    device->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* row0 = static_cast<const uint16_t*>(locked.pBits);
    const auto* row9 =
        reinterpret_cast<const uint16_t*>(static_cast<const BYTE*>(locked.pBits) + 9 * locked.Pitch);
    // In R5G6B5, pure blue is 0x001F and pure red is 0xF800.
    EXPECT_EQ(row0[0], 0x001F);
    EXPECT_EQ(row0[8], 0xF800);
    EXPECT_EQ(row9[0], 0xF800);
    back->UnlockRect();
    back->Release();
}

// With the SDL window backend the OpenGL backend serves by default, reports its own adapter, and presents
// into the SDL window.
TEST(GlSdlDeviceTest, DesktopBackendsDrawIntoTheSdlWindow) {
    // Clears any backend chosen by earlier tests, so the default is picked again once the SDL
    // window backend is installed.
    ResetD3D8BackendForTests();
    auto sdl = SdlWindowBackend::Create();
    ASSERT_NE(sdl, nullptr);
    SetWindowBackend(std::move(sdl));
    EXPECT_EQ(GetD3D8Backend().create, OpenGlD3D8Backend().create);
    uint32_t vendor = 0, device = 0;
    // The variable is cleared before the query, so the result does not depend on the environment
    // the tests run in.
    unsetenv("DRAVO_ADAPTER_ID");
    ASSERT_TRUE(GetDefaultAdapterIdentifier(&vendor, &device));
    EXPECT_EQ(vendor, kOpenGlAdapterVendor);
    EXPECT_EQ(device, kOpenGlAdapterDevice);

    WNDCLASS wc{};
    wc.lpfnWndProc = GlFixtureProc;
    wc.lpszClassName = "GlSdl";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND window =
        CreateWindowEx(0, "GlSdl", "GL", WS_POPUP, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(window, SW_SHOW);
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    D3DADAPTER_IDENTIFIER8 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_EQ(id.VendorId, kOpenGlAdapterVendor);
    // The display's own mode is the desktop mode and one of the full-screen modes.
    D3DDISPLAYMODE desktop{};
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    EXPECT_EQ(int(desktop.Width), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(int(desktop.Height), GetSystemMetrics(SM_CYSCREEN));
    bool listed = false;
    for (UINT i = 0; i < d3d->GetAdapterModeCount(0); ++i) {
        D3DDISPLAYMODE m{};
        d3d->EnumAdapterModes(0, i, &m);
        // The desktop mode must also appear in the mode list as X8R8G8B8.
        listed |= m.Width == desktop.Width && m.Height == desktop.Height && m.Format == D3DFMT_X8R8G8B8;
    }
    EXPECT_TRUE(listed);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 64;
    p.BackBufferHeight = 64;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    // Multisampling is requested here, so reading the back buffer below also covers how the
    // samples are resolved.
    p.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
    IDirect3DDevice8* dev = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &dev),
              D3D_OK);
    ASSERT_NE(AsGlDevice(dev), nullptr);
    EXPECT_TRUE(AsGlDevice(dev)->Renderer().Context().HasWindow());
    for (int frame = 0; frame < 3; ++frame) {
        dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
        EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Index 10 is a pixel in the first row; it must hold the clear colour exactly after the
    // samples are resolved.
    EXPECT_TRUE(NearColour(static_cast<D3DCOLOR*>(locked.pBits)[10], 0x336699, 0)); // resolved from 4 samples
    back->UnlockRect();
    back->Release();
    dev->Release();
    d3d->Release();
    DestroyWindow(window);
    UnregisterClass("GlSdl", nullptr);
    // Removes the SDL backend and the backend selection, so later tests start from the default
    // state again.
    SetWindowBackend(nullptr);
    ResetD3D8BackendForTests();
}

} // namespace
