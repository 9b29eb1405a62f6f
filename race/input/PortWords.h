#pragma once
// A car's port word and controller port, as the race frame and the race sounds ask for them.
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cstdint>

namespace race_frame {

// The car's port word: 0 the selected port, k port k - 1; -1 a computer car (also any word outside 0..4).
inline int32_t PortWord(int32_t car) {
    if (car < 0 || car >= kMaxCars) return -1;
    const int32_t word = RaceSetup.CarPort[car];
    return word >= 0 && word < kControlRecords ? word : -1;
}

// The controller port 0..3 of a port word; -1 none (a computer car, or no selected port).
inline int32_t PortOfWord(int32_t word) {
    if (word == 0) return g_DefaultPort >= 0 && g_DefaultPort < kInputPortCount ? g_DefaultPort : -1;
    return word >= 1 && word <= kInputPortCount ? word - 1 : -1;
}

} // namespace race_frame
