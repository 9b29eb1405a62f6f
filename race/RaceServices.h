#pragma once
// What the engine and the front end may use of the race: its state, frame time and the few race
// operations they call. Lower folders include the race only through this header.
#include "platform/d3d8/D3D8.h"
#include "race/Input.h"
#include "race/InputPorts.h"
#include "race/RaceState.h"

#include <cstdint>

// Seconds of the current frame.
extern float FrameTime;

// The in-race display's tacho textures: the dial of the player's car and the cockpit rev panel.
extern IDirect3DTexture8* TachoDialTexture;
extern IDirect3DTexture8* TachoPanelTexture;

// Replay recording of an emitted particle and of a committed skid segment with the wheel's value. They
// record nothing until the race keeps a replay.
void WriteCloudRecord(const ParticleSlot& slot);
void WriteSkidRecord(const SkidSegment& segment, uint32_t value);

// The engine command entry point: runs one command text. Every call first hands the text to the command
// observer (when one is set), so tools and tests see every command. The result is not used by the scripts.
int32_t ExecEngine(const char* command);
using EngineCommandObserver = void (*)(const char* command, void* user);
void SetEngineCommandObserver(EngineCommandObserver observer, void* user);
