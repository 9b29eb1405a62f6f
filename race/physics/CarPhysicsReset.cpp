// The state the physics step keeps, cleared when a car is placed.
#include "race/physics/CarPhysicsStages.h"

#include <cstring>

// Puts the motion, drive-train and wheel state the step carries to a standing start at the car's
// current pose; the pose itself is left as is.
void ResetCarMotionState(CarRecord& car) {
    std::memset(car.Velocity, 0, sizeof car.Velocity);
    std::memset(car.AngularVelocity, 0, sizeof car.AngularVelocity);
    std::memset(car.Acceleration, 0, sizeof car.Acceleration);
    std::memset(car.LocalAcceleration, 0, sizeof car.LocalAcceleration);
    car.Speed = car.PrevSpeed = car.SideAcceleration = car.ForwardAcceleration = 0.0f;
    std::memset(car.HeadVelocity, 0, sizeof car.HeadVelocity);
    car.HeadPitch = car.HeadRoll = 0.0f;
    // Neutral while held on the grid, otherwise first gear.
    car.Gear = (car.Flags & kCarGridHold) ? 0 : 1;
    car.PedalSwap = 0;
    car.EngineRpm = car.EngineRpmStart = 1000.0f;
    car.Clutch = 0.0f;
    car.SteerControl = 0.0f;
    car.Throttle = 0.0f;
    // Full brake and no throttle until the controls are next applied.
    car.Brake = 1.0f;
    car.ShiftPause = car.ShiftDelay = 0.0f;
    car.CrashTimer = car.CrashImpulse = 0.0f;
    car.SteerFeedback = 0.0f;
    // Any positive grace makes CollideWithCar skip the car-to-car response for pairs with this
    // car.
    car.ContactGrace = 3.99f;
    for (int i = 0; i < 4; ++i) {
        car.LateralFactor[i] = car.LongitudinalFactor[i] = 1.0f;
        car.WheelSpin[i] = 0.0f;
        car.SmokeTimer[i] = 0.0f;
        car.Wheels[i].State = 0;
        car.WheelTravel[i] = car.TravelAverage[i] = 0.0f;
        car.WheelSlipState[i] = 0;
        car.SkidAmount[i] = 0.0f;
        std::memset(car.WheelVelocity[i], 0, sizeof car.WheelVelocity[i]);
        // The next probe starts from the wheel's mount, not from where the car stood before.
        float mount[3];
        WheelMountPoint(car, i, 0.0f, mount);
        for (int k = 0; k < 3; ++k)
            car.ContactPoints[i][k] = car.PrevContactPoints[i][k] = car.Position[k] + mount[k];
    }
}
