#pragma once
// What the front end may call of the engine's graphics device.
#include "platform/WinTypes.h"

// Evicts every managed texture and buffer from video memory (the device reloads them on use).
HRESULT DiscardManagedResources();
