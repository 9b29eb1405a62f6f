#pragma once
// The engine's per-frame driver and the race frame: the hand-over of a finished load, the frame time, the
// race buttons and the pause menu, the simulation sub-steps, the views and the per-frame sound.
#include "platform/d3d8/D3D8.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cstdint>

// Frame time limits: the mean of two intervals at most 0.2 s; at most 0.03 s (30 ms intervals) in the
// first two frames after a load.
constexpr float kMaxFrameTime = 0.2f;
constexpr float kFirstFramesTime = 0.03f;
constexpr uint32_t kFirstFramesInterval = 30;
// Seconds after a load before a lost controller raises its event.
constexpr float kPortCheckDelay = 0.2f;
// Seconds of an idle pause menu before the camera starts cycling.
constexpr float kPauseIdleCycling = 5.0f;

// Action bits of a port's PlayerControlState the race frame acts on when they are released.
constexpr uint32_t kActionBitPlaceHere = 0x10; // with the free camera: the car to the camera
constexpr uint32_t kActionBitMirror = 0x400;
constexpr uint32_t kActionBitFreeCamera = 0x800;
constexpr uint32_t kActionBitEndFreeCamera = 0x10000;
constexpr uint32_t kActionBitMenu = 0x40000;

// The race frame's state at the end of a race load: not paused, no free camera, no display copy, the frame
// clock from now (20 ms as the last interval) and both race clocks at 0.
void ResetRaceFrameState();

// The engine's per-frame driver, run once in every front-end frame: rumble pulses, the hand-over or
// tear-down of a finished load, the frame time, then one race frame or replay step; the front end's
// render state restored at the end.
void RunEngineFrame();
// Path objects, car shading and fades, the rotor phase and the scene clock; with a device the scene begun
// and the water bump and rotor textures animated.
void AnimateRaceScene();
// One race frame: input or the pause menu, simulation, every view, sound and the lost-port test.
void RaceFrame();
// The race's buttons (not paused): F5, mirror, pause menu, free camera and "place here".
void HandleRaceInput();
// The pause menu's answer in (3,1,2): 1 resumes, 2 restarts, anything else keeps the pause.
void HandleEngineMenu();
// The race's simulation for one frame: controls, vibration, physics sub-steps, rules, stuck cars.
void SimulateRaceStep();

// Physics sub-steps for a frame time: one per 1/30 s, plus one (at most 7 for 0.2 s).
int32_t PhysicsSubSteps(float frameTime);
// The driver figure's lean (pitch, steer, roll) from the car's motion.
void ComputeDriverLean(CarRecord& car);
// The car's two vibration values after a frame of dt seconds.
void UpdateCarVibration(CarRecord& car, float dt);
