/*
 * A gtest fixture that builds an OpenGL Direct3D object and a windowed device in SetUp. It leaves
 * colour and depth cleared and a scene begun, so tests can draw at once. MakeDevice replaces the
 * device, releasing any earlier one, with another size, format or windowing. Quad, SolidTexture
 * and Pixel all work on the current `device`. TearDown releases the device first, then the
 * Direct3D object and then the window. NearColour compares colours one channel at a time.
 */
#pragma once
// A small OpenGL device on Mesa's surfaceless EGL platform (no display needed) drawing into a 64 x 64
// back buffer, with helpers to draw screen quads and read pixels back.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/WinUser.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

// The layout matches kScreenFvf: 16 bytes of position with rhw, a 4-byte colour at 16 and u, v at
// 20, 28 bytes in all.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

inline LRESULT CALLBACK GlFixtureProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}

class GlFixture : public ::testing::Test {
protected:
    static constexpr UINT kSize = 64;

    void SetUp() override {
        // Mesa keeps its shader cache beside the build, not in the home folder.
        std::string tool = DRAVO_TOOL_PATH;
        // The cache goes in the directory part of DRAVO_TOOL_PATH, everything before its last '/'.
        std::string cache = tool.substr(0, tool.rfind('/')) + "/mesa-cache";
        // An overwrite flag of 0 keeps any cache directory already set in the environment.
        setenv("MESA_SHADER_CACHE_DIR", cache.c_str(), 0);
        WNDCLASS wc{};
        wc.lpfnWndProc = GlFixtureProc;
        wc.lpszClassName = "GlFixture";
        RegisterClass(&wc);
        window = CreateWindowEx(0, "GlFixture", "GL", WS_POPUP, 0, 0, kSize, kSize, nullptr, nullptr, nullptr,
                                nullptr);
        ASSERT_NE(window, nullptr);
        d3d = OpenGlDirect3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        ASSERT_EQ(MakeDevice(TRUE, kSize, kSize, D3DFMT_X8R8G8B8), D3D_OK) << "no OpenGL context through EGL";
    }
    void TearDown() override {
        if (device) device->Release();
        if (d3d) d3d->Release();
        if (window) DestroyWindow(window);
        // The class is unregistered, so the next test's SetUp can register it again.
        UnregisterClass("GlFixture", nullptr);
    }
    HRESULT MakeDevice(BOOL windowed, UINT width, UINT height, D3DFORMAT format) {
        if (device) device->Release();
        device = nullptr;
        // Params are rebuilt from zero each time, so nothing from an earlier device carries over;
        // they stay in `params` for later Reset calls.
        params = D3DPRESENT_PARAMETERS{};
        params.BackBufferWidth = width;
        params.BackBufferHeight = height;
        params.BackBufferFormat = format;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.hDeviceWindow = window;
        params.Windowed = windowed;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        HRESULT hr = d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &params, &device);
        if (SUCCEEDED(hr)) {
            // With lighting off and no culling, quads show their vertex colour whatever their
            // winding.
            device->SetRenderState(D3DRS_LIGHTING, FALSE);
            device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
            device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
            // The scene is left open; a test that presents must call EndScene itself.
            device->BeginScene();
        }
        return hr;
    }
    // The back buffer's pixel as 0xAARRGGBB.
    D3DCOLOR Pixel(UINT x, UINT y) {
        IDirect3DSurface8* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DLOCKED_RECT locked{};
        D3DCOLOR c = 0;
        if (back && back->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
            // Reads four bytes per pixel, so it fits the 32-bit back buffers; if the lock fails,
            // it returns 0.
            std::memcpy(&c, static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch + x * 4, 4);
            back->UnlockRect();
        }
        if (back) back->Release();
        return c;
    }
    // A screen rectangle with one colour and texture coordinates from (u0, v0) to (u1, v1).
    void Quad(float x0, float y0, float x1, float y1, D3DCOLOR colour, float z = 0.5f, float u0 = 0,
              float v0 = 0, float u1 = 1, float v1 = 1) {
        // The corners go top-left, top-right, bottom-right, bottom-left, which a fan turns into
        // two triangles covering the rectangle; rhw 1 keeps the coordinates as given.
        ScreenVertex v[4] = {{x0, y0, z, 1, colour, u0, v0},
                             {x1, y0, z, 1, colour, u1, v0},
                             {x1, y1, z, 1, colour, u1, v1},
                             {x0, y1, z, 1, colour, u0, v1}};
        device->SetVertexShader(kScreenFvf);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, v, sizeof(ScreenVertex)), D3D_OK);
    }
    // A texture of one level in A8R8G8B8 filled with one colour.
    IDirect3DTexture8* SolidTexture(D3DCOLOR colour, UINT size = 4) {
        IDirect3DTexture8* t = nullptr;
        // One level in the managed pool, filled through a lock that uses the returned pitch for
        // each row.
        EXPECT_EQ(device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t), D3D_OK);
        D3DLOCKED_RECT locked{};
        t->LockRect(0, &locked, nullptr, 0);
        for (UINT y = 0; y < size; ++y)
            for (UINT x = 0; x < size; ++x)
                std::memcpy(static_cast<BYTE*>(locked.pBits) + size_t(y) * locked.Pitch + x * 4, &colour, 4);
        t->UnlockRect(0);
        return t;
    }

    HWND window = nullptr;
    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    D3DPRESENT_PARAMETERS params{};
};

// Channels within a small tolerance (8-bit rounding and the driver's arithmetic).
inline ::testing::AssertionResult NearColour(D3DCOLOR actual, D3DCOLOR expected, int tolerance = 3,
                                             bool withAlpha = false) {
    // Shifts 0, 8 and 16 cover blue, green and red; 24 (alpha) is checked only when withAlpha is
    // set, so 0xFF123456 matches 0x123456 by default.
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
        int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "got 0x" << actual << ", expected 0x" << expected;
    }
    return ::testing::AssertionSuccess();
}
