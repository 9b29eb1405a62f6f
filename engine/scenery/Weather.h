#pragma once
// The scenario's weather and lighting state. All zero until a weather preset has been applied.
#include <cstdint>

// Night: darker sky and environment maps, night lighting.
extern uint8_t NightFlag;
