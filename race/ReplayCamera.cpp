// The trackside cameras' scheduler: which camera mode the next cut shows.
#include "engine/Random.h"
#include "race/ReplayPlayback.h"

#include <utility>

void ResetReplayCameraScheduler() {
    ReplayPlaybackState& p = ReplayPlayback;
    const int32_t waits[4] = {1, 2, 3, 4};
    const int32_t modes[4] = {1, 3, 4, 2};
    for (int i = 0; i < 4; ++i) {
        p.SchedulerWait[i] = waits[i];
        p.SchedulerMode[i] = modes[i];
    }
}

int32_t NextReplayCameraMode() {
    int32_t* wait = ReplayPlayback.SchedulerWait;
    int32_t* mode = ReplayPlayback.SchedulerMode;
    // Ascending by wait; equal waits keep their order.
    for (int i = 1; i < 4; ++i)
        for (int j = i; j > 0 && wait[j - 1] > wait[j]; --j) {
            std::swap(wait[j - 1], wait[j]);
            std::swap(mode[j - 1], mode[j]);
        }
    for (int i = 1; i < 4; ++i)
        wait[i] -= wait[0];
    wait[0] += 2 + GetRandom() % 5;
    return mode[0];
}

void UpdateReplayCamera() {}
