// What the recorder takes from the race each frame: the camera, the cars and the pylons.
#include "race/replay/ReplayRecordState.h"

#include "engine/EngineMath.h"
#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "race/pylons/Pylons.h"

#include <algorithm>
#include <cstring>

// Fills the raw samples the recorder resamples into 15 Hz frames: SampleReplayCars copies view 0's
// camera pose and each car's controls, pose, suspension, wheel spin, contact bits and track
// segment, and SampleReplayPylons copies the pylon table. A pylon's reference encodes its source:
// a non-negative value indexes TrackObjects, a negative one is the bitwise complement of an
// ObjPositions index. PylonHomePose decodes that reference into the base pose the recorder passes
// to pylon interpolation.
void SampleReplayCars(ReplaySample* sample, uint32_t cars) {
    const CameraRecord& camera = g_RenderViews[0].Camera;
    std::memcpy(sample->CameraPosition, camera.Position, sizeof sample->CameraPosition);
    std::memcpy(sample->CameraFrame, camera.Frame, sizeof sample->CameraFrame);
    // The count is cut to kMaxCars so a larger one never writes past sample->Cars.
    for (uint32_t c = 0; c < std::min<uint32_t>(cars, kMaxCars); ++c) {
        const CarRecord& car = Cars[c];
        ReplayCarSample& s = sample->Cars[c];
        s.Gas = car.Throttle;
        s.Brake = car.Brake;
        s.Steer = car.SteerAngle;
        s.Rpm = car.EngineRpm;
        std::memcpy(s.Position, car.Position, sizeof s.Position);
        std::memcpy(s.Frame, car.Orientation, sizeof s.Frame);
        std::memcpy(s.Suspension, car.WheelTravel, sizeof s.Suspension);
        std::memcpy(s.WheelAngles, car.WheelSpinAngles, sizeof s.WheelAngles);
        s.ContactBits = uint16_t(car.Flags & kCarWheelContactBits);
        s.Segment = uint16_t(car.TrackPos.segment);
        std::memcpy(s.BodyAngles, car.DriverLean, sizeof s.BodyAngles);
    }
}

void SampleReplayPylons(ReplayPylonSample* sample) {
    for (int32_t i = 0; i < kReplaySlots; ++i) {
        const Pylon& p = PylonState[i];
        PylonSlotSample& s = sample->Slots[i];
        // An inactive slot is stored all zero, so nothing from the swapped buffer's older sample
        // lingers in it.
        if (p.state == 0) {
            s = PylonSlotSample{};
            continue;
        }
        s.State = p.resting ? 2 : 1;
        // Clamping to 0..32767 keeps the index in int16 and its complement negative: source 1 with
        // index 5 stores ~5 = -6, which PylonHomePose turns back into ObjPositions[5].
        const int32_t index = std::clamp<int32_t>(p.objectIndex, 0, INT16_MAX);
        s.Reference = int16_t(p.source == 0 ? index : ~index);
        std::memcpy(s.Position, p.position, sizeof s.Position);
        s.Shadow = p.shadow;
        std::memcpy(s.Frame, p.rotation, sizeof s.Frame);
    }
}

void PylonHomePose(int16_t reference, PylonSlotSample* pose) {
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int16_t shadowWord = 0;
    if (reference >= 0 && size_t(reference) < TrackObjects.size()) {
        const TrackObject& o = TrackObjects[size_t(reference)];
        std::memcpy(pose->Position, o.position, sizeof pose->Position);
        std::memcpy(pose->Frame, o.frame, sizeof pose->Frame);
        shadowWord = o.shadow;
    } else if (reference < 0 && size_t(~reference) < ObjPositions.size()) {
        const ObjPos& o = ObjPositions[size_t(~reference)];
        std::memcpy(pose->Position, o.position, sizeof pose->Position);
        // ObjPositions entries hold only a heading, so the frame is built from that single angle.
        MatrixFromAngles(pose->Frame, 0.0f, o.heading, 0.0f);
        shadowWord = o.light;
    } else {
        // A reference outside both loaded lists falls back to the identity at the origin.
        std::memset(pose->Position, 0, sizeof pose->Position);
        std::memcpy(pose->Frame, kIdentity, sizeof pose->Frame);
    }
    // The pylon table takes a non-zero shadow word as fully shaded.
    pose->Shadow = shadowWord != 0 ? 1.0f : 0.0f;
}
