#pragma once
// The records a scenario variant is made of, as the loader keeps them in memory, and the byte layouts of
// the level files they come from. File records are little-endian; the readers here take them from byte
// blocks that the caller has already checked for length.
#include "engine/LittleEndian.h"
#include "platform/d3d8/D3D8.h"

#include <cstddef>
#include <cstdint>

// ".lvl": start position, start orientation (row-major), sun direction, one unused word.
constexpr uint32_t kLvlFileSize = 64;
// ".vtx": 64 vertex counts, then 32-byte file vertices slot after slot.
constexpr uint32_t kVtxHeaderSize = 256;
constexpr uint32_t kVtxFileVertexSize = 32;
// ".qad": 16 header words and its sections.
constexpr uint32_t kQadHeaderSize = 64;
constexpr uint32_t kQadNameSize = 32;
constexpr uint32_t kGridCellFileSize = 48;
constexpr uint32_t kQuadChunkFileSize = 12;
constexpr uint32_t kTexChunkFileSize = 116;
constexpr uint32_t kObjPosFileSize = 100;
constexpr uint32_t kLampPointFileSize = 16;
constexpr uint32_t kSurfaceTypeFileSize = 156;
constexpr uint32_t kSurfaceMapEntries = 256;
// ".sni", ".tob", ".wtr", ".trk": a 16-byte header each.
constexpr uint32_t kLevelListHeaderSize = 16;
constexpr uint32_t kPathObjectFileSize = 48;
constexpr uint32_t kPathPointFileSize = 20;
constexpr uint32_t kTrackObjectFileSize = 112;
constexpr uint32_t kWaterRecordFileSize = 52;
constexpr uint32_t kTrackRecordFileSize = 72;
// "ShdwMap.smp".
constexpr uint32_t kShadowMapHeaderSize = 68;

// Limits of the scenario data model.
constexpr uint32_t kMaxTextureNames = 128;
constexpr uint32_t kMaxObjectNames = 128;
constexpr int32_t kMaxLoadedTextures = 256;
constexpr uint32_t kMaxSurfaceTypes = 12;
constexpr uint32_t kMaxTrackObjects = 4096;
constexpr int32_t kGridCellSize = 1024;

// The scenery vertex in memory and in the vertex buffers.
constexpr DWORD kSceneryVertexFvf =
    D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
struct MyVtxStructE {
    float x, y, z;
    float nx, ny, nz;
    uint32_t diffuse;  // A8R8G8B8: alpha from the light bytes, colour lit by the sun
    uint32_t specular; // X8R8G8B8 from the file
    float u, v;
};
static_assert(sizeof(MyVtxStructE) == 40);

struct GridCell {
    uint16_t word0 = 0; // kept, not read
    uint16_t word2 = 0; // kept, not read
    int32_t firstTriangle = 0;
    int32_t drawCost = 0;
    int32_t firstQuadChunk = 0;
    int32_t quadChunkCount = 0;
    float sphere[4] = {}; // bounding sphere centre x, y, z and radius
    int16_t firstObjPos = 0;
    int16_t objPosCount = 0;
    int16_t firstTrackObject = 0; // from the ".tob"
    int16_t trackObjectCount = 0;
    int16_t firstLamp = 0;
    int16_t lampCount = 0;
    int16_t vertexSlot = 0;
};

// Copied unchanged from the file; the slot is overwritten with the cell's.
struct QuadChunk {
    int32_t firstTriangle;
    int32_t triangleCount;
    int16_t texChunk;
    int16_t vertexSlot;
};
static_assert(sizeof(QuadChunk) == kQuadChunkFileSize);

// Copied unchanged from the file; the three texture indices become loaded-texture indices at load.
struct TexChunk {
    int16_t texture[3];  // stage 0, stage 1, third
    int16_t material;    // bits 4..7 the material class
    float planes0[8];    // stage 0: u = a x + b y + c z + d, then v
    float planes1[8];    // stage 1
    uint8_t extra[32];   // not read by the engine
    int32_t planeKey[2]; // identity keys of the two plane sets
    uint8_t tail[4];

    // The chunk's flags byte: the low byte of the material word, the class in its high nibble.
    uint8_t FlagsByte() const { return uint8_t(material & 0xFF); }
    int32_t MaterialClass() const { return (material >> 4) & 15; }
    // The loaded textures of stages 0 and 1, which the car physics reads as the chunk's two surfaces.
    int16_t SurfaceA() const { return texture[0]; }
    int16_t SurfaceB() const { return texture[1]; }
};
static_assert(sizeof(TexChunk) == kTexChunkFileSize);
static_assert(offsetof(TexChunk, planeKey) == 104);

// Layers a chunk of a material class draws: 2 for classes 0, 1 and 5..12, else 1.
int32_t LayerCountOfClass(int32_t materialClass);

// One per object name of the ".qad".
struct ObjectType {
    char name[kQadNameSize + 1] = {};
    int32_t slot = -1;      // pool slot of the loaded object, -1 none (or a melted billboard)
    int16_t kind = 0;       // 3 billboard, 4 swaying, 5 distance-limited
    int16_t kickClass = -1; // -2 "zus..." objects, 0..17 kickable, -1 static
};

// Kick class of an object name.
int16_t KickClassOf(const char* name);
constexpr int32_t kKickObjectCount = 18;
extern const char* const KickObjectNames[kKickObjectCount];

// A placed scenery object.
struct ObjPos {
    int16_t type = 0;   // ObjectType index
    int16_t light = 0;  // 0 fully lit, else lit with the reduced light value
    int16_t hidden = 0; // 0 drawn
    int16_t unused = 0;
    float position[3] = {};
    float heading = 0.0f;
    float scale = 0.0f;
};

// The billboard part of a placed object (texture null and firstTriangle -1 for other objects).
struct ObjPosBB {
    IDirect3DTexture8* texture = nullptr; // counted reference
    int32_t firstTriangle = -1;           // first index in the billboard index buffer / 3
    int32_t triangleCount = 0;
    float light = 1.0f;
    int32_t firstVertex = 0;
    int32_t vertexCount = 0;
};

struct LampPoint {
    float position[3];
    uint32_t extra;
};
static_assert(sizeof(LampPoint) == kLampPointFileSize);

// A surface the car physics tells apart. Held as its file record.
struct SurfaceType {
    char name[64];
    uint16_t values[6]; // particle amount, front grip, rear grip, rolling resistance, a further value, marks
    uint8_t byte76;
    uint8_t extra77[63];
    uint16_t passThrough; // not 0: segment hit tests ignore triangles of this surface
    uint8_t extra142[14];

    int16_t ParticleAmount() const { return int16_t(values[0]); }
    int16_t FrontGrip() const { return int16_t(values[1]); }
    int16_t RearGrip() const { return int16_t(values[2]); }
    int16_t RollingResistance() const { return int16_t(values[3]); }
    int16_t FurtherValue() const { return int16_t(values[4]); }
    int16_t MarksFlag() const { return int16_t(values[5]); }
};
static_assert(sizeof(SurfaceType) == kSurfaceTypeFileSize);
static_assert(offsetof(SurfaceType, passThrough) == 140);

// The built-in surface of a scenario without surfaces.
SurfaceType DefaultSurfaceType();

// A moving scenery object of the ".sni" and its point range.
struct ScenePathObject {
    uint16_t pointCount = 0;
    uint16_t objectType = 0; // ObjectType index
    uint16_t firstPoint = 0;
    uint16_t orientationMode = 0;
    char soundName[33] = {};
    uint16_t volume = 0; // percent
    uint16_t pitch = 0;  // percent
    uint16_t range = 0;
    float t = 0.0f;
    float spinAngle = 0.0f;
    int32_t sample = -1;
    int32_t voice = -1;
    float position[3] = {};
    float orientation[9] = {};
};

struct ScenePathPoint {
    float position[3];
    float speed; // km/h
    float spin;  // hundredths of a turn per second
};
static_assert(sizeof(ScenePathPoint) == kPathPointFileSize);

// A track object of the ".tob", kept whole.
struct TrackObject {
    uint8_t head[32];
    int16_t type; // ObjectType index
    int16_t spare34;
    float position[3];
    float frame[9];
    uint8_t extra84[8];
    int16_t shadow; // set at load from the shadow map
    int16_t hidden; // 0 drawn; the race hides kicked objects
    uint8_t tail[16];
};
static_assert(sizeof(TrackObject) == kTrackObjectFileSize);
static_assert(offsetof(TrackObject, shadow) == 92);

// A way point of the ".wtr", copied unchanged.
struct WaterRecord {
    int16_t objectType; // ObjectType index
    int16_t shade;      // passed to DrawObject
    float position[3];
    float frame[9]; // third column: the way point's plane normal
};
static_assert(sizeof(WaterRecord) == kWaterRecordFileSize);

struct ShadowMapHeader {
    uint32_t columns;
    uint32_t rows;
    float offsetU, scaleU;
    float offsetV, scaleV;
    float offsetH, scaleH;
    float matrix[9]; // row-major, world point to map frame
};
static_assert(sizeof(ShadowMapHeader) == kShadowMapHeaderSize);

// Copies a fixed text field up to its NUL, at most size - 1 characters, and terminates it.
void CopyFixedName(char* out, size_t outSize, const uint8_t* field, size_t fieldSize);

// Record conversions from their file bytes.
// Packed normal: bits 16..23 x, 8..15 y, 0..7 z, each (byte - 128) / 128.
void UnpackNormal(uint32_t packed, float* normal);
// A light byte 112..144 spread over 0..255.
uint32_t LightByteToLevel(uint32_t byte);
MyVtxStructE ConvertFileVertex(const uint8_t* record);
GridCell ConvertGridCell(const uint8_t* record);
ObjPos ConvertObjPos(const uint8_t* record);
// False when the name is empty (the record is not kept) is left to the caller; this only converts.
ScenePathObject ConvertPathObject(const uint8_t* record);
