// The starting grid: start and finish segments, the grid slots behind the start (or the first way point),
// and every car's race values reset for the start.
#include "engine/scenery/Scenario.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysics.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const TrackSegment& Segment(int32_t i) {
    return TrackSegments[size_t(i)];
}

// Start and finish segments; a point-to-point line too short for either falls back to its ends.
void ChooseStartAndFinish() {
    const int32_t n = TrackSegmentCount;
    RaceSetupRecord& s = RaceSetup;
    // On a circuit the start is segment 0 and no finish segment is used.
    if (TrackClosed) {
        StartSegment = 0;
        FinishSegment = -1;
        // A nonzero Goal5Extra cancels any head start.
        if (s.Goal5Extra != 0) s.HeadStartMetres = 0;
        if (s.Goal5Extra > 0) {
            // Walk back from the end of the line until Goal5Extra metres of it lie ahead of the start.
            const float wanted = float(s.Goal5Extra) * 10.0f;
            int32_t i = n - 1;
            while (i > 0 && IdealLineLength - Segment(i).aiDistance < wanted)
                --i;
            StartSegment = i;
        }
        return;
    }
    StartSegment = -1;
    FinishSegment = -1;
    // The start is the first segment at distance 480 or more. The finish is the last segment no
    // later than 1000 before the road's end, with that limit cut to a whole number.
    const float lastFinish = float(int32_t(RoadLength - 1000.0f));
    for (int32_t i = 0; i < n; ++i) {
        if (StartSegment < 0 && Segment(i).distance >= 480.0f) StartSegment = i;
        if (Segment(i).distance <= lastFinish) FinishSegment = i;
    }
    if (StartSegment < 0) StartSegment = 0;
    // A finish that is not beyond the start falls back to the last segment.
    if (FinishSegment <= StartSegment) FinishSegment = n - 1;
    // Clearing both here means only a circuit keeps a head start.
    s.HeadStartMetres = 0;
    s.Goal5Extra = 0;
}

// A point on the ideal line of segment i.
void LinePoint(int32_t i, float* out) {
    const TrackSegment& g = Segment(i);
    float side[3];
    // Column 0 of the frame is the sideways axis, so idealOffset moves the segment's point across
    // the road.
    Column3(g.frame, 0, side);
    for (int k = 0; k < 3; ++k)
        out[k] = g.position[k] + g.idealOffset * side[k];
}

// The ideal-line point the distance d along the line reaches, with the earlier segment's frame.
void PointAlongLine(float d, float* point, float* frame) {
    const int32_t n = TrackSegmentCount;
    int32_t i = 0;
    // i ends at the last segment whose aiDistance is at most d. j can then equal n, the extra
    // record that HasIdealLine requires.
    while (i + 1 < n && Segment(i + 1).aiDistance <= d)
        ++i;
    const int32_t j = i + 1; // records 0..n exist
    const float span = Segment(j).aiDistance - Segment(i).aiDistance;
    // f is the fraction between the two segments: distances 100 and 200 with d 150 give 0.5. A
    // zero-length span uses the earlier point.
    const float f = span > 0.0f ? std::clamp((d - Segment(i).aiDistance) / span, 0.0f, 1.0f) : 0.0f;
    float a[3], b[3];
    LinePoint(i, a);
    // On a circuit, the record past the last segment is replaced by segment 0, which closes the
    // loop.
    LinePoint(TrackClosed && j >= n ? 0 : j, b);
    for (int k = 0; k < 3; ++k)
        point[k] = a[k] + (b[k] - a[k]) * f;
    std::memcpy(frame, Segment(i).frame, sizeof(float) * 9);
}

float GridHeight(const CarRecord& car) {
    return car.FrontTyreRadius - car.WheelMounts[1];
}

// Frame columns 0, 1 and 2 serve as the sideways, up and forward axes.
void Offset(const float* origin, const float* frame, float side, float up, float forward, float* out) {
    float x[3], y[3], z[3];
    Column3(frame, 0, x);
    Column3(frame, 1, y);
    Column3(frame, 2, z);
    for (int k = 0; k < 3; ++k)
        out[k] = origin[k] + side * x[k] + up * y[k] + forward * z[k];
}

void ResetCar(CarRecord& car, int32_t slot, bool headStartSlot) {
    car.LapTimer = car.PrevLapTimer = 0.0f;
    // The race clock starts again at 0: a previous run's clock must not date the first passing times,
    // which the gaps to the cars ahead and behind are read from.
    car.PrevClock = 0.0f;
    car.Progress = 0.0f;
    car.LastLapTime = car.BestLapTime = car.SlowestLapTime = car.LapDisplayTimer = 0.0f;
    car.RaceTime = 0.0f;
    car.RaceTimeProjected = 0;
    // Places start at grid slot + 1, so the first car on the grid leads until UpdateRacePositions
    // runs.
    car.RacePosition = car.PrevRacePosition = slot + 1;
    // A head-start car begins on lap 1 with one line crossing already counted and its lap marked
    // invalid.
    car.Lap = car.LineCrossings = headStartSlot ? 1 : 0;
    car.LapInvalid = headStartSlot ? 1 : 0;
    car.Flags &= ~kCarFinished;
    car.WayPoint = 0;
    car.WayPointSide = 0.0f;
    car.TopSpeedTimer = 0.0f;
    car.TopSpeedCount = 0;
    car.OffTrack = 0;
    // This seeds 10 s at the current OpponentFactor, so AdaptOpponentPerformance's first averages
    // start from that factor.
    car.PerformanceSum = car.WindowSum = OpponentFactor * 10.0f;
    car.PerformanceTime = car.WindowTime = 10.0f;
    // The scoring's values: per-opponent timers start at 10 s so nothing is judged before a contact.
    for (int32_t j = 0; j < kMaxCars; ++j) {
        car.RearBlameTimer[j] = car.SideBlameTimer[j] = car.SinceRammedBy[j] = 10.0f;
        car.RearBlame[j] = car.SideBlame[j] = 0.0f;
    }
    // Off-road distance is measured from the odometer reading at the start.
    car.OffRoadOdometer = car.Odometer;
    car.OffRoadTime = car.OffRoadDistance = 0.0f;
    car.OffRoad = 0;
    car.OffRoadExitLine = 0.0f;
    car.OffRoadExitSegment = 0;
    car.PendingOvertakes = 0;
    car.OvertakeTimer = 0.0f;
    car.PositionBalance = car.FieldShare = car.RacingTime = 0.0f;
    car.NoDriftTime = car.DriftEpisodeTime = car.DriftEntrySpeed = car.DriftScore = 0.0f;
}

} // namespace

void PlaceCarsOnGrid() {
    const int32_t n = std::clamp(CarCount, 0, kMaxCars);
    RaceSetupRecord& s = RaceSetup;
    int32_t order[kMaxCars];
    for (int32_t i = 0; i < n; ++i)
        order[i] = i;
    // Cars are ordered by start position, with ties keeping car order, and renumbered 1..n, so
    // gaps and duplicates in the set-up become a dense grid. slotOf holds each car's 0-based slot.
    std::stable_sort(order, order + n, [](int32_t a, int32_t b) {
        return RaceSetup.Entries[a].StartPosition < RaceSetup.Entries[b].StartPosition;
    });
    int32_t slotOf[kMaxCars] = {};
    for (int32_t k = 0; k < n; ++k) {
        s.Entries[order[k]].StartPosition = k + 1;
        slotOf[order[k]] = k;
    }

    const bool line = HasIdealLine();
    const bool wayPoints = CurrentRaceMode() == RaceModeKind::WayPoint && !WayPointList.empty();
    StartSegment = FinishSegment = -1;
    if (line) ChooseStartAndFinish();
    // ChooseStartAndFinish clears HeadStartMetres on point-to-point lines and when Goal5Extra is
    // set, so a head start only happens on a circuit.
    const bool headStart = line && s.HeadStartMetres >= 1;

    float origin[3] = {};
    float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t segment = 0;
    if (line) {
        const TrackSegment& g = Segment(StartSegment);
        TrackPosition at{};
        at.segment = StartSegment;
        // FindTrackSegment gives the frame at the start segment's position, and the whole grid is
        // laid out in that frame.
        FindTrackSegment(at, g.position[0], g.position[1], g.position[2]);
        std::memcpy(origin, g.position, sizeof origin);
        std::memcpy(frame, at.frame, sizeof frame);
        segment = StartSegment;
    }

    for (int32_t i = 0; i < n; ++i) {
        CarRecord& car = Cars[i];
        const int32_t slot = slotOf[i];
        const float height = GridHeight(car);
        float pos[3];
        const float* pose = frame;
        float headFrame[9];
        // In a way-point race every car is put on the first way point itself, with no side or
        // forward offset between cars.
        if (wayPoints) {
            const WaterRecord& w = WayPointList[0];
            Offset(w.position, w.frame, 0.0f, height, 0.0f, pos);
            pose = w.frame;
        } else if (headStart && slot == 0) {
            // The first car starts HeadStartMetres·10 along the line ahead of the start, wrapped
            // on a circuit: a start at 500 with head start 30 gives 800.
            float d = Segment(StartSegment).aiDistance + float(s.HeadStartMetres) * 10.0f;
            if (TrackClosed && IdealLineLength > 0.0f) d = std::fmod(d, IdealLineLength);
            float point[3];
            PointAlongLine(d, point, headFrame);
            Offset(point, headFrame, 25.0f, height, 0.0f, pos);
            pose = headFrame;
        } else {
            // Behind a head start the other cars move up one row. Slots alternate sides at ±25 and
            // step back 40 from 120, so slot 3 sits at side −25, 240 behind the start.
            const int32_t row = headStart ? slot - 1 : slot;
            const float side = slot % 2 == 0 ? 25.0f : -25.0f;
            Offset(origin, frame, side, height, -(120.0f + 40.0f * float(row)), pos);
        }
        // Way-point cars are given segment 0; the others are given the start segment.
        PlaceCar(car, car.Index, pos[0], pos[1], pos[2], pose, wayPoints ? 0 : segment);
        car.PrevTrackPos = car.TrackPos;
        ResetCar(car, slot, headStart && slot == 0);
        // StartOffset is the way-point car's starting aiDistance; on a circuit it is the distance
        // left to the line's end, otherwise 0. ProjectFinishTimes combines it with Progress.
        if (WayPointRace)
            car.StartOffset = car.TrackPos.aiDistance;
        else if (line && TrackClosed)
            car.StartOffset = IdealLineLength - car.TrackPos.aiDistance;
        else
            car.StartOffset = 0.0f;

        RaceCarEntry& e = s.Entries[i];
        e.AntiFairnessPoints = e.OvertakingPoints = e.CheatingPoints = e.DriftPoints = e.MishapPoints = 0;
        e.KilometresDriven = 0.0f;
        e.OpponentLevelPoints = e.LeadPoints = 0;

        car.InShadow = IsInShadow(car.Position[0], car.Position[1], car.Position[2]) ? 1 : 0;
        // The shade starts fully at the shadow state: 1 in shadow, 0 in light.
        car.ShadeLevel = float(car.InShadow);
    }
}
