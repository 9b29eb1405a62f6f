#pragma once
// The demo scenario's level data made from the circuit's description: ideal lines and way points, the
// ground (ribbon, walls, terrain) with its cells, chunks, surfaces and collision grid, and the objects.
#include "tools/formats/RgbaImage.h"
#include "tools/formats/ScenarioWriter.h"
#include "demo/generators/DemoTrack.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The scenario's name and its texture names in file order.
constexpr const char* kDemoScenarioName = "DemoLand";
constexpr int32_t kDemoTextureCount = 11;
extern const char* const kDemoTextureNames[kDemoTextureCount];
// The lake's surface height (units).
constexpr float kDemoWaterLevel = -12.0f;
// Where a lamp post's light sits in its model (units): its arm reaches along +x, towards the road.
constexpr float kDemoLampLight[3] = {46.0f, 78.0f, 0.0f};

// Track 1, the circuit (closed), and track 2, the stage (open), with track 1's way points; sets the start
// pose of the first grid slot.
void BuildDemoTrackLines(const DemoTrackDescription& track, ScenarioContent* c);

// The grid, vertices, indices, cells, chunks, surfaces and collision grid. False with a message when the
// collision self-test fails or a piece of ground leaves the grid.
bool BuildDemoTrackGeometry(const DemoTrackDescription& track, ScenarioContent* c, std::string* error);
// The lateral surface the description gives at |lateral| units from the centre, -1 beyond the walls.
int32_t DemoSurfaceAt(const DemoTrackDescription& track, float lateral);
// The centre line at the circuit's records, in units: x, z, heading (radians), distance.
using DemoCentreSamples = std::vector<std::array<double, 4>>;
DemoCentreSamples SampleDemoCentre(const DemoTrackDescription& track);
// Distance (units) from a world point to the centre line, closed through its samples.
float DemoDistanceToCentre(const DemoCentreSamples& line, float x, float z);
// Terrain height (units) at a world point: low near the road, hills farther out, the lake's basin.
float DemoTerrainHeight(const DemoTrackDescription& track, const DemoCentreSamples& line, float x, float z);
// The lake's depth below its surface at a world point (units), 0 or less on the shore and beyond.
float DemoLakeDepth(const DemoTrackDescription& track, const DemoCentreSamples& line, float x, float z);

// The ground cell holding a world point (x, z in units), -1 outside the grid.
inline int32_t DemoCellOf(const ScenarioContent& c, float x, float z) {
    const int32_t column = int32_t(std::floor(x / float(kGridCellSize))) + c.columns / 2;
    const int32_t row = int32_t(std::floor(z / float(kGridCellSize))) + c.rows / 2;
    if (column < 0 || row < 0 || column >= c.columns || row >= c.rows) return -1;
    return row * c.columns + column;
}

// A row-major frame applied to a vector (the objects' local axes into the world).
inline void DemoTurn(const float* frame, const float* v, float* out) {
    for (int r = 0; r < 3; ++r)
        out[r] = frame[3 * r] * v[0] + frame[3 * r + 1] * v[1] + frame[3 * r + 2] * v[2];
}

// The object models and their materials, in the order of the scenario's object names.
std::vector<ScenarioObjectFile> DemoSceneryObjects();
// The objects and their placements (trees, firs, stands, pylons, lamps with their lamp points), the track
// objects of both tracks (call after the lines) and the path objects (helicopter, boat, turning sign);
// call after the geometry.
void BuildDemoTrackObjects(const DemoTrackDescription& track, ScenarioContent* c);
void BuildDemoTrackObjectFiles(const DemoTrackDescription& track, ScenarioContent* c);
// The shadow map seen from the sun over the circuit, and the shade it casts baked into the ground's
// vertices and the placed objects' light flags; call after the objects.
void BuildDemoShadowMap(const DemoTrackDescription& track, ScenarioContent* c);
// Built-in checks of the level data: lamps inside their cells, path objects on their paths over ground or
// water, track objects beside the road, the shadow map over the circuit. False with a message.
bool CheckDemoScenery(const DemoTrackDescription& track, const ScenarioContent& c, std::string* error);
// The whole level data of DemoLand from demo/track/ring.txt, checked. False with a message.
bool BuildDemoScenarioContent(ScenarioContent* c, std::string* error);
// Pictures: the scenery textures by name, the objects' textures (file names with ".tga") and the sun glow.
std::vector<std::pair<std::string, RgbaImage>> DemoSceneryTextures();
std::vector<std::pair<std::string, RgbaImage>> DemoObjectTextures();
RgbaImage DemoSunGlow();
