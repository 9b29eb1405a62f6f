/*
 * Holds the storage for the loaded scenario and the routines that read or clear it. These are the
 * sun direction behind a mutex, the lookups from texture to surface and from world point to grid
 * cell, and UnloadScenario, which releases the scenario's device objects, frees its tables and
 * returns the globals to their empty values. UnloadScenario may run at any point of a partial
 * load, because each release clears its pointer and each table is swapped with an empty one.
 */
#include "engine/scenery/Scenario.h"

#include "engine/ObjectPool.h"
#include "engine/PtxTexture.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"

#include <cmath>
#include <cstring>

char ScenarioName[64] = "nix";
int32_t ScenarioVariant = 0;
RelaxedAtomic<uint8_t> ScenarioVariant3{0};
uint8_t ScenarioLoaded = 0;
SunDirectionValue SunDirection;
float StartPosition[3] = {};
float StartOrientation[9] = {};

uint32_t SceneryVertexCount[kSceneryVertexSlots] = {};
IDirect3DVertexBuffer8* SceneryVertexBuffer[kSceneryVertexSlots] = {};
MyVtxStructE* SceneryVertexCopy[kSceneryVertexSlots] = {};

std::vector<uint16_t> SceneryIndices;
IDirect3DIndexBuffer8* SceneryIndexBuffer = nullptr;
int32_t GridColumns = 0;
int32_t GridRows = 0;
std::vector<GridCell> GridCells;
std::vector<QuadChunk> QuadChunks;
std::vector<int32_t> QuadChunkCells;
std::vector<TexChunk> TexChunks;
std::vector<SortPair> ChunkList;
std::vector<uint8_t> CollisionGrid;
std::vector<ObjectType> ObjectTypes;
std::vector<ObjPos> ObjPositions;
std::vector<ObjPosBB> ObjPosBBs;
std::vector<LampPoint> LampPoints;
int32_t StartMarkerObject = -1;
IDirect3DVertexBuffer8* BillboardVertexBuffer = nullptr;
IDirect3DIndexBuffer8* BillboardIndexBuffer = nullptr;
int32_t BillboardCount = 0;
SurfaceType SurfaceTypes[kMaxSurfaceTypes] = {};
int32_t SurfaceCount = 0;
int16_t SurfaceMap[kSurfaceMapEntries] = {};
int32_t TextureNameCount = 0;
IDirect3DTexture8* LoadedTextures[kMaxLoadedTextures] = {};
uint32_t LoadedTextureColours[kMaxLoadedTextures] = {};
int32_t LoadedTextureCount = 0;
IDirect3DTexture8* SunFlareTexture = nullptr;
std::vector<ScenePathObject> PathObjects;
std::vector<ScenePathPoint> PathPoints;
std::vector<TrackObject> TrackObjects;
std::vector<WaterRecord> WayPointList;
ShadowMapHeader ShadowMap = {};
std::vector<float> ShadowDepths;

// Set and Get take the same lock, so a reader never sees the three components from two different
// writes.
void SunDirectionValue::Set(float x, float y, float z) {
    std::lock_guard<std::mutex> guard(lock_);
    value_[0] = x;
    value_[1] = y;
    value_[2] = z;
}

void SunDirectionValue::Get(float* out) const {
    std::lock_guard<std::mutex> guard(lock_);
    out[0] = value_[0];
    out[1] = value_[1];
    out[2] = value_[2];
}

void ClearSceneryVertexSlots() {
    for (int i = 0; i < kSceneryVertexSlots; ++i) {
        SceneryVertexCount[i] = 0;
        SceneryVertexBuffer[i] = nullptr;
        SceneryVertexCopy[i] = nullptr;
    }
}

// An index outside the map, or a mapped value outside the loaded surfaces, gives surface 0. For
// example, with SurfaceCount 3, a map entry of 5 reads as surface 0.
int32_t SurfaceOfTexture(int32_t loadedTexture) {
    if (loadedTexture < 0 || loadedTexture >= int32_t(kSurfaceMapEntries)) return 0;
    const int32_t surface = SurfaceMap[loadedTexture];
    return surface >= 0 && surface < SurfaceCount ? surface : 0;
}

// The grid is centred on the world origin: column = floor(x / cell size) + columns / 2, using
// integer halving. Example with 8 columns and a cell size of 100: x = -250 gives floor(-2.5) = -3,
// plus 4, which is column 1. Working in double and checking the range before converting to int
// keeps far points from overflowing the cast.
bool CellOfPoint(float x, float z, int32_t* cell) {
    if (GridColumns <= 0 || GridRows <= 0 || !std::isfinite(x) || !std::isfinite(z)) return false;
    const double column = std::floor(double(x) / kGridCellSize) + GridColumns / 2;
    const double row = std::floor(double(z) / kGridCellSize) + GridRows / 2;
    if (column < 0 || row < 0 || column >= GridColumns || row >= GridRows) return false;
    *cell = int32_t(row) * GridColumns + int32_t(column);
    return true;
}

namespace {

// The pointer is cleared after release, so a second unload releases nothing twice.
template <class T> void Release(T*& p) {
    SafeRelease(p);
    p = nullptr;
}

// Swapping with an empty vector gives the capacity back too, which clear() would keep.
template <class T> void Free(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

} // namespace

// Order matters where one table points into another: pool objects are freed through ObjectTypes
// before that table is emptied, and billboard textures are released before ObjPosBBs is freed.
// SurfaceMap is zeroed, so every texture then maps to surface 0.
void UnloadScenario() {
    std::strcpy(ScenarioName, "nix");
    ScenarioLoaded = 0;
    Release(SunFlareTexture);
    for (int32_t i = 0; i < kMaxLoadedTextures; ++i) {
        Release(LoadedTextures[i]);
        LoadedTextureColours[i] = 0;
    }
    LoadedTextureCount = 0;
    TextureNameCount = 0;
    for (ObjPosBB& bb : ObjPosBBs)
        Release(bb.texture);
    for (ObjectType& type : ObjectTypes) {
        FreeObject(type.slot);
        type.slot = -1;
    }
    StartMarkerObject = -1;
    BillboardCount = 0;
    Free(LampPoints);
    Free(CollisionGrid);
    Free(ObjPosBBs);
    Free(ObjPositions);
    Free(ObjectTypes);
    Free(ChunkList);
    Free(QuadChunks);
    Free(QuadChunkCells);
    Free(TexChunks);
    Free(GridCells);
    Free(SceneryIndices);
    GridColumns = GridRows = 0;
    Release(SceneryIndexBuffer);
    Release(BillboardVertexBuffer);
    Release(BillboardIndexBuffer);
    for (int i = 0; i < kSceneryVertexSlots; ++i) {
        Release(SceneryVertexBuffer[i]);
        // The copies came from new[], so they are freed with delete[]; deleting a null slot does
        // nothing.
        delete[] SceneryVertexCopy[i];
        SceneryVertexCopy[i] = nullptr;
        SceneryVertexCount[i] = 0;
    }
    Free(TrackObjects);
    Free(TrackSegments);
    TrackSegmentCount = 0;
    TrackClosed = 0;
    RoadLength = IdealLineLength = 0.0f;
    FirstUsableSegment = LastUsableSegment = -1;
    SurfaceCount = 0;
    std::memset(SurfaceMap, 0, sizeof SurfaceMap);
    Free(PathObjects);
    Free(PathPoints);
    Free(WayPointList);
    Release(CloudTexture);
    CloudPicture = 0;
    Free(ShadowDepths);
    ShadowMap = ShadowMapHeader{};
}
