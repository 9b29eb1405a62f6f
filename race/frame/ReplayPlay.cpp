// The replay's frame: the keys of the race's own replay, the streams applied, the scene drawn from the
// replay camera, the sounds, then the play head moving at the chosen speed and the end of playback.
#include "engine/Direct3DDevice.h"
#include "engine/Particles.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/shell/ShellGlobals.h"
#include "race/car/CarDraw.h"
#include "race/audio/Mixer.h"
#include "race/pylons/Pylons.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"

#include <cmath>

namespace {

constexpr int32_t kKeyBackspace = 0x08;
constexpr int32_t kKeyEnter = 0x0D;
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeySpace = 0x20;
constexpr int32_t kKeyOne = 0x31;
constexpr int32_t kKeyF1 = 0x70;
constexpr int32_t kKeyF2 = 0x71;

// The speeds of the keys "1" to "4".
constexpr float kKeySpeeds[4] = {-5.0f, -1.0f, 1.0f, 5.0f};

// The replay's cars, CarCount clamped to the table.
int32_t ReplayCars() {
    return CarCount < 0 ? 0 : (CarCount > kMaxCars ? kMaxCars : CarCount);
}

// Back to the start: play head, effect cursors, camera car and speed, and a cut to a scheduled camera.
void RestartPlayback(ReplayPlaybackState& p) {
    p.PlayHead = 0.0f;
    ReplayStreams[kReplaySkid].Cursor = 0;
    ReplayStreams[kReplayClouds].Cursor = 0;
    CameraCar = 0;
    p.Speed = 1.0f;
    p.ManualCamera = false;
    p.CameraMode = NextReplayCameraMode();
    MixerCutFlag = 1;
}

// One pending key of the race's own replay; true for Escape, which ends playback after this step.
bool HandleReplayKey(ReplayPlaybackState& p, int32_t key) {
    if (key >= kKeyOne && key < kKeyOne + 4) {
        p.Speed = kKeySpeeds[key - kKeyOne];
        return false;
    }
    switch (key) {
    case kKeyEscape:
        return true;
    case kKeySpace:
        Paused = Paused ? 0 : 1;
        break;
    case kKeyEnter:
        SendEventReplayButtons();
        break;
    case kKeyBackspace:
        RestartPlayback(p);
        break;
    case kKeyF1:
        p.CameraMode = p.CameraMode >= int32_t(ReplayCameraKind::HighWide) &&
                               p.CameraMode < int32_t(ReplayCameraKind::Roadside)
                           ? p.CameraMode + 1
                           : int32_t(ReplayCameraKind::HighWide);
        p.ManualCamera = true;
        break;
    case kKeyF2:
        CameraCar = CameraCar >= 0 && CameraCar + 1 < ReplayCars() ? CameraCar + 1 : 0;
        break;
    default:
        break;
    }
    return false;
}

// The replay's one view: every car, the pylons, the scenery with its skid marks, the particles.
void DrawReplayView(RenderView& view) {
    g_Device->SetViewport(&view.Viewport);
    ComputeFrustumPlanes(view);
    for (int32_t i = 0; i < ReplayCars(); ++i)
        DrawCar(Cars[i]);
    DrawPylons();
    DrawScenery(1);
    DrawParticles();
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

} // namespace

void PlayReplayStep() {
    ReplayPlaybackState& p = ReplayPlayback;
    // Fewer than two frames leave nothing to show.
    if (ReplayStreams[kReplayMain].File == INVALID_HANDLE_VALUE || p.FrameCount < 2) {
        QuitReplay();
        return;
    }
    RenderView& view = g_RenderViews[0];
    g_CurrentView = &view;
    if (!Paused) FrameWillNotRepeat(); // a replay that plays moves on every frame

    bool escape = false;
    if (!p.WholeFile && g_KeyPressed) {
        escape = HandleReplayKey(p, g_LastKeyCode);
        g_KeyPressed = 0; // handled once
    }

    FetchReplayStreams();
    AnimateRaceScene();

    if (CameraCar < 0 || CameraCar >= ReplayCars()) CameraCar = 0;
    view.CameraCar = CameraCar;
    UpdateReplayCamera();
    if (g_Device) DrawReplayView(view);
    UpdateRaceSounds();

    if (!Paused) {
        p.PlayHead += p.Speed * FrameTime;
        if (!(p.PlayHead >= 0.0f)) p.PlayHead = 0.0f;
        if (p.PlayHead >= p.Duration) {
            p.PlayHead = p.Duration;
            QuitReplay();
        }
    }
    if (escape) QuitReplay();
}
