#pragma once
// The object pool: 256 slots of loaded MOX models (vertex and index buffers, parts, materials with their
// textures). A slot's index is the object's handle everywhere in the engine; -1 means no object.
//
// Loader threads (race, replay, car viewer) load objects while the main thread may free others: one mutex
// guards the slots, the used-count, the texture-sharing scan and the texture references. The load-time
// globals are per thread, so each loader sets its own just before its call.
#include "engine/MoxMaterial.h"
#include "platform/d3d8/D3D8.h"

#include <cstdint>
#include <mutex>
#include <vector>

constexpr int32_t kObjectPoolSize = 256;
constexpr uint32_t kMoxMagic = 0x4D4F5821; // "!XOM"
constexpr uint32_t kMoxHeaderSize = 32;
constexpr uint32_t kMoxFileVertexSize = 40;
constexpr uint32_t kMoxFileTriangleSize = 6;
constexpr uint32_t kMoxFilePartSize = 12;
constexpr uint32_t kMoxFileMaterialSize = 336;
constexpr uint32_t kMoxVertexSize = 32;     // position, normal, u, v
constexpr uint32_t kMoxPoseVertexSize = 24; // position, normal
constexpr DWORD kMoxFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// One draw call: triangles first..first+count-1 over vertices firstVertex..lastVertex.
struct MoxPart {
    int32_t firstTriangle = 0;
    int32_t triangleCount = 0;
    int32_t firstVertex = 0;
    int32_t lastVertex = 0; // inclusive
    int32_t material = 0;
    uint8_t nonSolid = 0; // its material's fourth class byte is not 0: contacts pass through the part
};

struct MoxVertexCopy {
    float position[3];
    float normal[3];
};

struct MoxObject {
    IDirect3DVertexBuffer8* vertexBuffer = nullptr; // V x 32 bytes, managed
    IDirect3DVertexBuffer8* poseBuffers[2] = {};    // V x 24 bytes each, posed models only
    uint8_t hasPoses = 0;                           // both pose buffers were made
    uint8_t arms = 0;                               // set by the race on the driver's-arms models
    IDirect3DIndexBuffer8* indexBuffer = nullptr;   // 3T 16-bit indices, managed
    std::vector<MoxPart> parts;
    std::vector<MoxMaterial> materials;
    std::vector<MoxVertexCopy> vertexCopy; // empty unless the caller kept it
    // System-memory geometry for contact tests, kept for every object: three floats per vertex (as loaded,
    // after fitting) and three vertex indices per triangle; parts index into it.
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    uint8_t deformed = 0;    // the race rewrote the vertex buffer from the copy
    uint8_t drawVariant = 0; // 1: drawn with variant B (MarkObjectFlag)
    int32_t colourClass = -1;
    int32_t vertexBufferSize = 0;
    int32_t partCount = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    int32_t materialCount = 0;
    float boxMin[3] = {};
    float boxMax[3] = {};
    float radius = 0.0f;
    // Materials whose texture is settled; other loaders' sharing scans look only at these.
    int32_t texturesSettled = 0;
};

// Target size of a wheel model: tyre width, rim radius, tyre radius.
struct WheelSize {
    float width;
    float rimRadius;
    float tyreRadius;
};

extern MoxObject* ObjectPool[kObjectPoolSize];
// Slots at and above the count are empty.
extern int32_t ObjectPoolCount;

// Load-time globals of the calling thread, reset to 0 by every load.
// Colour list value to take from the MTL text: 0..14; above 14 takes value 6 and sets the colour class.
extern thread_local int32_t LoadColourVariant;
// Load "<path>_1.MOX" with the poses "<path>_2.MOX" and "<path>_3.MOX".
extern thread_local uint8_t LoadPoseSet;

// The pool's lock, for readers that walk the pool while loaders may run.
[[nodiscard]] std::unique_lock<std::mutex> LockObjectPool();

// Texture packages are not supported: the package argument is always null.
struct TexturePackage;

// Loads a MOX model and its MTL text into the first free slot; the slot, or -1. Resets the load-time
// globals in every case.
int32_t LoadObject(const char* path, const char* textureFolder, bool keepVertexCopy,
                   const TexturePackage* package = nullptr, const WheelSize* wheel = nullptr);
// The reader behind LoadObject, without its log line.
int32_t ReadMoxFile(const char* path, const char* textureFolder, bool keepVertexCopy,
                    const TexturePackage* package, const WheelSize* wheel);
// Releases the object in the slot; a negative, too large or empty slot does nothing.
void FreeObject(int32_t slot);
// Marks the object to be drawn with variant B.
void MarkObjectFlag(int32_t slot);
// The object in the slot, or null for an empty or invalid slot.
MoxObject* PoolObject(int32_t slot);
