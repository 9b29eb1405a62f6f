#pragma once
// Stand-ins for the input devices' poll and port selection until the input devices join the race.
#include <cstdint>

void UpdateInput(uint8_t pollOnly);
void SelectPort(int32_t port);
