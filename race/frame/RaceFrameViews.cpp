// The race frame: the cycling camera, input or pause menu, the simulation, then one to four views (with
// the rear mirror of a single view), the sound and the lost-port test.
#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/Overlay.h"
#include "engine/Particles.h"
#include "engine/Random.h"
#include "engine/Vec3.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryFrame.h"
#include "race/car/CarDraw.h"
#include "race/frame/CameraChoice.h"
#include "race/hud/Cockpit.h"
#include "race/state/Options.h"
#include "race/hud/Hud.h"
#include "race/pylons/Pylons.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/state/RaceFrameParts.h"
#include "race/input/PortWords.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/frame/RaceViews.h"
#include "race/replay/ReplayRecord.h"

#include <algorithm>
#include <cmath>

using namespace race_frame;

namespace {

constexpr uint32_t kFreeQuarterColour = 0x303030;

bool WayPointRaceMode() {
    return CurrentRaceMode() == RaceModeKind::WayPoint;
}

// The view's camera car, limited to the race's cars.
int32_t ViewCar(const RenderView& view) {
    const int32_t cars = RaceCars();
    return view.CameraCar >= 0 && view.CameraCar < cars ? view.CameraCar : 0;
}

// While the pause menu idles, the camera moves to another car every 5 to 14 seconds.
void CycleCamera() {
    const int32_t cars = RaceCars();
    if (!CameraCycling || cars <= 1 || FreeCamera) return;
    CycleTimer -= FrameTime;
    if (!(CycleTimer < 0.0f)) return;
    RenderView& main = g_RenderViews[0];
    const int32_t current = main.CameraCar;
    int32_t next = current;
    // A few dozen draws always find another car; the bound keeps a stuck sequence from hanging the frame.
    for (int32_t draw = 0; draw < 64 && next == current; ++draw)
        next = (GetRandom() >> 4) % cars;
    if (next == current) next = (current + 1) % cars;
    main.CameraCar = CameraCar = next;
    ListenerJumped();
    CycleTimer = float(GetRandom() % 10 + 5);
}

// A single view draws the rear mirror as its second pass.
bool MirrorPass(const CarRecord& cameraCar) {
    return MirrorOption && !WayPointRaceMode() && !Paused && cameraCar.CockpitObject >= 0;
}

// The cockpit of an unfinished camera car in the cockpit view.
bool CockpitDrawn(const RenderView& view, const CarRecord& car) {
    if (view.Mirror || CameraCycling || FreeCamera || Finished(car) || car.CockpitObject < 0) return false;
    return ViewCameraMode(view.CameraCar, car) == CameraModeKind::Cockpit;
}

// The quarter no car uses on a three-view screen: grey, or the dummy picture.
void DrawFreeQuarter() {
    RenderView& view = g_RenderViews[4];
    g_Device->SetViewport(&view.Viewport);
    D3DSURFACE_DESC desc{};
    if (MultiDummyTexture && SUCCEEDED(MultiDummyTexture->GetLevelDesc(0, &desc))) {
        SetOverlayCommonState();
        DrawSprite(view.ViewX, view.ViewY, view.ViewW, view.ViewH, 0.0f, 0.0f, float(desc.Width),
                   float(desc.Height), 0, 0xFFFFFFFF, MultiDummyTexture);
    } else {
        g_Device->Clear(0, nullptr, D3DCLEAR_TARGET, kFreeQuarterColour, 1.0f, 0);
    }
}

void DrawPass(int32_t pass, bool split) {
    RenderView& view = g_RenderViews[split ? pass + 1 : pass];
    if (!split && pass == 1) view.CameraCar = g_RenderViews[0].CameraCar;
    g_CurrentView = &view;
    g_Device->SetViewport(&view.Viewport);
    CameraCar = ViewCar(view);
    if (!FreeCamera) UpdateCamera(view);
    ComputeFrustumPlanes(view);

    const int32_t cars = RaceCars();
    for (int32_t i = 0; i < cars; ++i) {
        CarRecord& car = Cars[i];
        ComputeDriverLean(car);
        if (ViewShowsCar(view, i, car))
            DrawCar(car);
        else
            car.DrawnFlag = -1;
    }
    DrawPylons();
    DrawScenery(pass == 0 ? 1 : 0);
    CarRecord& cameraCar = Cars[CameraCar];
    if (CockpitDrawn(view, cameraCar)) DrawCockpit(cameraCar);
    DrawParticles();
    DrawWayPointArrow(view, cameraCar);
    if (!view.Mirror) DrawHud();
}

// The lost-port test: the last human car whose port has no working device raises the event.
void CheckLostPorts() {
    int32_t lostWord = -1;
    const int32_t cars = RaceCars();
    for (int32_t i = 0; i < cars; ++i) {
        const int32_t word = PortWord(i);
        if (word >= 0 && !g_PlayerControls[word].connected) lostWord = word;
    }
    if (lostWord < 0) return;
    if (SplitRace())
        SendEventLostPort(lostWord);
    else
        SendEventLostDefaultPort();
}

} // namespace

void RaceFrame() {
    FrameStats = FrameStatistics{};
    g_CurrentView = &g_RenderViews[0];
    if (RaceCars() < 1) {
        // Nothing to show, but the front end draws into the race's scene.
        if (g_Device) BeginSceneOnce();
        return;
    }
    if (g_Device) g_Device->SetViewport(&g_RenderViews[0].Viewport);
    // A running race moves on every frame; only a paused one can show the same picture again.
    if (!Paused) FrameWillNotRepeat();
    CycleCamera();

    if (Paused)
        HandleEngineMenu();
    else
        HandleRaceInput();
    if (FreeCamera)
        UpdateFreeCamera();
    else if (!Paused)
        SimulateRaceStep();

    AnimateRaceScene();
    if (g_Device) {
        const bool split = ViewCount > 1;
        const int32_t passes =
            split ? std::min(ViewCount, 4) : (MirrorPass(Cars[ViewCar(g_RenderViews[0])]) ? 2 : 1);
        for (int32_t pass = 0; pass < passes; ++pass)
            DrawPass(pass, split);
        if (ViewCount == 3) DrawFreeQuarter();
    }
    RenderView& main = g_RenderViews[0];
    if (ViewCount > 1) {
        // The sound listens from the first player's camera.
        main.Camera = g_RenderViews[1].Camera;
    }
    g_CurrentView = &main;
    CameraCar = ViewCar(main);
    if (g_Device) g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    UpdateRaceSounds();
    StageStopwatch();

    if (!FreeCamera && !Paused) RecordReplayStep();
    if (!Paused) {
        UnpausedClock += FrameTime;
        if (PortCheckDelay < 0.0f) CheckLostPorts();
    }
    if (PortCheckDelay > 0.0f) PortCheckDelay -= FrameTime;
}
