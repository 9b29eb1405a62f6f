// The camera mode a car's driver has chosen.
#include "race/state/CameraModeKind.h"

#include "race/state/CarRecord.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"

CameraModeKind ChosenCameraMode(int32_t car) {
    // An index outside 0..7 reads no CarPort entry and falls back to the near chase.
    if (car < 0 || car >= kMaxCars) return CameraModeKind::NearChase;
    const int32_t word = RaceSetup.CarPort[car];
    constexpr int32_t words = int32_t(sizeof CameraMode / sizeof CameraMode[0]);
    // CarPort 2 returns CameraMode[2] unchanged; a computer driver's -1 fails the range test.
    return word >= 0 && word < words ? CameraModeKind(CameraMode[word]) : CameraModeKind::NearChase;
}
