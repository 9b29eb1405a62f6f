/*
 * Puts a car at rest at a given position and orientation. Position and PrevPosition are set alike,
 * and the chase camera starts behind the car. The caller's segment is stored in TrackPos before
 * FindTrackSegment gets the position. Controls and motion state are reset, and shadow is sampled
 * at the hull's mid-height.
 */
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysics.h"

#include <cstring>

void PlaceCar(CarRecord& r, int32_t /*index*/, float x, float y, float z, const float orientation[9],
              int32_t segment) {
    const float position[3] = {x, y, z};
    std::memcpy(r.Position, position, sizeof r.Position);
    std::memcpy(r.PrevPosition, position, sizeof r.PrevPosition);
    std::memcpy(r.Orientation, orientation, sizeof r.Orientation);

    // The chase camera starts 40 units behind the car, upright on it.
    for (auto& point : r.ChaseCameraPoints)
        for (int k = 0; k < 3; ++k)
            point[k] = position[k] - 40.0f * r.Orientation[3 * k + 2];
    for (int k = 0; k < 3; ++k)
        r.ChaseCameraUp[k] = r.Orientation[3 * k + 1];

    r.TrackPos.segment = segment;
    FindTrackSegment(r.TrackPos, x, y, z);

    // Motion and controls start at rest.
    r.SteerControl = 0.0f;
    for (float& travel : r.WheelTravel)
        travel = 0.0f;
    const bool player = PlayerCar >= 0 && PlayerCar < kMaxCars && &r == &Cars[PlayerCar];
    // Read after FindTrackSegment, so computer cars measure being stuck from their new track
    // distance; the player's car starts from 0.
    r.StuckCheckDistance = player ? 0.0f : r.TrackPos.distance;
    r.StuckTime = 0.0f;
    // Cars with kCarGridHold start in neutral, all others in first gear.
    r.Gear = (r.Flags & kCarGridHold) ? 0 : 1;
    r.PedalSwap = 0;
    r.EngineRpm = 1000.0f;
    r.EngineRpmStart = 1000.0f;
    r.Throttle = 0.0f;
    r.Brake = 1.0f;
    r.OvertakeTarget = -1;
    for (float& memory : r.PassMemory)
        memory = 0.0f;
    r.SteerGainTarget = 1.0f;
    r.SteerGain = 1.0f;
    r.StopDistance = -1.0f;
    ResetCarMotionState(r);

    // The test height is the middle of the hull between HullMin[1] and HullMax[1].
    r.InShadow = IsInShadow(x, y + (r.HullMin[1] + r.HullMax[1]) * 0.5f, z);
    r.ShadeLevel = float(r.InShadow);
}
