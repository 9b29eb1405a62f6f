#include "engine/Direct3DDevice.h"
#include "engine/MemoryLog.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "player/FramePacer.h"
#include "player/QUIMPlayer.h"
#include "race/input/Input.h"

namespace {

FrontEndObserver* g_Observer = nullptr;

// The refresh rate of the display the game shows on (0 when unknown).
uint32_t DisplayRefreshRate() {
    D3DDISPLAYMODE mode{};
    if (!g_Direct3D || FAILED(g_Direct3D->GetAdapterDisplayMode(0, &mode))) return 0;
    return mode.RefreshRate;
}

} // namespace

void SetFrontEndObserver(FrontEndObserver* observer) {
    g_Observer = observer;
}

FrontEndObserver* GetFrontEndObserver() {
    return g_Observer;
}

bool RunFrontEnd() {
    LogMemoryUsage();
    g_Player.SetDebugLinesVisible(false);
    g_Player.SetDebugDrawFlag(false);
    if (!g_Player.Load(g_CommandLine, g_AppInstance, g_MainWindow)) {
        // A failed load may have started the renderer on the device: it goes now, before the device does.
        g_Player.Unload();
        return false;
    }
    FrontEndMainLoop();
    g_Player.Unload();
    return true;
}

void FrontEndMainLoop() {
    DWORD t0 = GetTickCount();
    FramePacer pacer(DisplayRefreshRate());
    LogMemoryUsage();
    for (;;) {
        if (g_Observer && !g_Observer->OnFrame()) break;
        if (!HandleLostDevice()) {
            // Lost time never reaches the front end or the race.
            t0 = GetTickCount();
            if (g_QuitRequested) break;
            continue;
        }
        DWORD dt = GetTickCount() - t0;
        if (dt > 500) dt = 100;
        t0 = GetTickCount();
        const bool goOn = g_Player.Update(static_cast<int32_t>(dt));
        PollInput();
        PadInput::UpdateAll();
        if (HandleLostDevice()) g_Player.Render();
        if (!goOn || g_QuitRequested) break;
        PaceFrontEndFrame(pacer);
    }
    if (g_Observer) g_Observer->OnLoopEnd();
    LogMemoryUsage();
    g_Player.Unload();
    LogMemoryUsage();
}
