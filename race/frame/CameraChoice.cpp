// The camera key and the camera mode each race view shows.
#include "race/frame/CameraChoice.h"

#include "race/GameOptions.h"
#include "race/input/Input.h"
#include "race/input/PortWords.h"
#include "race/state/RaceState.h"

bool KnownCameraMode(CameraModeKind mode) {
    // The check relies on the enum's order, from Bumper first to kLastCameraMode last.
    return mode >= CameraModeKind::Bumper && mode <= kLastCameraMode;
}

CameraModeKind ViewCameraMode(int32_t index, const CarRecord& car) {
    CameraModeKind mode = ChosenCameraMode(index);
    const bool finished = (car.Flags & kCarFinished) != 0;
    // Example: a finished car whose chosen mode is Bumper or Hood shows the near chase.
    if (finished && mode != CameraModeKind::NearChase && mode != CameraModeKind::FarChase &&
        mode != CameraModeKind::Cockpit)
        mode = CameraModeKind::NearChase;
    // A car with no cockpit object (negative CockpitObject) falls back to Bumper, or to NearChase
    // once it has finished.
    if (mode == CameraModeKind::Cockpit && car.CockpitObject < 0)
        mode = finished ? CameraModeKind::NearChase : CameraModeKind::Bumper;
    return mode;
}

bool LooksBack(int32_t index, const CarRecord& car) {
    // A negative port word marks a computer car, which never looks back.
    return race_frame::PortWord(index) >= 0 && car.LookBack != 0 && !(car.Flags & kCarFinished);
}

bool ViewShowsCar(const RenderView& view, int32_t index, const CarRecord& car) {
    if (view.Mirror) return index != view.CameraCar;
    if (index != view.CameraCar || (car.Flags & kCarFinished) || CameraCycling) return true;
    // A computer car's camera is the near chase.
    const CameraModeKind mode = ViewCameraMode(index, car);
    if (mode == CameraModeKind::Hood) return car.CockpitObject >= 0 && !LooksBack(index, car);
    return mode == CameraModeKind::NearChase || mode == CameraModeKind::FarChase;
}

void HandleCameraKey(const CarRecord& car) {
    const int32_t word = race_frame::PortWord(car.Index);
    if (word < 0) return;
    const PlayerControlState& in = g_PlayerControls[word];
    // pressed & changed counts only the frame in which the button goes down, so holding the button
    // moves the mode on once.
    if (!(in.pressed & in.changed & kActionBitCamera)) return;
    // Compared before adding, so that no value the options table can hold overflows.
    int32_t& mode = CameraMode[word];
    // Example: at kLastCameraMode, or any larger stored value, the mode wraps to Bumper; otherwise
    // it goes up by one.
    mode = mode >= int32_t(kLastCameraMode) ? int32_t(CameraModeKind::Bumper) : mode + 1;
}
