#pragma once
// The DirectSound object that the media layer's default audio renderer plays through. The game registers
// its own object after creating it and clears the registration before releasing it; without one, the sound
// of media files is decoded and dropped.
#include "platform/dsound/DSound.h"

// Registers the object (holding a reference to it) or clears the registration (null).
void SetMediaAudioDevice(IDirectSound8* directSound);
// The registered object with a reference for the caller, or null.
IDirectSound8* AcquireMediaAudioDevice();
