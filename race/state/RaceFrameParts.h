#pragma once
// Small questions about the race's shared state that the race frame and the rooms below it ask: the split
// screen, the race's cars and whether a car finished.
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cstdint>

namespace race_frame {

// Several views share the screen.
inline bool SplitRace() {
    return RaceSetup.SplitScreen && ViewCount > 1;
}

// The race's cars, CarCount clamped to the table.
inline int32_t RaceCars() {
    return CarCount < 0 ? 0 : (CarCount > kMaxCars ? kMaxCars : CarCount);
}

inline bool Finished(const CarRecord& car) {
    return (car.Flags & kCarFinished) != 0;
}

} // namespace race_frame
