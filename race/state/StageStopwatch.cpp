#include "platform/Time.h"
#include "race/state/RaceState.h"

namespace {
DWORD g_LastStageTime = 0;
bool g_StageTimeStarted = false;
} // namespace

int32_t StageStopwatch() {
    const DWORD now = timeGetTime();
    // The first call has no previous one: it starts the watch and reports nothing elapsed.
    const DWORD elapsed = g_StageTimeStarted ? now - g_LastStageTime : 0;
    g_LastStageTime = now;
    g_StageTimeStarted = true;
    return static_cast<int32_t>(elapsed & 0x7FFFFFFFu);
}
