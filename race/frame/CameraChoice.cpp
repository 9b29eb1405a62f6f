// The camera key and the camera mode each race view shows.
#include "race/frame/CameraChoice.h"

#include "race/GameOptions.h"
#include "race/input/Input.h"
#include "race/input/PortWords.h"

bool KnownCameraMode(CameraModeKind mode) {
    return mode >= CameraModeKind::Bumper && mode <= kLastCameraMode;
}

CameraModeKind ViewCameraMode(int32_t index, const CarRecord& car) {
    CameraModeKind mode = ChosenCameraMode(index);
    const bool finished = (car.Flags & kCarFinished) != 0;
    if (finished && mode != CameraModeKind::NearChase && mode != CameraModeKind::FarChase &&
        mode != CameraModeKind::Cockpit)
        mode = CameraModeKind::NearChase;
    if (mode == CameraModeKind::Cockpit && car.CockpitObject < 0)
        mode = finished ? CameraModeKind::NearChase : CameraModeKind::Bumper;
    return mode;
}

void HandleCameraKey(const CarRecord& car) {
    const int32_t word = race_frame::PortWord(car.Index);
    if (word < 0) return;
    const PlayerControlState& in = g_PlayerControls[word];
    if (!(in.pressed & in.changed & kActionBitCamera)) return;
    // Compared before adding, so that no value the options table can hold overflows.
    int32_t& mode = CameraMode[word];
    mode = mode >= int32_t(kLastCameraMode) ? int32_t(CameraModeKind::Bumper) : mode + 1;
}
