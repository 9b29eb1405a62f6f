/*
 * Checks the headless Direct3D 8 object against its configuration: adapter identity, the mode
 * list, capabilities, device-type and format checks, video-memory queries, and the parameter
 * checks CreateDevice applies before it makes a device. Each test edits the shared configuration
 * returned by HeadlessConfiguration before calling Direct3DCreate8. The fixture resets that
 * configuration, and the default adapter identifier, around every test so that edits never leak
 * into the next one.
 */
#include "platform/AdapterInfo.h"
#include "platform/WinUser.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include <cstring>
#include <gtest/gtest.h>

namespace {

class HeadlessDirect3DTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHeadlessConfiguration(); }
    // Also resets the default adapter identifier, which lives outside the configuration and is
    // changed through SetDefaultAdapterIdentifier and SetDefaultAdapterUnavailable.
    void TearDown() override {
        ResetHeadlessConfiguration();
        ResetDefaultAdapterIdentifier();
    }
};

TEST_F(HeadlessDirect3DTest, AnswersFromItsConfiguration) {
    HeadlessD3D8Config& config = HeadlessConfiguration();
    std::strcpy(config.adapters[0].identifier.Description, "Test adapter");
    SetDefaultAdapterIdentifier(0x1002, 0x4E48);
    // Two modes are listed, so the valid mode indices are 0 and 1: EnumAdapterModes(0, 1) must
    // report the 640 x 399 entry, and index 2 must fail.
    config.adapters[0].modes = {{640, 480, 60, D3DFMT_R5G6B5}, {640, 399, 60, D3DFMT_R5G6B5}};
    // With the reference rasterizer marked unavailable, GetDeviceCaps for D3DDEVTYPE_REF below
    // answers D3DERR_NOTAVAILABLE.
    config.ref.available = false;
    // 32u << 20 is 32 MiB, 33554432 bytes, which D3D8QueryLocalVideoMemory must return as the
    // total.
    config.videoMemoryTotal = 32u << 20;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    SetDefaultAdapterIdentifier(0x10DE, 0x0322); // later changes reach only later objects

    EXPECT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER8 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_EQ(id.VendorId, 0x1002u);
    EXPECT_EQ(id.DeviceId, 0x4E48u);
    EXPECT_STREQ(id.Description, "Test adapter");
    // One adapter is reported, so index 1 is out of range.
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->GetAdapterModeCount(0), 2u);
    D3DDISPLAYMODE mode;
    ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &mode), D3D_OK);
    EXPECT_EQ(mode.Height, 399u);
    EXPECT_EQ(d3d->EnumAdapterModes(0, 2, &mode), D3DERR_INVALIDCALL);

    D3DCAPS8 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_TRUE(caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP);
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_REF, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3D_OK);
    // Windowed R5G6B5 is accepted while a full-screen A8R8G8B8 pairing is refused; the mode list
    // configured above holds only R5G6B5 modes.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8, FALSE),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5),
              D3D_OK);
    // D16 is a depth format, so asking for it as a texture is refused, while the compressed DXT5
    // texture format is accepted.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_D16),
              D3DERR_NOTAVAILABLE);

    DWORD total = 0, free = 0;
    ASSERT_EQ(D3D8QueryLocalVideoMemory(&total, &free), S_OK);
    EXPECT_EQ(total, 32u << 20);
    // The query reads the configuration when it is called, so clearing videoMemoryKnown after the
    // Direct3D object exists still makes it fail.
    config.videoMemoryKnown = false;
    EXPECT_TRUE(FAILED(D3D8QueryLocalVideoMemory(&total, &free)));
    EXPECT_EQ(d3d->Release(), 0u);

    // Without a default adapter identifier the primary adapter's cannot be read either.
    SetDefaultAdapterUnavailable();
    // A fresh object is needed because the identifier is taken when Direct3DCreate8 runs, as the
    // first half of the test showed.
    d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    EXPECT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->Release(), 0u);
}

TEST_F(HeadlessDirect3DTest, CreateDeviceChecksParametersAndBehaviour) {
    // Leaving only hardware transform and lighting in the HAL caps is what makes the
    // D3DCREATE_PUREDEVICE request below fail.
    HeadlessConfiguration().hal.caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT; // no pure device
    HeadlessConfiguration().adapters[0].desktopModeReadable = false;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // A version number other than D3D_SDK_VERSION yields no object at all.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    D3DDISPLAYMODE desktop;
    // With desktopModeReadable cleared, the current desktop mode cannot be read.
    EXPECT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3DERR_NOTAVAILABLE);

    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 800;
    p.BackBufferHeight = 600;
    p.BackBufferFormat = D3DFMT_R5G6B5;
    p.SwapEffect = D3DSWAPEFFECT_FLIP;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "D3DTestWindow";
    ASSERT_NE(RegisterClass(&wc), 0);
    HWND window = CreateWindowEx(0, "D3DTestWindow", "Game", WS_POPUP, 0, 0, 320, 200, nullptr, nullptr,
                                 GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    IDirect3DDevice8* device = nullptr;
    // Full screen needs the game window.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window,
                                D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE, &p, &device),
              D3DERR_INVALIDCALL);
    // Flags of 0 name no vertex-processing kind and are refused.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, 0, &p, &device), D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS unlisted = p;
    unlisted.BackBufferWidth = 801; // full screen needs a listed mode
    EXPECT_EQ(
        d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &unlisted, &device),
        D3DERR_INVALIDCALL);
    // None of the refused calls writes a device through the out pointer.
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device),
              D3D_OK);
    EXPECT_EQ(p.BackBufferCount, 1u); // 0 means one back buffer, written back
    D3DCAPS8 caps;
    device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(device->Release(), 0u);

    // Windowed with no size: the window's client area.
    D3DPRESENT_PARAMETERS windowed{};
    windowed.Windowed = TRUE;
    windowed.BackBufferFormat = D3DFMT_X8R8G8B8;
    windowed.SwapEffect = D3DSWAPEFFECT_DISCARD;
    windowed.hDeviceWindow = window;
    // REF is available here because SetUp reset the configuration; the window comes from
    // hDeviceWindow, since the focus window is null.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &windowed,
                                &device),
              D3D_OK);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(windowed.BackBufferWidth, UINT(client.right));
    EXPECT_EQ(windowed.BackBufferHeight, UINT(client.bottom));
    EXPECT_EQ(device->Release(), 0u);
    DestroyWindow(window);
    UnregisterClass("D3DTestWindow", nullptr);
    windowed.BackBufferWidth = windowed.BackBufferHeight = 0;
    // With zero width and height the size must come from hDeviceWindow's client area, and that
    // window has been destroyed.
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &windowed,
                                &device),
              D3DERR_INVALIDCALL); // the window is gone
    EXPECT_EQ(d3d->Release(), 0u);
}

} // namespace
