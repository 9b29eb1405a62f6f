/*
 * Turns rumble requests into motor strengths for the device assigned to a port; UpdateRumble runs
 * each frame, fading every running pulse by the time left to its end and sending a single stop
 * once that time has passed.
 */
#include "race/input/Rumble.h"
#include "engine/EngineDebugPrint.h"
#include "platform/Time.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"

uint32_t RumbleEnd[4] = {};

void RumbleOutput(int32_t port, float low, float high, bool stop) {
    EngineDebugPrint("Rumble(%i): %.2f %.2f%s\n", port, low, high, stop ? " stop" : "");
    if (port < 1 || port > kInputPortCount) return;
    InputDevice* slot = InputPortDevice[port - 1];
    if (!slot || !slot->device) return;
    if (stop) low = high = 0.0f;
    SetRumble(slot->device, low, high);
}

void UpdateRumble() {
    const DWORD now = timeGetTime();
    for (int32_t p = 0; p < 4; ++p) {
        if (!RumbleEnd[p]) continue;
        // Before the end time, wrapping safely around the clock's 32 bits.
        const int32_t left = int32_t(RumbleEnd[p] - now);
        if (left > 0) {
            // A pulse with 500 ms left gives 1.0 on both motors; with 250 ms left it gives 0.5.
            const float strength = float(left) * 0.002f;
            RumbleOutput(p + 1, strength, strength, false);
        } else {
            RumbleOutput(p + 1, 0.0f, 0.0f, true);
            RumbleEnd[p] = 0;
        }
    }
}
