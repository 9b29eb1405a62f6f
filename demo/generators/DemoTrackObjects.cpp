// Where the demo scenario's objects stand: trees and swaying firs, grandstands, pylons, lamp posts with
// their lamp points, the footbridge and the turning sign's post; the marshal posts with their crates and
// barrels (track objects of both tracks); the helicopter, the boat and the sign that move on their paths.
#include "demo/generators/DemoTrackBuild.h"

#include "engine/EngineMath.h"
#include "engine/scenery/SceneryRecords.h"
#include "tools/formats/ProceduralNoise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

int16_t TypeIndex(const ScenarioContent& c, const char* name) {
    for (size_t i = 0; i < c.objects.size(); ++i)
        if (c.objects[i].name == name) return int16_t(i);
    return 0;
}

// The world point (units) at s metres, lateral units to the right, and the heading there.
void PointAt(const DemoTrackDescription& track, double s, double lateral, float* x, float* z,
             float* heading) {
    const DemoCentrePoint p = DemoCentreAt(track, s);
    *x = float(p.x * 10.0 + lateral * std::cos(p.heading));
    *z = float(p.z * 10.0 - lateral * std::sin(p.heading));
    *heading = float(p.heading);
}

// Circles (x, z, radius in units) kept free of trees: the lake and its shore, the buildings, the stands.
struct KeepOut {
    std::vector<std::array<float, 3>> circles;
    bool Free(float x, float z) const {
        for (const auto& c : circles)
            if (std::hypot(x - c[0], z - c[1]) < c[2]) return false;
        return true;
    }
};

KeepOut KeepOutOf(const DemoTrackDescription& track) {
    KeepOut k;
    if (track.lake[2] > 0.0)
        k.circles.push_back(
            {float(track.lake[0] * 10.0), float(track.lake[1] * 10.0), float(track.lake[2] * 13.0 + 40.0)});
    float x, z, heading;
    if (track.pits[1] > track.pits[0])
        for (double s = track.pits[0] - 5.0; s <= track.pits[1] + 5.0; s += 5.0) {
            PointAt(track, s, track.pitsLateral + track.pitsDepth / 2.0, &x, &z, &heading);
            k.circles.push_back({x, z, float(track.pitsDepth) / 2.0f + 60.0f});
        }
    if (track.bridge >= 0.0)
        for (double side : {-1.0, 1.0}) {
            PointAt(track, track.bridge, side * 255.0, &x, &z, &heading);
            k.circles.push_back({x, z, 90.0f});
        }
    for (double s : track.stands)
        for (double along = -15.0; along <= 15.0; along += 5.0) {
            PointAt(track, s + along, -(track.wallLateral + 90.0), &x, &z, &heading);
            k.circles.push_back({x, z, 70.0f});
        }
    return k;
}

// A helicopter's loop: an ellipse around the circuit's middle, flown clockwise seen from above.
void HelicopterPath(const DemoTrackDescription& track, ScenarioContent* c) {
    if (track.helicopter[0] <= 0.0) return;
    const int32_t n = 16;
    ScenarioFilePathObject o;
    o.pointCount = uint16_t(n);
    o.objectType = uint16_t(TypeIndex(*c, "Heli1"));
    o.firstPoint = uint16_t(c->pathPoints.size());
    o.orientationMode = 2; // banked into the turns
    o.sound = "heli";
    o.volume = 90;
    o.pitch = 100;
    o.range = 60;
    for (int32_t k = 0; k < n; ++k) {
        const double a = 2.0 * std::numbers::pi * k / n;
        ScenePathPoint p{};
        p.position[0] = float(track.helicopter[0] * 10.0 * std::sin(a));
        p.position[1] = float(track.helicopter[2]);
        p.position[2] = float(track.helicopter[1] * 10.0 * std::cos(a));
        p.speed = float(track.helicopter[3]);
        c->pathPoints.push_back(p);
    }
    c->pathObjects.push_back(o);
}

// A boat circling on the lake, half way out from its centre.
void BoatPath(const DemoTrackDescription& track, ScenarioContent* c) {
    if (track.lake[2] <= 0.0 || track.boatSpeed <= 0.0) return;
    const int32_t n = 10;
    ScenarioFilePathObject o;
    o.pointCount = uint16_t(n);
    o.objectType = uint16_t(TypeIndex(*c, "Boat1"));
    o.firstPoint = uint16_t(c->pathPoints.size());
    o.orientationMode = 4; // leaning gently into the turn
    o.sound = "boat";
    o.volume = 80;
    o.pitch = 100;
    o.range = 25;
    for (int32_t k = 0; k < n; ++k) {
        const double a = -2.0 * std::numbers::pi * k / n;
        ScenePathPoint p{};
        p.position[0] = float(track.lake[0] * 10.0 + track.lake[2] * 5.0 * std::sin(a));
        p.position[1] = kDemoWaterLevel;
        p.position[2] = float(track.lake[1] * 10.0 + track.lake[2] * 5.0 * std::cos(a));
        p.speed = float(track.boatSpeed);
        c->pathPoints.push_back(p);
    }
    c->pathObjects.push_back(o);
}

// The sign turning on the pit building's roof: two points in one place, half a turn a second.
void SignPath(const DemoTrackDescription& track, ScenarioContent* c) {
    if (track.pits[1] <= track.pits[0]) return;
    ScenarioFilePathObject o;
    o.pointCount = 2;
    o.objectType = uint16_t(TypeIndex(*c, "Sign1"));
    o.firstPoint = uint16_t(c->pathPoints.size());
    o.orientationMode = 3;
    float x, z, heading;
    PointAt(track, (track.pits[0] + track.pits[1]) / 2.0, track.pitsLateral + track.pitsDepth / 2.0, &x, &z,
            &heading);
    for (int k = 0; k < 2; ++k)
        c->pathPoints.push_back({{x, float(track.pitsHeight), z}, 0.0f, 50.0f});
    c->pathObjects.push_back(o);
}

} // namespace

void BuildDemoTrackObjects(const DemoTrackDescription& track, ScenarioContent* c) {
    c->objects = DemoSceneryObjects();
    std::vector<std::vector<ScenarioFileObjPos>> byCell(c->cells.size());
    std::vector<std::vector<LampPoint>> lampsByCell(c->cells.size());
    auto place = [&](const char* name, float x, float z, float y, float heading, float scale = 1.0f) {
        const int32_t cell = DemoCellOf(*c, x, z);
        if (cell < 0) return;
        ScenarioFileObjPos o;
        o.type = uint16_t(TypeIndex(*c, name));
        o.position[0] = x;
        o.position[1] = y;
        o.position[2] = z;
        o.heading = heading;
        o.scale = scale;
        byCell[size_t(cell)].push_back(o);
    };
    const DemoCentreSamples line = SampleDemoCentre(track);
    const KeepOut keepOut = KeepOutOf(track);
    // Trees and firs scattered beyond the walls, none far out of sight.
    const float reach = float(c->columns * kGridCellSize) / 2.0f - 200.0f;
    const auto scatter = [&](int32_t count, int32_t seed, bool firs) {
        SeededRandom random{uint64_t(seed)};
        for (int32_t placed = 0, tries = 0; placed < count && tries < 100000; ++tries) {
            const float x = float((random.Unit() * 2.0 - 1.0) * reach),
                        z = float((random.Unit() * 2.0 - 1.0) * reach);
            const float d = DemoDistanceToCentre(line, x, z);
            if (d < float(track.wallLateral + track.treeMargin) + 40.0f || d > 1600.0f || !keepOut.Free(x, z))
                continue;
            const float y = DemoTerrainHeight(track, line, x, z);
            if (firs) {
                // Drawn one by one: the order in which a call's arguments are evaluated is the compiler's
                // choice, and a fir's size and heading must not depend on it.
                const float scale = float(0.8 + 0.4 * random.Unit());
                const float heading = float(random.Unit() * 2.0 * std::numbers::pi);
                place("Fir1", x, z, y, heading, scale);
            } else {
                place("Tree1", x, z, y, 0.0f);
            }
            ++placed;
        }
    };
    scatter(track.trees, track.treeSeed, false);
    scatter(track.firs, track.firSeed, true);
    // Grandstands outside the left wall of the start straight, facing the track.
    for (double s : track.stands) {
        float x, z, heading;
        PointAt(track, s, -(track.wallLateral + 90.0), &x, &z, &heading);
        place("Stand1", x, z, DemoTerrainHeight(track, line, x, z), heading);
    }
    // Pylons on the inner run-off of the chicane (arcs that follow an arc of the other hand), shared by
    // length.
    std::vector<std::pair<double, const DemoTrackPiece*>> chicane; // start of the piece, piece
    double begin = 0.0, total = 0.0;
    for (size_t i = 0; i < track.pieces.size(); ++i) {
        const DemoTrackPiece& p = track.pieces[i];
        const auto turn = [&](size_t k) { return k < track.pieces.size() ? track.pieces[k].radius : 0.0; };
        const bool before = i > 0 && turn(i - 1) * p.radius < 0.0, after = turn(i + 1) * p.radius < 0.0;
        if (p.radius != 0.0 && (before || after)) {
            chicane.emplace_back(begin, &p);
            total += p.length;
        }
        begin += p.length;
    }
    const DemoStrip& road = track.strips[track.strips.size() >= 2 ? track.strips.size() - 2 : 0];
    for (const auto& [start, piece] : chicane) {
        const int32_t count = int32_t(std::lround(track.pylons * piece->length / total));
        for (int32_t k = 0; k < count; ++k) {
            float x, z, heading;
            const double lateral = (piece->radius > 0.0 ? 1.0 : -1.0) * (road.to + track.pylonMargin);
            PointAt(track, start + piece->length * (k + 0.5) / count, lateral, &x, &z, &heading);
            place("Pylon", x, z, 0.0f, heading);
        }
    }
    // Lamp posts on the run-off, alternately right and left, their arms over the road; none by the bridge
    // or a marshal post. Each lamp's light is a lamp point of its cell.
    const double lap = DemoLapLength(track);
    if (track.lampSpacing > 0.0)
        for (int32_t k = 0; track.lampSpacing * (k + 0.5) < lap; ++k) {
            const double s = track.lampSpacing * (k + 0.5);
            bool clear = track.bridge < 0.0 || std::fabs(s - track.bridge) > 12.0;
            for (const auto& m : track.marshals)
                clear = clear && std::fabs(s - m[0]) > 12.0;
            if (!clear) continue;
            const double side = k % 2 == 0 ? 1.0 : -1.0;
            float x, z, heading;
            PointAt(track, s, side * track.lampLateral, &x, &z, &heading);
            // The arm reaches along the post's +x: towards the left from the right side.
            const float facing = side > 0.0 ? heading + float(std::numbers::pi) : heading;
            place("Lamp1", x, z, 0.0f, facing);
            float frame[9], light[3];
            MatrixFromAngles(frame, 0.0f, facing, 0.0f);
            DemoTurn(frame, kDemoLampLight, light);
            LampPoint lamp{{x + light[0], light[1], z + light[2]}, 0};
            const int32_t cell = DemoCellOf(*c, lamp.position[0], lamp.position[2]);
            if (cell >= 0) lampsByCell[size_t(cell)].push_back(lamp);
        }
    // The footbridge across the road.
    if (track.bridge >= 0.0) {
        float x, z, heading;
        PointAt(track, track.bridge, 0.0, &x, &z, &heading);
        place("Bridge1", x, z, 0.0f, heading);
    }
    c->objPos.clear();
    c->lamps.clear();
    for (size_t i = 0; i < c->cells.size(); ++i) {
        c->cells[i].firstObjPos = int16_t(c->objPos.size());
        c->cells[i].objPosCount = int16_t(byCell[i].size());
        c->objPos.insert(c->objPos.end(), byCell[i].begin(), byCell[i].end());
        c->cells[i].firstLamp = int16_t(c->lamps.size());
        c->cells[i].lampCount = int16_t(lampsByCell[i].size());
        c->lamps.insert(c->lamps.end(), lampsByCell[i].begin(), lampsByCell[i].end());
    }
    c->pathObjects.clear();
    c->pathPoints.clear();
    HelicopterPath(track, c);
    BoatPath(track, c);
    SignPath(track, c);
}

void BuildDemoTrackObjectFiles(const DemoTrackDescription& track, ScenarioContent* c) {
    // Each marshal post with two crates and two barrels beside it, on every track.
    std::vector<TrackObject> objects;
    auto add = [&](const char* name, double s, double lateral, double turn) {
        float x, z, heading;
        PointAt(track, s, lateral, &x, &z, &heading);
        TrackObject o;
        std::memset(&o, 0, sizeof o);
        o.type = TypeIndex(*c, name);
        o.position[0] = x;
        o.position[1] = 0.0f;
        o.position[2] = z;
        MatrixFromAngles(o.frame, 0.0f, heading + float(turn), 0.0f);
        objects.push_back(o);
    };
    for (const auto& [s, lateral] : track.marshals) {
        const double side = lateral < 0.0 ? -1.0 : 1.0;
        // The hut's window faces the road.
        add("Marshal1", s, lateral, side < 0.0 ? 0.0 : std::numbers::pi);
        add("Kiste1", s - 4.0, lateral, 0.3);
        add("Kiste1", s - 5.5, lateral + side * 15.0, 0.9);
        add("HFASS", s + 3.5, lateral - side * 5.0, 0.0);
        add("HFASS", s + 4.5, lateral + side * 5.0, 0.0);
    }
    for (ScenarioTrackFiles& t : c->tracks) {
        t.trackObjects = objects;
        t.writeTob = !objects.empty();
    }
}
