/*
 * Applies a line-based text to the engine's race state, so HUD rendering can be checked against
 * chosen values. Each line is split by LineWords and dispatched on its first word to the scenario,
 * car, set, passing or waypoint handler. Each handler returns 0, 1 when loading or setup fails, or
 * 2 for a malformed line, and the first nonzero status stops the text with its 1-based line. The
 * kCarFields and kGlobals tables map names to typed addresses, and Store parses the values into
 * them. Lines before a failure keep their effect.
 */
#include "tools/harness/RenderHudState.h"

#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/rules/RaceControlTables.h"
#include "race/RaceServices.h"
#include "race/rules/Scoring.h"
#include "tools/harness/ScenarioLoad.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Words of a line; quoted words keep their spaces (no escapes), '#' outside quotes ends the line.
bool LineWords(const std::string& line, std::vector<std::string>* words) {
    words->clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // Only a '#' outside quotes gets here; the quote branch below consumes a quoted '#' as
        // part of its word.
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        if (c == '"') {
            const size_t end = line.find('"', i + 1);
            // An unterminated quote makes the whole line malformed, which gives status 2.
            if (end == std::string::npos) return false;
            // A pair of quotes with nothing between them gives an empty word.
            words->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        // A bare word ends at whitespace or '#', so "a#b" gives "a". A quote inside a bare word is
        // kept as a character.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '#')
            ++end;
        words->push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// The element type Store writes at a named address.
enum class Kind { F32, I32, I16, U8, U32 };

// A car field: its name on a line, its element type, how many elements it takes, and an accessor
// returning the member's address in a given car.
struct Field {
    const char* name;
    Kind kind;
    int32_t count;
    void* (*at)(CarRecord&);
};

// The lambda captures nothing, so it converts to the plain function pointer that Field holds.
#define DRAVO_CAR_FIELD(name, kind, count, member)                                                           \
    Field {                                                                                                  \
        name, kind, count, [](CarRecord& c) -> void* { return &c.member; }                                   \
    }

// Names are matched exactly and case-sensitively. "Segment" and "SegmentFraction" reach into
// TrackPos.
const Field kCarFields[] = {
    DRAVO_CAR_FIELD("Position", Kind::F32, 3, Position),
    DRAVO_CAR_FIELD("Orientation", Kind::F32, 9, Orientation),
    DRAVO_CAR_FIELD("Velocity", Kind::F32, 3, Velocity),
    DRAVO_CAR_FIELD("Speed", Kind::F32, 1, Speed),
    DRAVO_CAR_FIELD("Gear", Kind::I16, 1, Gear),
    DRAVO_CAR_FIELD("EngineRpm", Kind::F32, 1, EngineRpm),
    DRAVO_CAR_FIELD("RevLimit", Kind::F32, 1, RevLimit),
    DRAVO_CAR_FIELD("DamagePoints", Kind::F32, 1, DamagePoints),
    DRAVO_CAR_FIELD("Flags", Kind::U32, 1, Flags),
    DRAVO_CAR_FIELD("BrakeLight", Kind::F32, 1, BrakeLight),
    DRAVO_CAR_FIELD("Brake", Kind::F32, 1, Brake),
    DRAVO_CAR_FIELD("ResetLock", Kind::F32, 1, ResetLock),
    DRAVO_CAR_FIELD("ContactGrace", Kind::F32, 1, ContactGrace),
    DRAVO_CAR_FIELD("ShadeLevel", Kind::F32, 1, ShadeLevel),
    DRAVO_CAR_FIELD("InShadow", Kind::I32, 1, InShadow),
    DRAVO_CAR_FIELD("SteerAngle", Kind::F32, 1, SteerAngle),
    DRAVO_CAR_FIELD("WheelTravel", Kind::F32, 4, WheelTravel),
    DRAVO_CAR_FIELD("ContactPoints", Kind::F32, 12, ContactPoints),
    DRAVO_CAR_FIELD("DriverLean", Kind::F32, 3, DriverLean),
    DRAVO_CAR_FIELD("Lap", Kind::I32, 1, Lap),
    DRAVO_CAR_FIELD("LineCrossings", Kind::I32, 1, LineCrossings),
    DRAVO_CAR_FIELD("LapTimer", Kind::F32, 1, LapTimer),
    DRAVO_CAR_FIELD("LastLapTime", Kind::F32, 1, LastLapTime),
    DRAVO_CAR_FIELD("BestLapTime", Kind::F32, 1, BestLapTime),
    DRAVO_CAR_FIELD("LapDisplayTimer", Kind::F32, 1, LapDisplayTimer),
    DRAVO_CAR_FIELD("RacePosition", Kind::I32, 1, RacePosition),
    DRAVO_CAR_FIELD("Progress", Kind::F32, 1, Progress),
    DRAVO_CAR_FIELD("WayPoint", Kind::I32, 1, WayPoint),
    DRAVO_CAR_FIELD("Countdown", Kind::F32, 1, Countdown),
    DRAVO_CAR_FIELD("OffTrack", Kind::U8, 1, OffTrack),
    DRAVO_CAR_FIELD("Segment", Kind::I32, 1, TrackPos.segment),
    DRAVO_CAR_FIELD("SegmentFraction", Kind::F32, 1, TrackPos.fraction),
    DRAVO_CAR_FIELD("PlanSegments", Kind::I32, 1, PlanSegments),
    DRAVO_CAR_FIELD("HudMessageTimer", Kind::F32, 1, HudMessageTimer),
    DRAVO_CAR_FIELD("SignKind", Kind::I32, 1, SignKind),
    DRAVO_CAR_FIELD("SignAlpha", Kind::F32, 1, SignAlpha),
};

#undef DRAVO_CAR_FIELD

struct Global {
    const char* name;
    Kind kind;
    int32_t count;
    void* (*at)();
};

#define DRAVO_GLOBAL(name, kind, count, variable)                                                            \
    Global {                                                                                                 \
        name, kind, count, []() -> void* { return &variable; }                                               \
    }

// The accessors return the addresses of engine globals. Array entries take several values:
// GoalValue takes kRaceSetupGoals numbers and CarPort takes kMaxCars.
const Global kGlobals[] = {
    DRAVO_GLOBAL("CameraCar", Kind::I32, 1, CameraCar),
    DRAVO_GLOBAL("PlayerCar", Kind::I32, 1, PlayerCar),
    DRAVO_GLOBAL("LapCount", Kind::I32, 1, RaceSetup.LapCount),
    DRAVO_GLOBAL("RaceClock", Kind::F32, 1, RaceClock),
    DRAVO_GLOBAL("FrameTime", Kind::F32, 1, FrameTime),
    DRAVO_GLOBAL("GoalValue", Kind::I32, kRaceSetupGoals, RaceSetup.GoalValue),
    DRAVO_GLOBAL("GoalSet", Kind::U8, kRaceSetupGoals, RaceSetup.GoalSet),
    DRAVO_GLOBAL("Goal4Scaled", Kind::F32, 1, RaceSetup.Goal4Scaled),
    DRAVO_GLOBAL("Realism", Kind::I32, 1, RaceSetup.Realism),
    DRAVO_GLOBAL("MissionValue30", Kind::I32, 1, RaceSetup.MissionValue30),
    DRAVO_GLOBAL("RecordHolder", Kind::I32, 1, RaceSetup.RecordHolder),
    DRAVO_GLOBAL("SplitScreen", Kind::U8, 1, RaceSetup.SplitScreen),
    DRAVO_GLOBAL("CarPort", Kind::I32, kMaxCars, RaceSetup.CarPort),
    DRAVO_GLOBAL("Mph", Kind::U8, 1, MphOption),
    DRAVO_GLOBAL("SideBySide", Kind::U8, 1, SideBySideOption),
    DRAVO_GLOBAL("TurnSigns", Kind::U8, 1, TurnSignsOption),
    DRAVO_GLOBAL("Damage", Kind::U8, 1, DamageOption),
    DRAVO_GLOBAL("Mirror", Kind::U8, 1, MirrorOption),
    DRAVO_GLOBAL("CameraMode", Kind::I32, 5, CameraMode),
    DRAVO_GLOBAL("ShowTurnSigns", Kind::U8, 1, ShowTurnSigns),
    DRAVO_GLOBAL("MissionDisplay", Kind::U8, 1, MissionDisplay),
    DRAVO_GLOBAL("LapRace", Kind::U8, 1, LapRace),
    DRAVO_GLOBAL("StartSegment", Kind::I32, 1, StartSegment),
    DRAVO_GLOBAL("FinishSegment", Kind::I32, 1, FinishSegment),
};

#undef DRAVO_GLOBAL

// Stores values[0..count) at p as the kind; false for a number that does not fit.
bool Store(Kind kind, void* p, const std::vector<std::string>& w, size_t from, int32_t count) {
    // Exactly count values are required, so "set Mph 1 2" fails. If a later value is bad, the
    // elements already written stay written.
    if (w.size() != from + size_t(count)) return false;
    for (int32_t k = 0; k < count; ++k) {
        const std::string& s = w[from + size_t(k)];
        int64_t v = 0;
        switch (kind) {
        case Kind::F32: {
            float f = 0.0f;
            if (!ParseToolFloat(s, &f)) return false;
            static_cast<float*>(p)[k] = f;
            break;
        }
        case Kind::I32:
            if (!ParseToolInt(s, INT32_MIN, INT32_MAX, &v)) return false;
            static_cast<int32_t*>(p)[k] = int32_t(v);
            break;
        case Kind::I16:
            if (!ParseToolInt(s, INT16_MIN, INT16_MAX, &v)) return false;
            static_cast<int16_t*>(p)[k] = int16_t(v);
            break;
        case Kind::U8:
            if (!ParseToolInt(s, 0, 255, &v)) return false;
            static_cast<uint8_t*>(p)[k] = uint8_t(v);
            break;
        case Kind::U32: {
            // A "0x" or "0X" prefix selects base 16: "0x10" stores 16, while "10" stores 10.
            const bool hex = s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0;
            char* end = nullptr;
            const unsigned long long u = std::strtoull(s.c_str(), &end, hex ? 16 : 10);
            // strtoull leaves end at the start of an empty string, so emptiness is checked
            // separately. Any character left over also fails.
            if (s.empty() || *end || u > 0xFFFFFFFFull) return false;
            static_cast<uint32_t*>(p)[k] = uint32_t(u);
            break;
        }
        }
    }
    return true;
}

// The 1-based track is optional; a loaded scenario stays until the tool ends.
int32_t Scenario(const std::vector<std::string>& w, HudStateResult* r) {
    ScenarioLoadOptions o;
    // The track defaults to 1 when the fourth word is absent.
    int64_t variant = 0, track = 1;
    if (w.size() < 3 || w.size() > 4 || !ParseToolInt(w[2], -1000, 1000, &variant) ||
        (w.size() == 4 && !ParseToolInt(w[3], 1, 99, &track)))
        return 2;
    // A folder name under the game folder, never a path.
    if (w[1].empty() || w[1].find_first_of("/\\:") != std::string::npos ||
        w[1].find("..") != std::string::npos)
        return 2;
    o.name = w[1];
    o.variant = int32_t(variant);
    o.track = int32_t(track);
    // A scenario that fails to load gives status 1, not 2.
    if (!LoadScenarioOnDevice(o)) return 1;
    r->scenario = true;
    return 0;
}

// InitCar from the entry, placed at the origin (or the scenario's start) on its wheels.
int32_t ReadCarType(int32_t i, const std::vector<std::string>& w, HudStateResult* r) {
    // The entry starts zeroed, so colour, driver and plate not given on the line stay 0.
    RaceCarEntry entry{};
    int64_t v = 0;
    // Form: "car <i> type <row> [colour n] [driver n] [plate style text]", with the options in any
    // order and repeatable, a later one winning.
    if (w.size() < 4 || !ParseToolInt(w[3], 1, INT32_MAX, &v)) return 2;
    entry.CarTypeRow = int32_t(v);
    for (size_t k = 4; k < w.size();) {
        if ((w[k] == "colour" || w[k] == "driver") && k + 1 < w.size()) {
            // A driver must be 0..11; a colour may be any value from 0 up.
            if (!ParseToolInt(w[k + 1], 0, w[k] == "driver" ? 11 : INT32_MAX, &v)) return 2;
            (w[k] == "colour" ? entry.ColorIndex : entry.DriverIndex) = int32_t(v);
            k += 2;
        } else if (w[k] == "plate" && k + 2 < w.size()) {
            // The plate text must fit together with its terminator, so a text of sizeof PlateText
            // characters or more is refused.
            if (!ParseToolInt(w[k + 1], 0, 11, &v) || w[k + 2].size() >= sizeof entry.PlateText) return 2;
            entry.PlateStyle = int32_t(v);
            std::snprintf(entry.PlateText, sizeof entry.PlateText, "%s", w[k + 2].c_str());
            k += 3;
        } else {
            return 2;
        }
    }
    RaceSetup.Entries[i] = entry;
    CarRecord& car = Cars[i];
    // The car's old objects are freed before InitCar fills the slot again.
    FreeCarObjects(car);
    // Fails with 1 when InitCar fails or the car has no body object.
    if (!InitCar(car, i, &entry) || car.BodyObject < 0) return 1;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (ScenarioLoaded)
        PlaceCar(car, i, StartPosition[0], StartPosition[1], StartPosition[2], StartOrientation, 0);
    else
        PlaceCar(car, i, 0.0f, 0.0f, 0.0f, identity, 0);
    // The wheel contact bits are set so the car counts as resting on its wheels.
    car.Flags |= kCarWheelContactBits;
    car.Index = i;
    // CarCount grows to cover the highest typed index: typing car 3 first makes CarCount 4, and
    // cars 0..2 stay as they were.
    CarCount = std::max(CarCount, i + 1);
    RaceSetup.NumCars = CarCount;
    r->cars = true;
    // Cleared here and set again only by a later ContactPoints line for this car.
    r->contacts[i] = false;
    return 0;
}

int32_t ReadCarLine(const std::vector<std::string>& w, HudStateResult* r) {
    int64_t v = 0;
    if (w.size() < 3 || !ParseToolInt(w[1], 0, kMaxCars - 1, &v)) return 2;
    const int32_t i = int32_t(v);
    if (w[2] == "type") return ReadCarType(i, w, r);
    if (i >= CarCount) return 2; // fields of a car that was not set up
    // The message is a single word; quote it to include spaces.
    if (w[2] == "message") {
        if (w.size() != 4) return 2;
        ShowHudMessage(Cars[i], w[3].c_str());
        return 0;
    }
    for (const Field& f : kCarFields) {
        if (w[2] != f.name) continue;
        if (!Store(f.kind, f.at(Cars[i]), w, 3, f.count)) return 2;
        if (w[2] == "ContactPoints") r->contacts[i] = true;
        return 0;
    }
    return 2;
}

int32_t SetLine(const std::vector<std::string>& w, HudStateResult* r) {
    if (w.size() < 3) return 2;
    const std::string& name = w[1];
    int64_t v = 0;
    // Exactly one value, within min..max.
    auto one = [&](int64_t min, int64_t max) { return w.size() == 3 && ParseToolInt(w[2], min, max, &v); };
    if (name == "Paused" || name == "GameMode" || name == "RaceMode") {
        // Paused takes 0..1, while GameMode and RaceMode take 0..4. RaceMode writes both GameMode
        // and RaceSetup.RaceMode.
        if (!one(0, name == "Paused" ? 1 : 4)) return 2;
        if (name == "Paused")
            Paused = uint8_t(v);
        else
            GameMode = int32_t(v);
        if (name == "RaceMode") RaceSetup.RaceMode = int32_t(v);
        return 0;
    }
    if (name == "ViewCount") {
        if (!one(1, 4)) return 2;
        // ViewCount is only recorded in the result; no engine global is written here.
        r->viewCount = int32_t(v);
        return 0;
    }
    if (name == "ViewRangeQuality") {
        if (!one(0, 2)) return 2;
        ViewRangeQuality = int32_t(v);
        return 0;
    }
    // Any other name is looked up among the globals, with the values starting at word 2.
    for (const Global& g : kGlobals)
        if (name == g.name) return Store(g.kind, g.at(), w, 2, g.count) ? 0 : 2;
    return 2;
}

// The passing-time table is made for the loaded track the first time a passing time is given.
int32_t PassingLine(const std::vector<std::string>& w, bool* tableMade) {
    int64_t car = 0, segment = 0;
    float seconds = 0.0f;
    // Needs a loaded track (TrackSegmentCount above 0) and a segment inside it: with 40 segments,
    // 0..39.
    if (w.size() != 4 || TrackSegmentCount <= 0 || !ParseToolInt(w[1], 0, kMaxCars - 1, &car) ||
        !ParseToolInt(w[2], 0, TrackSegmentCount - 1, &segment) || !ParseToolFloat(w[3], &seconds))
        return 2;
    // The flag belongs to one ApplyHudState call, so each call makes the table again at its first
    // passing line.
    if (!*tableMade) MakePassingTimes(TrackSegmentCount);
    *tableMade = true;
    SetPassingTime(int32_t(segment), int32_t(car), seconds);
    return 0;
}

// A way point at (x, y, z) facing +z, without a gate: the frame becomes a way-point race's.
int32_t WayPointLine(const std::vector<std::string>& w) {
    WaterRecord point{};
    // The -1 object type marks a point without a gate.
    point.objectType = -1;
    if (w.size() != 4) return 2;
    for (int k = 0; k < 3; ++k)
        if (!ParseToolFloat(w[size_t(k) + 1], &point.position[k])) return 2;
    point.frame[0] = point.frame[4] = point.frame[8] = 1.0f;
    WayPointList.push_back(point);
    // Every waypoint line sets the game mode again and appends to WayPointList, so points
    // accumulate in line order.
    GameMode = int32_t(RaceModeKind::WayPoint);
    return 0;
}

} // namespace

HudStateResult ApplyHudState(const std::string& text) {
    HudStateResult r;
    size_t start = 0;
    std::vector<std::string> w;
    bool passingTable = false;
    // The loop runs while start is at most the text's size. A text ending in '\n' therefore yields
    // a final empty line, which is skipped, and an empty text applies nothing.
    for (int32_t number = 1; start <= text.size(); ++number) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // Moves past the newline; at the last line this goes one past the size and ends the loop.
        start = end + 1;
        int32_t status = 0;
        if (!LineWords(line, &w)) {
            status = 2;
        } else if (w.empty()) {
            // Blank and comment-only lines are skipped but still counted, so reported lines match
            // the text.
            continue;
        } else if (w[0] == "scenario") {
            status = Scenario(w, &r);
        } else if (w[0] == "car") {
            status = ReadCarLine(w, &r);
        } else if (w[0] == "set") {
            status = SetLine(w, &r);
        } else if (w[0] == "passing") {
            status = PassingLine(w, &passingTable);
        } else if (w[0] == "waypoint") {
            status = WayPointLine(w);
        } else {
            status = 2;
        }
        // The first failing line stops the text; the lines before it have already changed the
        // engine's state.
        if (status != 0) {
            r.status = status;
            r.line = number;
            return r;
        }
    }
    return r;
}
