// The race's buttons while it runs, and the pause menu's answer while it is paused.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "engine/Vec3.h"
#include "engine/scenery/Weather.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "race/FrontEnd.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/GameOptions.h"
#include "race/hud/Hud.h"
#include "race/pylons/Pylons.h"
#include "race/rules/RaceControl.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/state/RaceFrameParts.h"
#include "race/input/PortWords.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"
#include "race/replay/ReplayRecord.h"
#include "race/input/Rumble.h"
#include "race/rules/Scoring.h"

#include <algorithm>
#include <cmath>

using namespace race_frame;

namespace {

constexpr int32_t kKeyF5 = 0x74;
constexpr float kPlaceHereHeight = 30.0f;

int32_t ReadCell(const cells::Cell& cell) {
    return FrontEndDataSet().GetCell(cell).GetLong();
}

void WriteCell(const cells::Cell& cell, int32_t value) {
    CellValue v;
    v.SetLong(value);
    FrontEndDataSet().StoreCell(cell, v);
}

void StopAllRumble() {
    for (int32_t port = 1; port <= kInputPortCount; ++port)
        RumbleOutput(port, 0.0f, 0.0f, true);
}

// The car the player drives, limited to the race's cars.
CarRecord* PlayerCarRecord() {
    return PlayerCar >= 0 && PlayerCar < RaceCars() ? &Cars[PlayerCar] : nullptr;
}

// F5 moves the race to the next controller port that has a device.
void NextPort() {
    const int32_t old = g_DefaultPort;
    int32_t next = 0;
    for (int32_t k = 1; k <= kInputPortCount; ++k) {
        const int32_t port = ((old + k) % kInputPortCount + kInputPortCount) % kInputPortCount;
        const InputDevice* device = InputPortDevice[port];
        if (device && device->device) {
            next = port;
            break;
        }
    }
    // The port left behind feels nothing more.
    if (old >= 0 && old < kInputPortCount && InputPortDevice[old]) {
        InputPortDevice[old]->steeringForce = 0.0f;
        InputPortDevice[old]->rumbleLevel = 0.0f;
        RumbleOutput(old + 1, 0.0f, 0.0f, true);
    }
    SelectPort(next);
    WriteCell(cells::kSelectedPort, next + 1);
    const InputDevice* device = InputPortDevice[next];
    const int32_t camera = CameraCar >= 0 && CameraCar < RaceCars() ? CameraCar : 0;
    ShowHudMessage(Cars[camera], device ? device->instance.tszInstanceName : "");
    if (CarRecord* player = PlayerCarRecord()) ComputeCarPhysics(*player);
}

// The free camera starts where the camera car is, seen from the race camera.
void StartFreeCamera() {
    const int32_t camera = CameraCar >= 0 && CameraCar < RaceCars() ? CameraCar : 0;
    const float* target = Cars[camera].Position;
    const float* eye = g_RenderViews[0].Camera.Position;
    for (int32_t k = 0; k < 3; ++k)
        FreeCameraTarget[k] = target[k];
    const float d = Distance3(eye, target);
    FreeCameraDistance = std::isfinite(d) ? std::clamp(d, kFreeCameraMinDistance, kFreeCameraMaxDistance)
                                          : kFreeCameraMinDistance;
    FreeCamera = 1;
}

// "Place here": the camera car drops in 30 units above the free camera.
void PlaceCameraCarHere() {
    const int32_t camera = CameraCar >= 0 && CameraCar < RaceCars() ? CameraCar : 0;
    CarRecord& car = Cars[camera];
    const float* eye = g_RenderViews[0].Camera.Position;
    PlaceCar(car, camera, eye[0], eye[1] + kPlaceHereHeight, eye[2], car.Orientation, car.TrackPos.segment);
    FreeCamera = 0;
}

// The race goes on after the pause menu: the chosen port, the options and every car's values again.
void ResumeRace() {
    Paused = 0;
    SelectPort(ReadCell(cells::kSelectedPort) - 1);
    CameraCycling = 0;
    PauseIdle = 0.0f;
    // The cycling camera hands the view back to the player's car.
    if (!SplitRace()) g_RenderViews[0].CameraCar = CameraCar = std::clamp(PlayerCar, 0, kMaxCars - 1);
    ReadOptionsFromFrontEnd(FrontEndDataSet());
    ReadSampleVolumes();
    ApplyWeatherPreset();
    const int32_t cars = RaceCars();
    for (int32_t i = 0; i < cars; ++i)
        ComputeCarPhysics(Cars[i]);
    LoadTachoTextures();
    FreeCamera = 0;
}

void RestartRace() {
    Paused = 0;
    QuitSent = 0;
    PrepareRace();
    CloseReplayRecording();
    OpenReplayRecording();
    const int32_t cars = RaceCars();
    // A fresh start: no dents, and no damage points or their effects from the run given up.
    for (int32_t i = 0; i < cars; ++i) {
        RestoreCarBody(Cars[i]);
        ClearDamage(Cars[i]);
    }
    ResetPylonsAndSounds();
    LastTick = timeGetTime();
    LastInterval = 20;
    UnpausedClock = 0.0f;
}

} // namespace

void HandleRaceInput() {
    PauseIdle = 0.0f;
    const bool split = SplitRace();
    if (!split && g_KeyPressed && g_LastKeyCode == kKeyF5) NextPort();

    const int32_t cars = RaceCars();
    for (int32_t i = 0; i < cars; ++i) {
        const int32_t word = PortWord(i);
        if (word < 0) continue;
        const PlayerControlState& controls = g_PlayerControls[word];
        const uint32_t released = controls.changed & ~controls.pressed;
        if (released & kActionBitMirror) MirrorOption = MirrorOption ? 0 : 1;
        if (released & kActionBitMenu) SendEventEngineMenu(word);
        if (!split && (released & kActionBitFreeCamera)) {
            if (FreeCamera)
                FreeCamera = 0;
            else
                StartFreeCamera();
        }
        if (FreeCamera) {
            if (released & kActionBitEndFreeCamera)
                FreeCamera = 0;
            else if (released & kActionBitPlaceHere)
                PlaceCameraCarHere();
        }
    }
}

void HandleEngineMenu() {
    StopAllRumble();
    const int32_t answer = ReadCell(cells::kEventFlag);
    if (answer == 2) RestartRace();
    if (answer == 1 || answer == 2) {
        ResumeRace();
        return;
    }
    PauseIdle += FrameTime;
    if (PauseIdle > kPauseIdleCycling && !CameraCycling) {
        CameraCycling = 1;
        CycleTimer = 0.0f;
    }
}
