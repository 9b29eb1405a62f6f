#pragma once
// The in-race display's tacho textures (offered to the front end through race/RaceServices.h): the
// textures, which dial is loaded, the dial maxima, and their release.

#include <cstdint>

class IDirect3DTexture8;

// The in-race display's tacho textures: the dial of the player's car and the cockpit rev panel.
extern IDirect3DTexture8* TachoDialTexture;
extern IDirect3DTexture8* TachoPanelTexture;

// The number (1..8 km/h, 1..6 mph) and unit (1 mph) of the loaded dial; number 0 while none is loaded,
// which the display reads as dial 1.
extern int32_t TachoDialNumber;
extern uint8_t TachoDialUnit;

// The speed at the end of the dial's scale, in its unit.
float TachoDialMaximum(int32_t number, bool mph);

// Releases both textures and forgets what was loaded.
void ReleaseTachoTextures();
