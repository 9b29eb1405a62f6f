/*
 * Runs the computer-driver side of a headless drive. The free functions read the "option
 * aid/record" words and the perf, place, finish and release words of "at" lines, and ApplyAiEvent
 * writes those values onto a car. Start must be called first: it copies the ai and human masks,
 * writes the aid level, record flag and frame time into race globals, and sizes every per-car
 * vector to the ai mask's length. Each frame the drive loop then calls BeforeControls, DriveAi or
 * Aid for each car, AfterSteps and Report. Report reads the situation and plan ratio that DriveAi
 * and Aid left in the per-car vectors.
 */
#include "tools/commands/CarDriveAi.h"

#include "engine/scenery/TrackSegment.h"
#include "race/physics/CarPhysics.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/RaceServices.h"
#include "tools/commands/ScenarioCommand.h"

#include <cstdio>

bool ParseAiOption(const std::vector<std::string>& w, CarDriveAiOptions* options, bool* ok) {
    // Returns false only when w is not an aid or record option, so the caller can try its other
    // options. Otherwise it returns true, and *ok is set only if there is exactly one value in
    // range: 0..2 for aid, 0..1 for record. For example, "option aid 3" returns true with *ok
    // false.
    if (w.size() < 2 || (w[1] != "aid" && w[1] != "record")) return false;
    int64_t v = 0;
    *ok = w.size() == 3 && ParseToolInt(w[2], 0, w[1] == "aid" ? 2 : 1, &v);
    // Nothing is stored unless the value was valid.
    if (*ok && w[1] == "aid") options->aid = int32_t(v);
    if (*ok && w[1] == "record") options->record = uint8_t(v);
    return true;
}

bool ParseAiAtWord(const std::vector<std::string>& w, size_t* i, CarDriveAiEvent* event, bool* ok) {
    // finish and release take no value and leave *i alone. perf and place move *i onto their value
    // word, so the caller's ++i steps past it. Any other key returns false with *i unchanged.
    const std::string& key = w[*i];
    *ok = true;
    if (key == "finish") {
        event->finish = true;
        return true;
    }
    if (key == "release") {
        event->release = true;
        return true;
    }
    if (key != "perf" && key != "place") return false;
    // perf or place as the last word of the line is claimed as this function's key but is invalid.
    if (*i + 1 >= w.size()) {
        *ok = false;
        return true;
    }
    const std::string& value = w[++*i];
    if (key == "perf") {
        float f = 0.0f;
        *ok = ParseToolFloat(value, &f) && f >= 0.0f && f <= 10.0f;
        if (*ok) event->perf = f;
    } else {
        int64_t p = 0;
        *ok = ParseToolInt(value, 1, kMaxCars, &p);
        if (*ok) event->place = int32_t(p);
    }
    return true;
}

// Only fields the event set are written. finish adds kCarFinished and release removes
// kCarGridHold; neither ever clears the other.
void ApplyAiEvent(CarRecord& car, const CarDriveAiEvent& event) {
    if (event.perf) car.PerformanceFactor = *event.perf;
    if (event.place) car.RacePosition = *event.place;
    if (event.finish) car.Flags |= kCarFinished;
    if (event.release) car.Flags &= ~kCarGridHold;
}

void CarDriveAiRun::Start(const CarDriveAiOptions& options, float frame, const std::vector<uint8_t>& ai,
                          const std::vector<uint8_t>& human) {
    options_ = options;
    frame_ = frame;
    ai_ = ai;
    human_ = human;
    // The options and frame time go into the race globals as well as into the members, so they
    // apply for the whole run.
    DrivingAidLevel = options.aid;
    RecordRowFlag = options.record;
    FrameTime = frame;
    // Every per-car vector takes the ai mask's length. Aided indexes human_ by the same car
    // numbers, so human must be at least as long.
    const size_t n = ai.size();
    situation_.assign(n, AiSituation{});
    printed_.assign(n, AiSituation{});
    situationShown_.assign(n, 0);
    ratio_.assign(n, 0.0f);
    lastRoad_.assign(n, 0.0f);
    lapStart_.assign(n, 0.0f);
    laps_.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        CarRecord& car = Cars[i];
        car.PerformanceFactor = 1.0f;
        // Race positions are 1-based in car order: car 0 starts first.
        car.RacePosition = int32_t(i) + 1;
        Predict(int32_t(i));
        // The distance Predict just found becomes the lap baseline, so the first Report does not
        // see a wrap and count a lap.
        lastRoad_[i] = car.TrackPos.distance;
    }
}

bool CarDriveAiRun::Aided(int32_t car) const {
    // Only human cars are aided, only when the aid level is nonzero, and not while the car is held
    // on the grid.
    return human_[size_t(car)] && options_.aid != 0 && !(Cars[car].Flags & kCarGridHold);
}

void CarDriveAiRun::BeforeControls() {
    // The extents are computed for every car, human ones included, before any car's controls are
    // set.
    for (size_t i = 0; i < ai_.size(); ++i)
        AiCarExtents(Cars[i]);
}

void CarDriveAiRun::DriveAi(int32_t car) {
    // The situation is kept per car so Report can print it when it changes. The plan ratio is kept
    // for the state lines.
    AiDriveCar(Cars[car], &situation_[size_t(car)]);
    ratio_[size_t(car)] = situation_[size_t(car)].PlanRatio;
}

void CarDriveAiRun::Aid(int32_t car) {
    if (!Aided(car)) return;
    // Runs after the player controls were applied, so the aid's throttle and brake act on top of
    // them. The ratio comes from AiPlanSpeed in this case.
    ratio_[size_t(car)] = AiPlanSpeed(Cars[car], false);
    AiThrottleBrake(Cars[car]);
}

void CarDriveAiRun::Predict(int32_t car) {
    CarRecord& c = Cars[car];
    // The probe point is the position plus the velocity times ten frame times. At 1/60 s, k is
    // about 0.1667, so a car moving at 30 units/s is probed 5 units ahead.
    const float k = frame_ * 10.0f;
    FindTrackSegment(c.TrackPos, c.Position[0] + c.Velocity[0] * k, c.Position[1] + c.Velocity[1] * k,
                     c.Position[2] + c.Velocity[2] * k);
}

void CarDriveAiRun::AfterSteps() {
    for (size_t i = 0; i < ai_.size(); ++i)
        Predict(int32_t(i));
}

namespace {

// Free, Evade and Boxed return fixed words. Pass and Follow are formatted into the caller's
// buffer, and a Side of 0 or more counts as right.
const char* SituationText(const AiSituation& s, char* text, size_t size) {
    switch (s.Kind) {
    case AiSituationKind::Free:
        return "free";
    case AiSituationKind::Evade:
        return "evade";
    case AiSituationKind::Boxed:
        return "boxed";
    case AiSituationKind::Pass:
        std::snprintf(text, size, "pass %d %s", int(s.Car), s.Side < 0.0f ? "left" : "right");
        return text;
    case AiSituationKind::Follow:
        std::snprintf(text, size, "follow %d", int(s.Car));
        return text;
    }
    // A Kind outside the listed cases is reported as "free".
    return "free";
}

bool SameSituation(const AiSituation& a, const AiSituation& b) {
    // Side is compared only for Pass, so a stale Side on other kinds never causes a reprint.
    return a.Kind == b.Kind && a.Car == b.Car && (a.Kind != AiSituationKind::Pass || a.Side == b.Side);
}

void PrintState(int32_t n, int32_t i, const CarRecord& c, float ratio) {
    const TrackPosition& t = c.TrackPos;
    // The car counts as off the road when its left extent passes the left edge or its right extent
    // passes the right edge.
    const bool offroad = t.lateral + c.ExtentLeft < t.leftEdge || t.lateral + c.ExtentRight > t.rightEdge;
    std::printf("frame %d car %d track segment %d road %.4f line %.4f lateral %.4f offset %.4f limits %.4f "
                "%.4f offroad %d\n",
                n, i, int(t.segment), double(t.distance), double(t.aiDistance), double(t.lateral),
                double(t.lineOffset), double(t.leftEdge), double(t.rightEdge), offroad ? 1 : 0);
    std::printf(
        "frame %d car %d plan speed %.4f brake %.4f ratio %.4f dist %.4f segs %d stop %.4f grip %.4f\n", n, i,
        double(c.PlanSpeed), double(c.PlanBrake), double(ratio), double(c.PlanDistance), int(c.PlanSegments),
        double(c.StopDistance), double(c.GripScale));
    std::printf(
        "frame %d car %d lane target %.4f offset %.4f blend %.4f gain %.4f evade %d overtake %d side %.4f "
        "traffic %.4f %.4f\n",
        n, i, double(c.LaneTarget), double(c.LaneOffset), double(c.LaneBlend), double(c.SteerGain),
        c.EvadeRequest ? 1 : 0, int(c.OvertakeTarget), double(c.PassSide), double(c.TrafficSpeed),
        double(c.TrafficBrake));
    std::printf(
        "frame %d car %d pedals target %.4f throttle %.4f brake %.4f steer %.4f line %.4f counter %.4f "
        "radius %.4f cut %.4f\n",
        n, i, double(c.TargetSpeed), double(c.Throttle), double(c.Brake), double(c.SteerControl),
        double(c.SteerLine), double(c.CounterSteer), double(c.PathRadius), double(c.ThrottleCutTime));
    std::printf("frame %d car %d grid %d target %.4f reset %.4f stuck %.4f\n", n, i, int(c.GridRevState),
                double(c.GridRpmTarget), double(c.ResetTimer), double(c.StuckTime));
}

} // namespace

void CarDriveAiRun::Report(int32_t frame, float time, bool print) {
    for (size_t i = 0; i < ai_.size(); ++i) {
        const int32_t car = int32_t(i);
        // Cars that are neither ai-driven nor aided this frame print nothing, and their lap state
        // is not updated.
        if (!ai_[i] && !Aided(car)) continue;
        const CarRecord& c = Cars[i];
        // The situation line is printed on its first showing and then only when SameSituation
        // reports a change.
        if (ai_[i] && (!situationShown_[i] || !SameSituation(situation_[i], printed_[i]))) {
            char text[32];
            std::printf("frame %d car %d situation %s\n", frame, car,
                        SituationText(situation_[i], text, sizeof text));
            printed_[i] = situation_[i];
            situationShown_[i] = 1;
        }
        // A lap ends when the road distance passes the start forward.
        const float road = c.TrackPos.distance;
        // Counted only on a closed track with a positive length, when the distance falls by more
        // than half the road. For example, with RoadLength 1000, going from 990 to 5 is a drop of
        // 985 > 500 and counts as a lap. Small backward moves do not.
        if (TrackClosed && RoadLength > 0.0f && lastRoad_[i] - road > 0.5f * RoadLength) {
            ++laps_[i];
            std::printf("frame %d car %d lap %d time %.4f\n", frame, car, int(laps_[i]),
                        double(time - lapStart_[i]));
            // Lap times run from the previous lap's end, and the first lap runs from time 0.
            lapStart_[i] = time;
        }
        // Updated every frame whether or not print is set, so lap detection does not depend on
        // --every.
        lastRoad_[i] = road;
        if (print) PrintState(frame, car, c, ratio_[i]);
    }
}
