#pragma once
// Stand-ins for the input devices' poll, port selection and split-screen ports until the input devices
// join the race (same names and shapes).
#include <cstdint>

void UpdateInput(bool pollOnly);
void SelectPort(int32_t port);
extern uint8_t g_FakeSplitScreen;
extern int32_t g_FakePorts[2];
void InitInput();
void ShutdownInput();
extern int32_t g_DefaultPort;
