#pragma once
// The in-race display's tacho textures: the dial of the player's car and the cockpit rev panel.
#include "platform/d3d8/D3D8.h"

extern IDirect3DTexture8* TachoDialTexture;
extern IDirect3DTexture8* TachoPanelTexture;
