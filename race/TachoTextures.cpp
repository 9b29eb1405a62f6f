/*
 * Defines both tacho textures, null until something creates them.
 */
#include "race/TachoTextures.h"

IDirect3DTexture8* TachoDialTexture = nullptr;
IDirect3DTexture8* TachoPanelTexture = nullptr;
