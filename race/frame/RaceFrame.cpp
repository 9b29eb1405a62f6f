#include "race/frame/RaceFrame.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/scenery/ScenePreload.h"
#include "platform/Time.h"
#include "race/FrontEnd.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"
#include "race/replay/ReplayRecord.h"
#include "race/input/Rumble.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>

namespace {

// A race or replay loading thread still runs. A menu car viewer's load also holds Loading, but it has no
// loading thread here and never holds up a race.
bool LoaderRunning() {
    return LoaderThread.joinable() && !LoadDone && !LoadFailed && Loading.load(std::memory_order_acquire);
}

// Joins the finished loading thread without holding the front end's cells from anyone.
void JoinLoaderThread() {
    DataSetLock::Released wait(FrontEndDataSet().GetLock());
    CloseLoaderThread();
}

// The device state the front end's drawing expects after the engine's frame.
void RestoreFrontEndState(const D3DMATRIX (&saved)[3]) {
    RenderView& main = g_RenderViews[0];
    g_CurrentView = &main;
    g_Device->SetViewport(&main.Viewport);
    g_Device->SetTransform(D3DTS_WORLD, &saved[0]);
    g_Device->SetTransform(D3DTS_VIEW, &saved[1]);
    g_Device->SetTransform(D3DTS_PROJECTION, &saved[2]);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFF);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    g_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    g_Device->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    g_Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetPixelShader(0);
}

// The mean of the last two frame intervals, capped; short in the first two frames after a load.
void UpdateFrameTime() {
    const uint32_t now = timeGetTime();
    const uint32_t interval = now - LastTick;
    FrameTime = std::min((float(LastInterval) + float(interval)) * 0.0005f, kMaxFrameTime);
    LastInterval = interval;
    if (FramesSinceLoad < 2) {
        ++FramesSinceLoad;
        FrameTime = std::min(FrameTime, kFirstFramesTime);
        LastInterval = std::min(LastInterval, kFirstFramesInterval);
    }
    LastTick = now;
}

} // namespace

int32_t PhysicsSubSteps(float frameTime) {
    if (!(frameTime > 0.0f)) return 1;
    return int32_t(std::min(frameTime, kMaxFrameTime) * 30.0f) + 1;
}

void RunEngineFrame() {
    // The race reads and writes the front end's cells as the scripts do.
    DataSetLock::Guard hold(FrontEndDataSet().GetLock());
    UpdateRumble();

    if (LoaderRunning()) return;
    if (LoadFailed && LoaderThread.joinable()) {
        JoinLoaderThread();
        PortCheckDelay = kPortCheckDelay;
        if (EngineState == 1)
            UnloadReplay();
        else
            EndRace();
        LoadFailed = 0;
        // The front end leaves its loading screen.
        SendEventLoadFailed();
        return;
    }
    if (!LoadDone) return;
    if (LoaderThread.joinable()) {
        // The first frame after the load: hand it over.
        JoinLoaderThread();
        PreloadSceneResources();
        RestartSoundOutput();
        FramesSinceLoad = 0;
        PortCheckDelay = kPortCheckDelay;
        SendEventLoadReady();
    }

    g_CurrentView = &g_RenderViews[0];
    D3DMATRIX saved[3]{};
    if (g_Device) {
        g_Device->GetTransform(D3DTS_WORLD, &saved[0]);
        g_Device->GetTransform(D3DTS_VIEW, &saved[1]);
        g_Device->GetTransform(D3DTS_PROJECTION, &saved[2]);
        g_Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
        g_Device->SetRenderState(D3DRS_AMBIENT, 0);
    }
    UpdateFrameTime();
    FrameTriangleCount = 0;
    if (EngineState == 0)
        RaceFrame();
    else
        PlayReplayStep();
    if (g_Device) RestoreFrontEndState(saved);
}
