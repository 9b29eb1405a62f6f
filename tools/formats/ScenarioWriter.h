#pragma once
// Writer of scenario variants: every level file of "Scenarios\<name>\V<n>" built from a content record.
// MakeScenarioContent generates a small landscape with a track; tests change the record (or the bytes a
// Build function returns) to make broken files. The output is the same on every run.
#include "engine/scenery/SceneryRecords.h"
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ScenarioFileVertex {
    float x, y, z;
    uint32_t normal; // packed: bits 16..23 x, 8..15 y, 0..7 z
    float u, v;
    uint32_t light; // bits 16..23 alpha byte, 24..31 shade byte
    uint32_t specular;
};

struct ScenarioFileCell {
    uint16_t word0 = 0, word2 = 0;
    int32_t firstTriangle = 0, drawCost = 0, firstQuadChunk = 0, quadChunkCount = 0;
    float sphere[4] = {};
    int16_t firstObjPos = 0, objPosCount = 0, firstLamp = 0, lampCount = 0, vertexSlot = 0;
};

struct ScenarioFileObjPos {
    uint16_t type = 0;
    uint16_t light = 0;
    float position[3] = {};
    float heading = 0.0f;
    float scale = 1.0f;
};

struct ScenarioFilePathObject {
    uint16_t pointCount = 0, objectType = 0, firstPoint = 0, orientationMode = 0;
    std::string sound; // at most 32 bytes are written
    uint16_t volume = 0, pitch = 0, range = 0;
};

struct ScenarioFileTrackRecord {
    float position[3] = {};
    float distance = 0.0f;
    float radius = 0.0f;
    float frame[9] = {};
    float idealOffset = 0.0f;
    float aiDistance = 0.0f;
    int16_t leftEdge = 0, rightEdge = 0;
    uint16_t zone = 0;
};

struct ScenarioObjectFile {
    std::string name; // at most 32 bytes are written
    int16_t kind = 0;
    MoxFileModel model;
    std::vector<MtlMaterialText> materials;
    bool write = true; // false: the name is listed but no file exists
};

struct ScenarioTrackFiles {
    std::vector<TrackObject> trackObjects;
    std::vector<WaterRecord> wayPoints;
    std::vector<ScenarioFileTrackRecord> records;
    uint32_t closed = 0;
    bool writeTob = true, writeWtr = true, writeTrk = true;
};

struct ScenarioContent {
    std::string name;
    int32_t variant = 1;
    float start[3] = {};
    float orientation[9] = {};
    float sun[3] = {};
    std::array<std::vector<ScenarioFileVertex>, 64> slots;
    std::vector<uint16_t> indices;
    int32_t columns = 0, rows = 0;
    std::map<int, uint32_t> qadHeaderOverride; // header word -> value written instead
    std::vector<std::string> textureNames;     // at most 32 bytes each are written
    std::map<std::string, uint32_t> textures;  // texture files written: name -> colour 0xAARRGGBB
    std::vector<ScenarioObjectFile> objects;
    std::map<std::string, uint32_t> objectTextures; // "Objects\Textures" files: name (with .tga) -> colour
    std::vector<ScenarioFileCell> cells;
    std::vector<uint8_t> collision;
    std::vector<QuadChunk> quadChunks;
    std::vector<TexChunk> texChunks;
    std::vector<ScenarioFileObjPos> objPos;
    std::vector<LampPoint> lamps;
    std::vector<SurfaceType> surfaces;
    std::vector<int16_t> surfaceMap; // written when there are surfaces (256 entries)
    std::vector<ScenarioFilePathObject> pathObjects;
    std::vector<ScenePathPoint> pathPoints;
    bool writeSni = true;
    std::vector<ScenarioTrackFiles> tracks;
    std::optional<ShadowMapHeader> shadowHeader;
    std::vector<float> shadowDepths;
    bool writeSun = true;
    bool writeEnvMap = true;
    bool clouds = false; // the 31 cloud pictures under "Clouds"
};

// A unit normal as a vertex stores it: x, y and z in bytes 2, 1 and 0, each mapped from -1..1 to 0..255.
uint32_t PackScenarioNormal(float x, float y, float z);

// An object set on the ground at (x, z): simple = a placed object (ObjPos) of its cell, else a track object
// of every track; turned by angle about the vertical axis.
struct ScenarioPlacement {
    std::string name;
    float x = 0.0f, z = 0.0f;
    bool simple = true;
    float angle = 0.0f;
};

struct ScenarioOptions {
    std::string name;
    int32_t variant = 1;
    int32_t cells = 4; // cells along each side
    bool oval = true;  // closed oval, else an open line
    int32_t tracks = 1;
    bool clouds = false;
    // The whole grid one plane rising along +z by slope percent, on one surface, without scenery objects.
    bool plane = false;
    float slope = 0.0f;
    // The ground's surface record: particles, front grip, rear grip, rolling resistance, marks flag.
    std::optional<std::array<uint16_t, 5>> surface;
    // Walls across the grid at these world x: 40 units high, facing -x, on a solid surface, in the
    // collision grid.
    std::vector<float> walls;
    // Placed objects. A name the scenario does not have yet gets a box model: 10 units a side for the names
    // of the kick-object table, 40 for others.
    std::vector<ScenarioPlacement> placements;
};

ScenarioContent MakeScenarioContent(const ScenarioOptions& options);

// The files' bytes.
std::string BuildLvl(const ScenarioContent& c);
std::string BuildVtx(const ScenarioContent& c);
std::string BuildIdx(const ScenarioContent& c);
std::string BuildQad(const ScenarioContent& c);
std::string BuildSni(const ScenarioContent& c);
std::string BuildTob(const ScenarioTrackFiles& t);
std::string BuildWtr(const ScenarioTrackFiles& t);
std::string BuildTrk(const ScenarioTrackFiles& t);
std::string BuildShadowMap(const ShadowMapHeader& header, const std::vector<float>& depths);

// The collision block of a grid: per fine square the list of its cell's triangles 0..perCell - 1.
std::vector<uint8_t> BuildCollisionGrid(int32_t columns, int32_t rows, int32_t trianglesPerCell);
// The same with a triangle count per cell (row by row).
std::vector<uint8_t> BuildCollisionGrid(int32_t columns, int32_t rows, const std::vector<int32_t>& perCell);

// Writes the variant folder under root (a host folder: the game's working directory). False when a file
// cannot be written.
bool WriteScenario(const std::string& root, const ScenarioContent& c);
