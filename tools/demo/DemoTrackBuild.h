#pragma once
// The demo scenario's level data made from the circuit's description: ideal lines and way points, the
// ground (ribbon, walls, terrain) with its cells, chunks, surfaces and collision grid, and the objects.
#include "tools/RgbaImage.h"
#include "tools/ScenarioWriter.h"
#include "tools/demo/DemoTrack.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

// The scenario's name and its texture names in file order (the order of the texture chunks too).
constexpr const char* kDemoScenarioName = "DemoLand";
extern const char* const kDemoTextureNames[6];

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
// Terrain height (units) at a world point: low near the road, hills farther out.
float DemoTerrainHeight(const DemoCentreSamples& line, float x, float z);

// The objects and their placements (trees, stands, pylons); call after the geometry.
void BuildDemoTrackObjects(const DemoTrackDescription& track, ScenarioContent* c);
// Pictures: the scenery textures by name, the objects' textures (file names with ".tga") and the sun glow.
std::vector<std::pair<std::string, RgbaImage>> DemoSceneryTextures();
std::vector<std::pair<std::string, RgbaImage>> DemoObjectTextures();
RgbaImage DemoSunGlow();
