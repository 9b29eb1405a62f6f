// The smoke test on a real X server: ctest runs it under Xvfb (xvfb-run) with the desktop backends. The
// game window opens from a Config.ini for the OpenGL adapter, InitDirect3D brings the device up on it, ten
// frames are presented, and WM_CLOSE ends the loop. Disabled in the ordinary runs, which have no display.
#include "engine/shell/EngineConfig.h"
#include "player/MainWndProc.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"
#include "app/WinMain.h"
#include "engine/Direct3DDevice.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

TEST(GameWindowSmoke, DISABLED_OpensWindowPresentsTenFramesAndCloses) {
    std::string tool = DRAVO_TOOL_PATH;
    setenv("MESA_SHADER_CACHE_DIR", (tool.substr(0, tool.rfind('/')) + "/mesa-cache").c_str(), 0);
    ASSERT_NE(GetSdlWindowBackend(), nullptr) << "no display: run under xvfb-run with DRAVO_HEADLESS=0";
    TempDir dir(true);
    dir.write("Config.ini", "[Resolution]\r\nDeviceID=0x44520001\r\nFullScreen=0\r\nXres=640\r\nYres=480\r\n"
                            "WinXres=640\r\nAntiAlias=1\r\n");
    ReadConfigIni();
    ASSERT_EQ(g_Config.Windowed, 1) << "the OpenGL adapter's DeviceID unlocks the settings";

    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = kMainWindowClass;
    ASSERT_NE(RegisterClass(&wc), 0);
    int32_t x, y, width, height;
    MainWindowPlacement(&x, &y, &width, &height);
    g_MainWindow = CreateWindowEx(WS_EX_CLIENTEDGE, kMainWindowClass, kMainWindowTitle,
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y, width, height, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(g_MainWindow, nullptr);
    ShowWindow(g_MainWindow, SW_SHOW);
    SetForegroundWindow(g_MainWindow);
    while (PumpMessages()) {
    }

    ASSERT_TRUE(InitDirect3D());
    GlDevice* gl = AsGlDevice(g_Device);
    ASSERT_NE(gl, nullptr);
    EXPECT_TRUE(gl->Renderer().Context().HasWindow());
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_TRUE(HandleLostDevice());
        BeginSceneOnce();
        g_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF204060, 1.0f, 0);
        EndFrameAndPresent();
        while (PumpMessages()) {
        }
    }
    IDirect3DSurface8* back = nullptr;
    ASSERT_EQ(g_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<D3DCOLOR*>(locked.pBits)[0] & 0xFFFFFF, 0x204060u);
    back->UnlockRect();
    back->Release();

    EXPECT_EQ(g_QuitRequested, 0);
    PostMessage(g_MainWindow, WM_CLOSE, 0, 0);
    while (PumpMessages()) {
    }
    EXPECT_EQ(g_QuitRequested, 1);
    ShutdownDirect3D();
    DestroyWindow(g_MainWindow);
    UnregisterClass(kMainWindowClass, nullptr);
}

} // namespace
