// dravo-tool race run <data set file> <trajectory file> [--frame <s>] [--frames <n>] [--every <k>]
//   [--clock <ms>] [--passing <segment>] [--save <data set file>]
// Plays a scripted race through the race rules: the set-up from the data set, the scenario from the
// current directory, the cars moved along the trajectory file's paths, and every race event printed.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/car/CarType.h"
#include "race/rules/RaceControl.h"
#include "race/RaceServices.h"
#include "race/frame/RaceSetupFill.h"
#include "race/physics/CarPhysics.h"
#include "race/rules/Scoring.h"
#include "tools/harness/EngineToolSession.h"
#include "tools/harness/RacePlayPrint.h"
#include "tools/commands/ScenarioCommand.h"
#include "tools/common/FileReason.h"
#include "tools/common/TextArguments.h"
#include "tools/common/ToolArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace race_control_command {
namespace {

// Reads a trajectory script of per-car paths and timed events, then loads the data set and its
// scenario, builds the cars from the race set-up and steps the race rules frame by frame. In each
// frame, set lines whose time has come are latched per car, and each car is snapshotted and moved
// along its active path. Velocity, acceleration and odometer come from the displacement, and the
// latched overrides are applied on top. Crashes and contacts fire once, then scoring, places and
// race state are updated, and each difference from the snapshot is printed. All shared state is
// engine globals (Cars, RaceSetup, TrackSegments, RaceClock), and the script is read fully before
// the engine is touched.
struct Path {
    int32_t car = 0;
    float t0 = 0.0f, t1 = 0.0f;
    bool world = false;
    bool fromHere = false;      // road path starting where the car is
    float a0 = 0.0f, a1 = 0.0f; // road distances, or world x0, z0
    float b0 = 0.0f, b1 = 0.0f; // world x1, z1
    float l0 = 0.0f, l1 = 0.0f; // lateral
    float yaw = 0.0f;
    bool started = false;
};

// What a "set" line overrides; each kind maps to one Held slot in CarOverrides.
enum class SetKind { Damage, Steer, SideAccel, GripScale, Computer };

// a is the car, and b the second car of a Contact only; value is the set value, the crash impulse
// or the contact strength. done marks a crash or contact that has fired, and a Set is never marked
// done because ApplySets re-applies it every frame.
struct Event {
    enum Kind { Set, Crash, Contact } kind = Set;
    float t = 0.0f;
    int32_t a = 0, b = 0;
    SetKind set = SetKind::Damage;
    float value = 0.0f;
    bool done = false;
};

struct Script {
    std::vector<Path> paths;
    std::vector<Event> events;
};

// Accepts only car indexes 0 to kMaxCars - 1, so an event or path can index per-car arrays of
// kMaxCars without further checks.
bool ParseCar(const std::string& s, int32_t* car) {
    int64_t v = 0;
    if (!ParseToolInt(s, 0, kMaxCars - 1, &v)) return false;
    *car = int32_t(v);
    return true;
}

// Fails when fewer than n words follow from, or any word is not a float; out may be partly written
// on failure.
bool ParseFloats(const std::vector<std::string>& w, size_t from, size_t n, float* out) {
    if (w.size() < from + n) return false;
    for (size_t k = 0; k < n; ++k)
        if (!ParseToolFloat(w[from + k], &out[k])) return false;
    return true;
}

// Grammar: "car <c> <t0> <t1> road <d0|-> <d1> [lateral <l0> <l1>] [yaw <y>]", "car <c> <t0> <t1>
// world <x0> <z0> <x1> <z1> [yaw <y>]", "set <t> car <c> <kind> <v>", "crash <t> car <c> impulse
// <v>", "contact <t> car <a> <b> strength <v>". w is never empty here because ReadScript skips
// empty lines.
bool ParseLine(const std::vector<std::string>& w, Script* script) {
    if (w[0] == "car") {
        Path p;
        float t[2];
        // The size check comes first so that w[4] below is always in range.
        if (w.size() < 6 || !ParseCar(w[1], &p.car) || !ParseFloats(w, 2, 2, t)) return false;
        p.t0 = t[0];
        p.t1 = t[1];
        size_t i = 0;
        if (w[4] == "road") {
            if (w.size() < 7) return false;
            // "-" leaves a0 unset; PoseAt fills it from the car's road distance when the path
            // first becomes active.
            p.fromHere = w[5] == "-";
            if (!p.fromHere && !ParseToolFloat(w[5], &p.a0)) return false;
            if (!ParseToolFloat(w[6], &p.a1)) return false;
            i = 7;
            if (i < w.size() && w[i] == "lateral") {
                float l[2];
                if (!ParseFloats(w, i + 1, 2, l)) return false;
                p.l0 = l[0];
                p.l1 = l[1];
                i += 3;
            }
        } else if (w[4] == "world") {
            float v[4];
            if (!ParseFloats(w, 5, 4, v)) return false;
            p.world = true;
            p.a0 = v[0];
            p.a1 = v[1];
            p.b0 = v[2];
            p.b1 = v[3];
            i = 9;
        } else {
            return false;
        }
        if (i < w.size() && w[i] == "yaw") {
            if (!ParseFloats(w, i + 1, 1, &p.yaw)) return false;
            i += 2;
        }
        // Any word left over after the optional parts rejects the whole line.
        if (i != w.size()) return false;
        script->paths.push_back(p);
        return true;
    }
    Event e;
    // The exact word count is part of the match, so a line with an extra or missing word falls
    // through to the final rejection.
    if (w[0] == "set" && w.size() == 6 && w[2] == "car") {
        static const struct {
            const char* word;
            SetKind kind;
        } kinds[] = {{"damage", SetKind::Damage},
                     {"steer", SetKind::Steer},
                     {"sideaccel", SetKind::SideAccel},
                     {"gripscale", SetKind::GripScale},
                     {"computer", SetKind::Computer}};
        const auto* k =
            std::find_if(std::begin(kinds), std::end(kinds), [&w](const auto& k) { return w[4] == k.word; });
        if (k == std::end(kinds)) return false;
        e.kind = Event::Set;
        e.set = k->kind;
        if (!ParseToolFloat(w[1], &e.t) || !ParseCar(w[3], &e.a) || !ParseToolFloat(w[5], &e.value))
            return false;
    } else if (w[0] == "crash" && w.size() == 6 && w[2] == "car" && w[4] == "impulse") {
        e.kind = Event::Crash;
        if (!ParseToolFloat(w[1], &e.t) || !ParseCar(w[3], &e.a) || !ParseToolFloat(w[5], &e.value))
            return false;
    } else if (w[0] == "contact" && w.size() == 7 && w[2] == "car" && w[5] == "strength") {
        e.kind = Event::Contact;
        if (!ParseToolFloat(w[1], &e.t) || !ParseCar(w[3], &e.a) || !ParseCar(w[4], &e.b) ||
            !ParseToolFloat(w[6], &e.value) || e.a == e.b)
            return false;
    } else {
        return false;
    }
    script->events.push_back(e);
    return true;
}

// Reads the trajectory file; the number of the first bad line, -1 when it cannot be read, else 0.
int32_t ReadScript(const std::string& path, Script* script) {
    std::ifstream in(path);
    if (!in) return -1;
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        // Lines are numbered from 1 and blank or wordless lines still count, so the number
        // returned matches the line in the file.
        ++number;
        const std::vector<std::string> w = ScriptLineWords(line);
        if (w.empty()) continue;
        // Lines parsed before the bad one stay in the script, but the caller stops on any nonzero
        // result.
        if (!ParseLine(w, script)) return number;
    }
    return 0;
}

// The frame turned by yaw about its up axis (column 1).
void TurnFrame(const float* frame, float yaw, float* out) {
    // Only columns 0 and 2 of each row are mixed; yaw 0 copies the frame unchanged, and yaw π/2
    // puts -z in column 0 and x in column 2.
    const float c = std::cos(yaw), s = std::sin(yaw);
    for (int r = 0; r < 3; ++r) {
        const float x = frame[r * 3], y = frame[r * 3 + 1], z = frame[r * 3 + 2];
        out[r * 3] = c * x - s * z;
        out[r * 3 + 1] = y;
        out[r * 3 + 2] = s * x + c * z;
    }
}

// The pose at road distance d (wrapped on a circuit) and lateral offset l.
void RoadPose(float d, float l, float yaw, float* pos, float* frame) {
    const int32_t n = TrackSegmentCount;
    // Only a closed track with a positive length wraps: with RoadLength 1000, d = -10 becomes 990
    // and d = 1250 becomes 250; an open track keeps d as given.
    if (TrackClosed && RoadLength > 0.0f) {
        d = std::fmod(d, RoadLength);
        if (d < 0.0f) d += RoadLength;
    }
    int32_t i = 0;
    // Walks forward while the next segment starts at or before d, so i ends on the last segment
    // whose start distance is at most d.
    while (i + 1 < n && TrackSegments[size_t(i + 1)].distance <= d)
        ++i;
    const TrackSegment& a = TrackSegments[size_t(i)];
    const TrackSegment& b = TrackSegments[size_t(i) + 1];
    const float span = b.distance - a.distance;
    // The fraction of the way from a to b, clamped to 0..1; with a at 100, b at 150 and d = 120, f
    // is 0.4. A zero-length span gives f = 0.
    const float f = span > 0.0f ? std::clamp((d - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    float side[3];
    // The lateral offset runs along column 0 of segment a's frame.
    Column3(a.frame, 0, side);
    for (int k = 0; k < 3; ++k)
        pos[k] = a.position[k] + (b.position[k] - a.position[k]) * f + l * side[k];
    // The orientation is segment a's frame turned by yaw, not blended towards b.
    TurnFrame(a.frame, yaw, frame);
}

void WorldPose(const Path& p, float f, CarRecord& car, float* pos, float* frame) {
    // A straight line in x and z from (a0, a1) to (b0, b1).
    const float x = p.a0 + (p.b0 - p.a0) * f;
    const float z = p.a1 + (p.b1 - p.a1) * f;
    float y = 0.0f;
    // Height comes from the segment found nearest the point, using a copy of TrackPos so the car's
    // own track position is not changed here; without an ideal line the car sits at height 0.
    if (HasIdealLine()) {
        TrackPosition at = car.TrackPos;
        FindTrackSegment(at, x, car.Position[1], z);
        y = TrackSegments[size_t(std::clamp(at.segment, 0, TrackSegmentCount - 1))].position[1];
    }
    pos[0] = x;
    pos[1] = y;
    pos[2] = z;
    float base[9];
    // The heading follows the whole path's x/z direction, not the current point.
    MatrixFromDirection(base, p.b0 - p.a0, 0.0f, p.b1 - p.a1);
    TurnFrame(base, p.yaw, frame);
}

// Moves the car along the path that covers t (the last one listed wins); false when none does.
bool PoseAt(std::vector<Path>& paths, CarRecord& car, float t) {
    Path* active = nullptr;
    for (Path& p : paths)
        if (p.car == car.Index && t >= p.t0 && t <= p.t1) active = &p;
    if (!active) return false;
    Path& p = *active;
    // The start distance of a "-" path is taken once, on the first frame the path is active, and
    // kept for the rest of the path.
    if (!p.started) {
        p.started = true;
        if (p.fromHere) p.a0 = car.TrackPos.distance;
    }
    // With t0 = 2, t1 = 4 and t = 3, f is 0.5; a zero-length or reversed window gives f = 1, a
    // jump straight to the end.
    const float f = p.t1 > p.t0 ? std::clamp((t - p.t0) / (p.t1 - p.t0), 0.0f, 1.0f) : 1.0f;
    float pos[3], frame[9];
    if (p.world)
        WorldPose(p, f, car, pos, frame);
    else if (HasIdealLine())
        RoadPose(p.a0 + (p.a1 - p.a0) * f, p.l0 + (p.l1 - p.l0) * f, p.yaw, pos, frame);
    else
        return false;
    std::memcpy(car.Position, pos, sizeof pos);
    std::memcpy(car.Orientation, frame, sizeof frame);
    return true;
}

struct Held {
    bool active = false;
    float value = 0.0f;
};

// Values a `set` line holds from its time on.
struct CarOverrides {
    // Once active, a slot is never switched off; a later set of the same kind only changes its
    // value.
    Held damage, steer, sideAccel, gripScale, computer;
};

// Every set line whose time is at or before t is rewritten each frame in the order listed, so per
// car and kind the last-listed applicable line wins, not the one with the latest time.
void ApplySets(std::vector<Event>& events, float t, CarOverrides* o) {
    for (Event& e : events) {
        if (e.kind != Event::Set || e.t > t) continue;
        // e.a is always below kMaxCars (ParseCar), so it stays inside the caller's overrides array
        // even for cars beyond CarCount.
        CarOverrides& c = o[e.a];
        Held* h = e.set == SetKind::Damage      ? &c.damage
                  : e.set == SetKind::Steer     ? &c.steer
                  : e.set == SetKind::SideAccel ? &c.sideAccel
                  : e.set == SetKind::GripScale ? &c.gripScale
                                                : &c.computer;
        h->active = true;
        h->value = e.value;
    }
}

void Move(CarRecord& car, std::vector<Path>& paths, float t, float dt, const CarOverrides& o) {
    const float start[3] = {car.Position[0], car.Position[1], car.Position[2]};
    const float startVelocity[3] = {car.Velocity[0], car.Velocity[1], car.Velocity[2]};
    // A car with no active path does not move, so its velocity below comes out zero.
    PoseAt(paths, car, t);
    float moved = 0.0f;
    for (int k = 0; k < 3; ++k) {
        const float delta = car.Position[k] - start[k];
        moved += delta * delta;
        // Velocity is displacement per second scaled by 0.1: moving 2 units in a 0.02 s frame
        // gives 2 × 0.1 / 0.02 = 10.
        car.Velocity[k] = dt > 0.0f ? delta * 0.1f / dt : 0.0f;
    }
    car.Speed = Length3(car.Velocity);
    for (int k = 0; k < 3; ++k) {
        const float dv = car.Velocity[k] - startVelocity[k];
        // Acceleration is the change of that velocity over the frame; with dt 0 the raw change is
        // used.
        car.Acceleration[k] = dt > 0.0f ? dv / dt : dv;
    }
    // Multiplying by the transposed orientation gives acceleration in the car's own axes:
    // component 0 sideways, component 2 forward.
    MulMatTVec(car.Orientation, car.Acceleration, car.LocalAcceleration);
    car.SideAcceleration = car.LocalAcceleration[0];
    car.ForwardAcceleration = car.LocalAcceleration[2];
    // The odometer uses the same 0.1 scale and does not grow for a finished car or one held on the
    // grid.
    if (!(car.Flags & (kCarFinished | kCarGridHold))) car.Odometer += std::sqrt(moved) * 0.1f;
    car.Flags |= 0xF;
    // Overrides are applied after the derived values, so a "sideaccel" set replaces the computed
    // side acceleration.
    if (o.damage.active) car.DamagePoints = o.damage.value;
    if (o.steer.active) car.SteerControl = o.steer.value;
    if (o.sideAccel.active) car.SideAcceleration = o.sideAccel.value;
    if (o.gripScale.active) car.GripScale = o.gripScale.value;
    if (o.computer.active) {
        // A nonzero "computer" value sets the computer-driven flag, and zero clears it.
        if (o.computer.value != 0.0f)
            car.Flags |= kCarComputerDriven;
        else
            car.Flags &= ~kCarComputerDriven;
    }
    // The track position is refreshed from the final position for the race rules that run after
    // all cars have moved.
    FindTrackSegment(car.TrackPos, car.Position[0], car.Position[1], car.Position[2]);
}

void ApplyImpacts(std::vector<Event>& events, float t) {
    for (Event& e : events) {
        // Crashes and contacts fire once, on the first frame whose time reaches theirs.
        if (e.kind == Event::Set || e.done || e.t > t) continue;
        // done is set before the car-count check, so an event naming a car beyond CarCount is
        // dropped for good rather than retried.
        e.done = true;
        if (e.a >= CarCount || (e.kind == Event::Contact && e.b >= CarCount)) continue;
        CarRecord& a = Cars[e.a];
        if (e.kind == Event::Crash) {
            // A crash impulse of 1 or less does nothing; above 1 the crash timer restarts, and the
            // impulse is added only when the car is faster than 7.
            if (e.value > 1.0f) {
                a.CrashTimer = 0.0f;
                if (a.Speed > 7.0f) a.CrashImpulse += e.value;
            }
            continue;
        }
        CarRecord& b = Cars[e.b];
        // Both cars' contact timers restart, and JudgeCarContact gets copies of their velocities
        // taken before the call.
        a.SinceCarContact = b.SinceCarContact = 0.0f;
        const float va[3] = {a.Velocity[0], a.Velocity[1], a.Velocity[2]};
        const float vb[3] = {b.Velocity[0], b.Velocity[1], b.Velocity[2]};
        JudgeCarContact(a, b, va, vb, e.value);
    }
}

std::string LapText(float seconds) {
    // FormatLapTime writes into a 16-character buffer.
    char text[16];
    FormatLapTime(seconds, text, 0);
    return text;
}

// What a frame may change of a car, to print the changes.
struct Snapshot {
    uint32_t flags = 0;
    int32_t lap = 0, crossings = 0, wayPoint = 0, place = 0;
    uint8_t offTrack = 0, lapInvalid = 0;
    // In the order mishap, overtaking, drift, cheating, anti-fairness, matching the kinds printed
    // by PrintChanges.
    int32_t points[5] = {};
    float recordTime = 0.0f;
    int32_t recordHolder = -1;
};

// Besides the car's own fields, reads its set-up entry's points and the race-wide record, so a
// record change by any car shows in every snapshot.
Snapshot Take(const CarRecord& car) {
    const RaceCarEntry& e = RaceSetup.Entries[car.Index];
    Snapshot s;
    s.flags = car.Flags;
    s.lap = car.Lap;
    s.crossings = car.LineCrossings;
    s.wayPoint = car.WayPoint;
    s.place = car.RacePosition;
    s.offTrack = car.OffTrack;
    s.lapInvalid = car.LapInvalid;
    const int32_t points[5] = {e.MishapPoints, e.OvertakingPoints, e.DriftPoints, e.CheatingPoints,
                               e.AntiFairnessPoints};
    std::copy(points, points + 5, s.points);
    s.recordTime = RaceSetup.RecordTime;
    s.recordHolder = RaceSetup.RecordHolder;
    return s;
}

void PrintChanges(int32_t frame, const CarRecord& car, const Snapshot& before) {
    const Snapshot now = Take(car);
    const int32_t i = car.Index;
    // Released is printed on the frame the grid hold flag clears.
    if ((before.flags & kCarGridHold) && !(now.flags & kCarGridHold))
        std::printf("frame %d car %d released\n", frame, i);
    if (now.lap != before.lap || now.crossings != before.crossings)
        std::printf("frame %d car %d lap %d crossings %d\n", frame, i, now.lap, now.crossings);
    if (now.wayPoint != before.wayPoint) std::printf("frame %d car %d waypoint %d\n", frame, i, now.wayPoint);
    if (!(before.flags & kCarFinished) && (now.flags & kCarFinished))
        std::printf("frame %d car %d finished racetime %.4f\n", frame, i, double(car.RaceTime));
    // A lap is timed on a circuit when the lap count rises past 1 and the lap just ended was
    // valid; on an open track only the step from lap 1 to lap 2 is timed. For example, a circuit
    // car going from lap 2 to 3 with lapInvalid 0 prints a lap time.
    const bool timed = now.lap > before.lap &&
                       (TrackClosed ? now.lap > 1 && !before.lapInvalid : now.lap == 2 && before.lap == 1);
    if (timed && CurrentRaceMode() != RaceModeKind::WayPoint && HasIdealLine()) {
        // record is 1 only when this car now holds the record and either it did not hold it before
        // or the record time changed this frame.
        const bool record = RaceSetup.RecordHolder == i &&
                            (before.recordHolder != i || RaceSetup.RecordTime != before.recordTime);
        std::printf("frame %d car %d laptime \"%s\" best \"%s\" record %d\n", frame, i,
                    LapText(car.LastLapTime).c_str(), LapText(car.BestLapTime).c_str(), record ? 1 : 0);
    }
    static const char* const kinds[5] = {"mishap", "overtaking", "drift", "cheating", "unfair"};
    for (int k = 0; k < 5; ++k)
        if (now.points[k] != before.points[k])
            std::printf("frame %d car %d %s +%d total %d message \"%s\"\n", frame, i, kinds[k],
                        now.points[k] - before.points[k], now.points[k],
                        car.HudMessageTimer > 0.0f ? car.HudMessage : "-");
    if (now.place != before.place) std::printf("frame %d car %d place %d\n", frame, i, now.place);
    if (now.offTrack != before.offTrack) std::printf("frame %d car %d offtrack %d\n", frame, i, now.offTrack);
}

void PrintProgress(int32_t frame) {
    for (int32_t i = 0; i < CarCount; ++i) {
        const CarRecord& c = Cars[i];
        std::printf(
            "frame %d car %d progress %.4f racetime %.4f laptimer %.4f place %d countdown %.4f perf %.4f "
            "damage %.4f misfire %.4f\n",
            frame, i, double(c.Progress), double(c.RaceTime), double(c.LapTimer), c.RacePosition,
            double(c.Countdown), double(c.PerformanceFactor), double(c.DamageFactor), double(c.MisfireTimer));
    }
    std::printf("frame %d opponents %.4f\n", frame, double(OpponentFactor));
}

void PrintSetup() {
    // Grid lines give StartPosition - 1 as a zero-based slot.
    std::printf(
        "setup mode %d cars %d laps %d player %d record %.4f closed %d road %.4f line %.4f start %d finish "
        "%d opponents %.4f\n",
        int32_t(GameMode), CarCount, RaceSetup.LapCount, PlayerCar, double(RaceSetup.RecordTime),
        int32_t(TrackClosed), double(RoadLength), double(IdealLineLength), StartSegment, FinishSegment,
        double(OpponentFactor));
    for (int32_t i = 0; i < CarCount; ++i) {
        const CarRecord& c = Cars[i];
        std::printf("grid car %d slot %d pos %.4f %.4f %.4f segment %d lap %d offset %.4f\n", i,
                    RaceSetup.Entries[i].StartPosition - 1, double(c.Position[0]), double(c.Position[1]),
                    double(c.Position[2]), c.TrackPos.segment, c.Lap, double(c.StartOffset));
    }
}

// The results and mailbox lines as race play prints them, then the opponents' performance.
void PrintResults() {
    PrintRacePlayResults();
    std::printf("opponents %d\n", RaceSetup.OpponentPerformance);
}

// Defaults: 0.02 s frames, at most 100000 frames, no progress lines (every 0), clock 1, and no
// passing times (passing -1).
struct Options {
    std::string dataSet, trajectory, save;
    float frame = 0.02f;
    int64_t frames = 100000;
    int64_t every = 0;
    uint32_t clock = 1;
    int32_t passing = -1;
};

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    ToolArgs parser;
    parser
        .Value("--frame",
               [o](const std::string& v) {
                   // The frame length must be above 0 and at most 1 second.
                   return ParseToolFloat(v, &o->frame) && o->frame > 0.0f && o->frame <= 1.0f;
               })
        .Int("--frames", 0, 100000000, &o->frames)
        .Int("--every", 1, 100000000, &o->every)
        .Int("--clock", 0, 0xFFFFFFFFll, &o->clock)
        .Int("--passing", 0, 1000000, &o->passing)
        .Text("--save", &o->save);
    // Two positional arguments are taken: the data set and the trajectory file.
    if (int status = parser.ParseCommand(args, 2)) return status;
    o->dataSet = parser.Positional()[0];
    o->trajectory = parser.Positional()[1];
    return 0;
}

int RaceRun(const std::vector<std::string>& args) {
    Options o;
    if (int status = ParseOptions(args, &o)) return status;
    Script script;
    // A folder would open and read as an empty file.
    std::error_code ec;
    const int32_t bad =
        std::filesystem::is_directory(o.trajectory, ec) ? -1 : ReadScript(o.trajectory, &script);
    // An unreadable trajectory ends with status 1 and a bad line with status 2, both before the
    // data set is loaded.
    if (bad < 0) {
        std::string reason = UnreadableFileReason(o.trajectory);
        if (reason.empty()) reason = "it cannot be read";
        WriteMessage(stderr, "race run: cannot read %s: %s\n", o.trajectory.c_str(), reason.c_str());
        return 1;
    }
    if (bad > 0) {
        WriteMessage(stderr, "race run: bad trajectory line %d\n", bad);
        return 2;
    }
    EngineToolSession session;
    if (!session.LoadDataSet(o.dataSet)) {
        WriteMessage(stderr, "race run: cannot load %s: %s\n", o.dataSet.c_str(),
                     DataSetFaultReason(o.dataSet).c_str());
        return 1;
    }
    if (int status = session.StartInput()) return status;
    FillRaceSetup(g_Player.GetDataSet());
    // The performance at start is copied so that the current value can change during the race
    // while the start value stays.
    RaceSetup.OpponentPerformanceAtStart = RaceSetup.OpponentPerformance;
    PlayerCar = RaceSetup.PlayerEntry;
    ScenarioLoadOptions load;
    load.name = RaceSetup.TrackName;
    load.variant = RaceSetup.SceneryOption;
    // The scenario's track number is the set-up's Variant plus one.
    load.track = RaceSetup.Variant + 1;
    load.mode = RaceSetup.RaceMode;
    load.weather = RaceSetup.WeatherMode;
    load.clock = o.clock;
    if (!LoadScenarioForTool(load)) {
        WriteMessage(stderr, "race run: cannot load the scenario %s\n", RaceSetup.TrackName);
        UnloadScenarioForTool();
        return 1;
    }
    // At least one car and at most kMaxCars, whatever NumCars holds.
    CarCount = std::clamp(RaceSetup.NumCars, 1, kMaxCars);
    for (int32_t i = 0; i < CarCount; ++i) {
        // Each record is reset and its Type pointed at its own TypeData before the car type is
        // read into it.
        Cars[i] = CarRecord{};
        Cars[i].Index = i;
        Cars[i].Type = &Cars[i].TypeData;
        ReadCarType(Cars[i], RaceSetup.Entries[i]);
        ComputeCarPhysics(Cars[i]);
    }
    PrepareRace();
    PrintSetup();
    // The frame length is set after PrepareRace and the set-up print, and holds for every frame of
    // the loop.
    FrameTime = o.frame;

    CarOverrides overrides[kMaxCars];
    int32_t state = RaceState;
    std::printf("frame 0 clock %.4f state %d\n", double(RaceClock), state);
    for (int64_t frame = 1; frame <= o.frames; ++frame) {
        const int32_t n = int32_t(frame);
        // The time this frame aims at, one frame past the race clock as it stands when the frame
        // starts.
        const float t = RaceClock + FrameTime;
        ApplySets(script.events, t, overrides);
        // Snapshots are taken before each car moves, so the printed changes cover movement,
        // impacts, scoring and race updates together.
        Snapshot before[kMaxCars];
        for (int32_t i = 0; i < CarCount; ++i) {
            before[i] = Take(Cars[i]);
            Move(Cars[i], script.paths, t, FrameTime, overrides[i]);
        }
        ApplyImpacts(script.events, t);
        for (int32_t i = 0; i < CarCount; ++i) {
            // Cleared so that a message printed with points can only come from this frame's
            // UpdateScore.
            Cars[i].HudMessageTimer = 0.0f;
            UpdateScore(Cars[i]);
        }
        UpdateRacePositions();
        // The over flag is acted on only after the frame's changes and state are printed, so the
        // last frame is still reported.
        const uint8_t over = UpdateRace();
        for (int32_t i = 0; i < CarCount; ++i)
            PrintChanges(n, Cars[i], before[i]);
        if (RaceState != state) {
            state = RaceState;
            std::printf("frame %d clock %.4f state %d\n", n, double(RaceClock), state);
        }
        // With --every k, progress lines are printed on frames k, 2k, 3k and so on.
        if (o.every > 0 && frame % o.every == 0) PrintProgress(n);
        if (over) {
            std::printf("frame %d over\n", n);
            break;
        }
    }
    // Results are produced and printed whether the race ended or the frame limit ran out.
    ExecEngine("RaceResults");
    PrintResults();
    if (o.passing >= 0) {
        std::printf("passing %d", o.passing);
        // Passing times are printed for every one of the kMaxCars slots, not just the cars in the
        // race.
        for (int32_t i = 0; i < kMaxCars; ++i)
            std::printf(" %.4f", double(PassingTime(o.passing, i)));
        std::printf("\n");
    }
    int status = 0;
    // A failed save sets status 1, but the race control and scenario are still freed.
    if (!o.save.empty() && !g_Player.GetDataSet().SaveFile(o.save)) {
        WriteMessage(stderr, "race run: cannot save %s\n", o.save.c_str());
        status = 1;
    }
    FreeRaceControl();
    UnloadScenarioForTool();
    return status;
}

const ToolSubcommandRegistration
    kRegistration("race", "run",
                  "<data set file> <trajectory file> [--frame <s>] [--frames <n>] "
                  "[--every <k>] [--clock <ms>] [--passing <segment>] "
                  "[--save <data set file>]",
                  RaceRun);

} // namespace
} // namespace race_control_command
