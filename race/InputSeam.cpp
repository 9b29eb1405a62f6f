/*
 * Clears last frame's key results, then pumps every pending message. pollOnly blocks front-end
 * input only while the pump runs.
 */
#include "race/InputSeam.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"

uint8_t g_FakeSplitScreen = 0;
int32_t g_FakePorts[2] = {-1, -1};

void UpdateInput(bool pollOnly) {
    g_KeyPressed = 0;
    g_KeyReleased = 0;
    g_LastCharCode = 0;
    g_LastKeyCode = 0;
    g_BlockFrontEndInput = pollOnly;
    while (PumpMessages()) {
    }
    g_BlockFrontEndInput = 0;
}

void SelectPort(int32_t) {}

void InitInput() {}
void ShutdownInput() {}
int32_t g_DefaultPort = -1;
