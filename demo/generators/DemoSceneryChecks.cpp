// Built-in checks of the demo scenario's scenery: what the level files hold must stand where the game will
// look for it.
#include "demo/generators/DemoContent.h"
#include "demo/generators/DemoTrackBuild.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

std::string At(float x, float z) {
    return " at " + std::to_string(int32_t(std::lround(x))) + " " + std::to_string(int32_t(std::lround(z)));
}

// Every cell's lamps lie in the cell and above the ground, and the cells' ranges cover the list in order.
bool CheckLamps(const DemoTrackDescription& track, const DemoCentreSamples& line, const ScenarioContent& c,
                std::string* error) {
    // next is the index where the following cell's lamps must start, so the cells have to take
    // consecutive ranges of the list, beginning at 0, with no gaps or overlaps.
    size_t next = 0;
    for (size_t cell = 0; cell < c.cells.size(); ++cell) {
        const ScenarioFileCell& fc = c.cells[cell];
        // The range is checked before any lamp is read: e.g. if cell 0 holds firstLamp 0 and
        // lampCount 3, cell 1 must start at 3.
        if (size_t(fc.firstLamp) != next || fc.lampCount < 0 ||
            next + size_t(fc.lampCount) > c.lamps.size()) {
            *error = "lamp points of cell " + std::to_string(cell) + " out of order";
            return false;
        }
        for (int32_t k = 0; k < fc.lampCount; ++k) {
            const LampPoint& lamp = c.lamps[next + size_t(k)];
            const float x = lamp.position[0], z = lamp.position[2];
            // A lamp must fall back into the very cell that lists it when looked up by its x and
            // z.
            if (DemoCellOf(c, x, z) != int32_t(cell)) {
                *error = "a lamp of cell " + std::to_string(cell) + " lies outside it" + At(x, z);
                return false;
            }
            // 30 units are 3 m above the terrain height at the lamp's spot.
            if (lamp.position[1] < DemoTerrainHeight(track, line, x, z) + 30.0f) {
                *error = "a lamp hangs lower than 3 m" + At(x, z);
                return false;
            }
        }
        next += size_t(fc.lampCount);
    }
    // Lamps past the last cell's range belong to no cell.
    if (next != c.lamps.size()) {
        *error = "lamp points outside every cell's range";
        return false;
    }
    return true;
}

// Every path object names a model and a sound the game has and keeps its points; the helicopter flies
// high over the ground and the boat keeps to the water, points and the chords between them.
bool CheckPaths(const DemoTrackDescription& track, const DemoCentreSamples& line, const ScenarioContent& c,
                std::string* error) {
    const std::vector<std::string>& sounds = DemoSoundsGroupRacePaths();
    for (const ScenarioFilePathObject& o : c.pathObjects) {
        // The model index and the point range are checked first, so the lookups below stay inside
        // their vectors.
        if (o.objectType >= c.objects.size() || o.pointCount < 2 ||
            size_t(o.firstPoint) + o.pointCount > c.pathPoints.size()) {
            *error = "a path object without its model or its points";
            return false;
        }
        const std::string& name = c.objects[o.objectType].name;
        // An object without a sound passes; otherwise "Sounds/<sound>.wav" must be one of the
        // paths group "sounds" writes.
        if (!o.sound.empty() &&
            std::find(sounds.begin(), sounds.end(), "Sounds/" + o.sound + ".wav") == sounds.end()) {
            *error = name + "'s sound " + o.sound + " is not written";
            return false;
        }
        for (uint16_t k = 0; k < o.pointCount; ++k) {
            const ScenePathPoint& a = c.pathPoints[size_t(o.firstPoint) + k];
            // The modulo pairs the last point with the first, so the path is checked as a closed
            // loop: with 4 points, k 3 pairs with point 0.
            const ScenePathPoint& b = c.pathPoints[size_t(o.firstPoint) + (k + 1u) % o.pointCount];
            // Eight samples per chord, at f 0 to 0.875; the chord's end is checked as the start of
            // the next chord.
            for (float f = 0.0f; f < 1.0f; f += 0.125f) {
                const float x = a.position[0] + (b.position[0] - a.position[0]) * f;
                const float y = a.position[1] + (b.position[1] - a.position[1]) * f;
                const float z = a.position[2] + (b.position[2] - a.position[2]) * f;
                if (DemoCellOf(c, x, z) < 0) {
                    *error = name + "'s path leaves the grid" + At(x, z);
                    return false;
                }
                if (name == "Heli1" && y < DemoTerrainHeight(track, line, x, z) + 200.0f) {
                    *error = "the helicopter flies lower than 20 m" + At(x, z);
                    return false;
                }
                // The boat's hull reaches 3 m from its path: water at least 1 m deep under all of it.
                if (name == "Boat1")
                    for (int side = 0; side < 4; ++side) {
                        // Sides 0 and 1 shift the sample 30 units along +x and -x, sides 2 and 3
                        // along +z and -z; the path point itself is tested only for its height.
                        const float hx = x + (side == 0 ? 30.0f : side == 1 ? -30.0f : 0.0f);
                        const float hz = z + (side == 2 ? 30.0f : side == 3 ? -30.0f : 0.0f);
                        // The path must lie on the water level within 0.01, and each of the four
                        // hull points needs at least 10 units of depth.
                        if (std::fabs(y - kDemoWaterLevel) > 0.01f ||
                            DemoLakeDepth(track, line, hx, hz) < 10.0f) {
                            *error = "the boat leaves the water" + At(hx, hz);
                            return false;
                        }
                    }
            }
        }
    }
    return true;
}

// Track objects stand on the run-off: off the road and inside the walls.
bool CheckTrackObjects(const DemoTrackDescription& track, const DemoCentreSamples& line,
                       const ScenarioContent& c, std::string* error) {
    // The road's edge is the end of the second-to-last strip, or 0 with fewer than two strips.
    const float road = float(track.strips.size() >= 2 ? track.strips[track.strips.size() - 2].to : 0);
    for (const ScenarioTrackFiles& t : c.tracks)
        for (const TrackObject& o : t.trackObjects) {
            const float d = DemoDistanceToCentre(line, o.position[0], o.position[2]);
            // An object must name an existing model, lie in the grid, stand at least 3 m beyond
            // the road's edge and at least 1 m inside the wall.
            if (o.type < 0 || size_t(o.type) >= c.objects.size() ||
                DemoCellOf(c, o.position[0], o.position[2]) < 0 || d < road + 30.0f ||
                d > float(track.wallLateral) - 10.0f) {
                *error = "a track object off the run-off" + At(o.position[0], o.position[2]);
                return false;
            }
        }
    return true;
}

// The shadow map covers the whole road.
bool CheckShadowMap(const DemoCentreSamples& line, const ScenarioContent& c, std::string* error) {
    // A scenario without a shadow map passes.
    if (!c.shadowHeader) return true;
    const ShadowMapHeader& h = *c.shadowHeader;
    // The map needs at least 2 by 2 depths, exactly columns times rows of them.
    if (h.columns < 2 || h.rows < 2 || c.shadowDepths.size() != size_t(h.columns) * h.rows) {
        *error = "the shadow map's depths do not fill it";
        return false;
    }
    for (const auto& s : line) {
        const float x = float(s[0]), z = float(s[1]);
        // Each centre-line sample is projected with matrix entries 0 and 6 for u and 1 and 7 for
        // v, then offset and scaled; it must land within columns - 1 by rows - 1.
        const float u = (h.matrix[0] * x + h.matrix[6] * z - h.offsetU) / h.scaleU;
        const float v = (h.matrix[1] * x + h.matrix[7] * z - h.offsetV) / h.scaleV;
        if (u < 0.0f || v < 0.0f || u > float(h.columns - 1) || v > float(h.rows - 1)) {
            *error = "the shadow map misses the road" + At(x, z);
            return false;
        }
    }
    return true;
}

} // namespace

bool CheckDemoScenery(const DemoTrackDescription& track, const ScenarioContent& c, std::string* error) {
    // The centre line is sampled once for all checks; && stops at the first failing check, so
    // error holds its message alone.
    const DemoCentreSamples line = SampleDemoCentre(track);
    return CheckLamps(track, line, c, error) && CheckPaths(track, line, c, error) &&
           CheckTrackObjects(track, line, c, error) && CheckShadowMap(line, c, error);
}
