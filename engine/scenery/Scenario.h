#pragma once
// The loaded scenario's globals. A loading thread fills them between LoadScenario and its completion flag;
// other threads read them only after that flag (the sun direction excepted: it has its own lock).
#include "engine/scenery/SceneryRecords.h"
#include "engine/PairSort.h"
#include "engine/RelaxedAtomic.h"
#include "platform/d3d8/D3D8.h"

#include <cstdint>
#include <mutex>
#include <vector>

// "nix" while no scenario is loaded.
extern char ScenarioName[64];
extern int32_t ScenarioVariant;
// Variant 3 was chosen: its own cloud column. The car viewer clears it on the main thread while a loader
// may set it.
extern RelaxedAtomic<uint8_t> ScenarioVariant3;
extern uint8_t ScenarioLoaded;

// The unit sun direction: a surface whose normal has a non-negative dot product with it faces the sun.
// The car viewer sets it while a loader may set it too, so it is read and written as one value.
class SunDirectionValue {
public:
    void Set(float x, float y, float z);
    void Get(float* out) const;

private:
    mutable std::mutex lock_;
    float value_[3] = {};
};
extern SunDirectionValue SunDirection;

extern float StartPosition[3];
extern float StartOrientation[9]; // row-major

// The scenery's 64 vertex-buffer slots: vertex count, buffer and system-memory copy.
constexpr int kSceneryVertexSlots = 64;
extern uint32_t SceneryVertexCount[kSceneryVertexSlots];
extern IDirect3DVertexBuffer8* SceneryVertexBuffer[kSceneryVertexSlots];
extern MyVtxStructE* SceneryVertexCopy[kSceneryVertexSlots];
// Empties the three slot tables (without releasing: used before anything is loaded).
void ClearSceneryVertexSlots();

// The ".idx" triangle list.
extern std::vector<uint16_t> SceneryIndices;
extern IDirect3DIndexBuffer8* SceneryIndexBuffer;

// Grid and chunks.
extern int32_t GridColumns;
extern int32_t GridRows;
extern std::vector<GridCell> GridCells;
extern std::vector<QuadChunk> QuadChunks;
extern std::vector<int32_t> QuadChunkCells; // per QuadChunk the GridCell that lists it, -1 none
extern std::vector<TexChunk> TexChunks;
extern std::vector<SortPair> ChunkList; // one entry per QuadChunk, filled by the renderer
extern std::vector<uint8_t> CollisionGrid;

// Objects.
extern std::vector<ObjectType> ObjectTypes;
extern std::vector<ObjPos> ObjPositions;
extern std::vector<ObjPosBB> ObjPosBBs;
extern std::vector<LampPoint> LampPoints;
extern int32_t StartMarkerObject;                     // pool slot of "Startz", -1 none
extern IDirect3DVertexBuffer8* BillboardVertexBuffer; // 32-byte vertices
extern IDirect3DIndexBuffer8* BillboardIndexBuffer;
extern int32_t BillboardCount;

// Surfaces.
extern SurfaceType SurfaceTypes[kMaxSurfaceTypes];
extern int32_t SurfaceCount;
extern int16_t SurfaceMap[kSurfaceMapEntries]; // loaded texture -> surface
// The surface of a loaded texture; an entry outside the surfaces reads as surface 0.
int32_t SurfaceOfTexture(int32_t loadedTexture);

// Textures.
extern int32_t TextureNameCount; // names in the ".qad"
extern IDirect3DTexture8* LoadedTextures[kMaxLoadedTextures];
extern uint32_t LoadedTextureColours[kMaxLoadedTextures]; // average colours 0xRRGGBB
extern int32_t LoadedTextureCount;
extern IDirect3DTexture8* SunFlareTexture;

// Path objects, track objects and way points.
extern std::vector<ScenePathObject> PathObjects;
extern std::vector<ScenePathPoint> PathPoints;
extern std::vector<TrackObject> TrackObjects;
extern std::vector<WaterRecord> WayPointList;

// Shadow map (columns 0: none).
extern ShadowMapHeader ShadowMap;
extern std::vector<float> ShadowDepths;

// The cell of a world point (column, row from the grid centre); false outside the grid.
bool CellOfPoint(float x, float z, int32_t* cell);

// Loads a variant of the named scenario and its track (0-based); false on a failure, with what was loaded
// left for UnloadScenario. Reads the race set-up's variant choice and the engine's race mode.
bool LoadScenario(const char* name, int32_t track);
// Frees everything of the scenario; safe at any time.
void UnloadScenario();
// Logs the seconds since start and since last (millisecond times) and sets last to now.
void LogLoadTime(uint32_t start, uint32_t& last);
