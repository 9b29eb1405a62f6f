// One frame of the race's simulation: controls, vibration, physics sub-steps, the rules, the pylons and
// particles, and stuck cars put back on the ideal line.
#include "engine/Particles.h"
#include "engine/scenery/TrackSegment.h"
#include "race/ai/AiDriver.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/state/Options.h"
#include "race/pylons/Pylons.h"
#include "race/rules/RaceControl.h"
#include "race/frame/CameraChoice.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/state/RaceFrameParts.h"
#include "race/input/PortWords.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/input/Rumble.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace race_frame;

namespace {

constexpr float kGravity = 9.81f;
constexpr float kStuckSeconds = 10.0f;
constexpr float kTestCentreOffset = -60.0f;

float Finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

// The input device of a controller port 0..3, null without one.
InputDevice* PortDevice(int32_t port) {
    if (port < 0 || port >= kInputPortCount) return nullptr;
    InputDevice* device = InputPortDevice[port];
    return device && device->device ? device : nullptr;
}

// A car a player drives this frame.
bool HumanDriven(int32_t index, const CarRecord& car) {
    return PortWord(index) >= 0 && !Finished(car) && (!CameraCycling || Paused);
}

// The driving aid's speed plan and pedals on top of a player's controls.
bool DrivingAidApplies(const CarRecord& car) {
    return DrivingAidLevel != 0 && !(car.Flags & kCarGridHold) &&
           CurrentRaceMode() != RaceModeKind::Sightseeing && !MissionLimits && !TestCentre;
}

// A player's controls, then the camera key, before any other part of the step reads the camera mode.
void DrivePlayerCar(CarRecord& car) {
    ApplyPlayerControls(car);
    HandleCameraKey(car);
}

void DriveCar(int32_t index, CarRecord& car) {
    if (CurrentRaceMode() == RaceModeKind::WayPoint) {
        if (PortWord(index) < 0) {
            car.Throttle = 0.0f;
            car.Brake = 1.0f;
        } else {
            DrivePlayerCar(car);
        }
        return;
    }
    if (HumanDriven(index, car)) {
        DrivePlayerCar(car);
        if (DrivingAidApplies(car)) {
            AiPlanSpeed(car, false);
            AiThrottleBrake(car);
        }
    } else {
        AiDriveCar(car);
    }
}

// The steering and rumble a player's controller feels from the car; nothing once the car has finished.
void CopyForceValues(int32_t index, const CarRecord& car) {
    InputDevice* device = PortDevice(PortOfWord(PortWord(index)));
    if (!device) return;
    const bool effects = !Finished(car);
    device->steeringForce = effects ? Finite(car.SteerFeedback) : 0.0f;
    device->rumbleLevel = effects ? Finite(car.Rumble) : 0.0f;
}

// Puts a car that has been stuck for too long back on its ideal-line node.
void PlaceBack(CarRecord& car, int32_t index) {
    const int32_t node = car.TrackPos.segment;
    if (node < 0 || node >= TrackSegmentCount || size_t(node) >= TrackSegments.size()) return;
    const TrackSegment& s = TrackSegments[size_t(node)];
    const float lateral = TestCentre ? kTestCentreOffset : Finite(s.idealOffset);
    const float height = Finite(car.FrontTyreRadius - car.WheelMounts[1]);
    float position[3];
    for (int32_t k = 0; k < 3; ++k)
        position[k] = s.position[k] + lateral * s.frame[k * 3] + height * s.frame[k * 3 + 1];
    PlaceCar(car, index, position[0], position[1], position[2], s.frame, node);
    car.ResetTimer = 0.0f;
    if (index == CameraCar) ListenerJumped();
}

} // namespace

void ComputeDriverLean(CarRecord& car) {
    const float roll = std::clamp(0.2f * car.HeadRoll + 0.6f * car.SideAcceleration / kGravity, -0.5f, 0.5f);
    const float steer = std::clamp(0.3f * car.SteerAngle, -0.6f, 0.6f);
    const float pitch =
        std::clamp(0.2f * car.HeadPitch + 0.6f * car.ForwardAcceleration / kGravity, -0.4f, 0.4f);
    car.DriverLean[0] = Finite(pitch * 2.5f);
    car.DriverLean[1] = Finite(steer * 1.6666666f);
    car.DriverLean[2] = Finite(roll * 2.0f);
}

void UpdateCarVibration(CarRecord& car, float dt) {
    if (car.ContactGrace > 0.0f) {
        car.Rumble = car.Rumble2 = 0.0f;
        return;
    }
    const float weight = car.Mass * kGravity;
    float peak = 0.0f;
    if (weight > 0.0f) {
        const float loads = car.WheelLoads[0] + car.WheelLoads[1] + car.WheelLoads[2] + car.WheelLoads[3];
        peak = std::min(std::max(loads - weight, 0.0f) / weight * 0.041666668f, 1.0f);
    }
    peak = Finite(peak);
    dt = std::max(Finite(dt), 0.0f);
    car.Rumble = std::clamp(std::max(Finite(car.Rumble) - 1.5f * dt, peak), 0.0f, 1.0f);
    car.Rumble2 = std::clamp(std::max(Finite(car.Rumble2) - 2.0f * dt, peak), 0.0f, 1.0f);
}

void SimulateRaceStep() {
    const int32_t cars = RaceCars();
    for (int32_t i = 0; i < cars; ++i)
        AiCarExtents(Cars[i]);

    for (int32_t i = 0; i < cars; ++i)
        DriveCar(i, Cars[i]);

    for (int32_t i = 0; i < cars; ++i) {
        CarRecord& car = Cars[i];
        UpdateCarVibration(car, FrameTime);
        const int32_t port = PortOfWord(PortWord(i));
        // Only with the port's rumble option on: a player who switched rumble off must not feel it.
        if (PortWord(i) >= 0 && port >= 0 && RumbleOption[port])
            RumbleOutput(port + 1, car.Rumble, car.Rumble2, false);
    }

    const int32_t steps = PhysicsSubSteps(FrameTime);
    const float dt = std::max(Finite(FrameTime), 0.0f) / float(steps);
    for (int32_t i = 0; i < cars; ++i) {
        CarRecord& car = Cars[i];
        for (int32_t step = 0; step < steps; ++step)
            CarPhysicsStep(car, dt);
        CopyForceValues(i, car);
        // The car's predicted position for the track lookup is where it will be one frame on (velocity in
        // m/s, world units of 0.1 m). It is not the "position - velocity x 30" point the way-point arrow
        // starts from: looked up there, the car would be placed on the track well behind itself.
        const float ahead = FrameTime * 10.0f;
        FindTrackSegment(car.TrackPos, car.Position[0] + car.Velocity[0] * ahead,
                         car.Position[1] + car.Velocity[1] * ahead,
                         car.Position[2] + car.Velocity[2] * ahead);
        UpdateScore(car);
    }

    UpdateRacePositions();
    if (UpdateRace()) SendEventQuitRace();

    UpdateParticles();
    UpdateCollisions(FrameTime);
    if (CameraCar >= 0 && CameraCar < cars) HudCarState = Cars[CameraCar];

    // Only a track with an ideal line has nodes to put a car back on.
    if (!HasIdealLine()) return;
    for (int32_t i = 0; i < cars; ++i)
        if (Cars[i].ResetTimer > kStuckSeconds) PlaceBack(Cars[i], i);
}
