#include "race/InputSeam.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"

void UpdateInput(uint8_t pollOnly) {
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
