#pragma once
// What the engine and the front end may use of the race: its state, frame time and the few race
// operations they call. Lower folders include the race only through this header.
#include "platform/d3d8/D3D8.h"
#include "race/InputPorts.h"
#include "race/RaceState.h"

// Seconds of the current frame.
extern float FrameTime;

// The in-race display's tacho textures: the dial of the player's car and the cockpit rev panel.
extern IDirect3DTexture8* TachoDialTexture;
extern IDirect3DTexture8* TachoPanelTexture;
