// Scenery textures, path objects, the scenario's objects and the billboards melted into shared buffers.
#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/GamePath.h"
#include "engine/ObjectPool.h"
#include "engine/PtxTexture.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/ScenarioLoadSteps.h"
#include "engine/scenery/TexturePackage.h"
#include "engine/scenery/Weather.h"
#include "engine/UserMessage.h"
#include "platform/Time.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Names from the ".qad" become parts of paths: anything but a plain name fails like a missing file.
bool IsUsableName(const std::string& name) {
    return !name.empty() && IsPlainFileName(name.c_str()) && name.find("..") == std::string::npos;
}

// What the race does without its ".sni".
constexpr const char* kNoPathObjects = "the scenery's moving objects are left out";

} // namespace

bool LoadSceneryTextures(const ScenarioFiles& files, const QadNames& names) {
    ReturnZero(files.LevelFile("tpo").c_str());
    TextureNameCount = int32_t(names.textures.size());
    // remap turns a name's position in the ".qad" into its slot in LoadedTextures; names that are
    // unusable or fail to load keep 0, so for names {a, missing, b} loaded from an empty table
    // remap is {0, 0, 1}.
    std::vector<int16_t> remap(names.textures.size(), 0);
    for (size_t i = 0; i < names.textures.size(); ++i) {
        if (!IsUsableName(names.textures[i])) continue;
        const std::string path = files.Path(("Textures\\" + names.textures[i] + ".tga").c_str());
        uint32_t average = 0;
        IDirect3DTexture8* texture = LoadTexture(path.c_str(), nullptr, 0, &average);
        if (!texture) {
            // Its quads are drawn plain: a missing texture is named in the log, a damaged one to the player.
            std::string file = path;
            ChangeExtension(file, "PTX");
            NoteFileGoneWithout(file, "the scenery is drawn plain where it would show");
            continue;
        }
        // The texture just made is released here because nothing else holds it yet; the textures
        // already stored stay for UnloadScenario.
        if (LoadedTextureCount >= kMaxLoadedTextures) {
            texture->Release();
            return false;
        }
        LoadedTextures[LoadedTextureCount] = texture;
        LoadedTextureColours[LoadedTextureCount] = average;
        remap[i] = int16_t(LoadedTextureCount++);
    }
    // Rewrites every chunk's name index to a loaded texture slot in place; an index outside the
    // name list becomes slot 0 rather than reading past remap.
    for (TexChunk& chunk : TexChunks)
        for (int16_t& index : chunk.texture)
            index = index >= 0 && size_t(index) < remap.size() ? remap[size_t(index)] : 0;
    return true;
}

void LoadPathObjects(const ScenarioFiles& files) {
    const std::string path = files.LevelFile("sni");
    GameFile* file = OpenGameFile(path.c_str());
    if (!file) return NoteFileGoneWithout(path, kNoPathObjects);
    uint8_t header[kLevelListHeaderSize];
    std::vector<uint8_t> raw;
    std::vector<ScenePathObject> objects;
    // Each count is checked against the bytes left in 64 bits before any vector is sized, so a
    // huge count fails the read instead of the allocation.
    const bool headerRead = ReadExact(file, header, sizeof header);
    const uint32_t count = headerRead ? ReadU32(header) : 0;
    const uint32_t points = headerRead ? ReadU32(header + 4) : 0;
    const bool ok = headerRead && FileHolds(file, uint64_t(count) * kPathObjectFileSize) &&
                    TryResize(raw, uint64_t(count) * kPathObjectFileSize) &&
                    ReadExact(file, raw.data(), raw.size()) &&
                    FileHolds(file, uint64_t(points) * kPathPointFileSize) && TryResize(PathPoints, points) &&
                    ReadExact(file, PathPoints.data(), uint64_t(points) * kPathPointFileSize);
    StreamClose(file);
    if (!ok) {
        // Swapping with an empty vector frees the points that may have been read; PathObjects
        // keeps whatever it held before.
        std::vector<ScenePathPoint>().swap(PathPoints);
        ReportFileFaultOnce(path, std::string("is damaged: ") + kNoPathObjects);
        return;
    }
    // Objects whose points are not all there, or that have no path to follow, are left out.
    for (uint32_t i = 0; i < count; ++i) {
        const ScenePathObject object = ConvertPathObject(raw.data() + uint64_t(i) * kPathObjectFileSize);
        // firstPoint + pointCount may equal points: with 10 points, first 8 and count 2 is kept,
        // while count 3 is dropped.
        if (object.pointCount >= 2 && uint32_t(object.firstPoint) + object.pointCount <= points)
            objects.push_back(object);
    }
    PathObjects = std::move(objects);
}

void LoadSceneryObjects(const ScenarioFiles& files, const QadNames& names) {
    // Cleared before the early return so a scenario without objects never keeps a start marker
    // from an earlier load.
    StartMarkerObject = -1;
    if (names.objects.empty()) return;
    EngineDebugPrint(" Loading Objects...\n");
    ReturnZero(files.Path("Objects.tpo").c_str());
    const std::string textureFolder = files.Path("Objects\\Textures");
    const uint32_t start = timeGetTime();
    // Bounded by both lists, so names past the allocated ObjectTypes are ignored.
    for (size_t i = 0; i < names.objects.size() && i < ObjectTypes.size(); ++i) {
        const std::string& name = names.objects[i];
        ObjectType& type = ObjectTypes[i];
        type.slot = -1;
        // snprintf truncates long names to the field and always terminates it.
        std::snprintf(type.name, sizeof type.name, "%s", name.c_str());
        if (IsUsableName(name)) {
            const std::string path = files.Path(("Objects\\" + name + ".mox").c_str());
            type.slot = LoadObject(path.c_str(), textureFolder.c_str(), false, ReturnZero(nullptr));
            // The note is skipped when there is no device.
            if (type.slot < 0 && g_Device)
                NoteFileGoneWithout(path, "the scenery is drawn without this object");
        }
        // Case-insensitive; the marker takes the slot even when it is -1.
        if (strcasecmp(name.c_str(), "Startz") == 0) StartMarkerObject = type.slot;
        type.kickClass = KickClassOf(name.c_str());
    }
    EngineDebugPrint("Time GetKickObjects: %i\n", int(timeGetTime() - start));
}

namespace {

// Position, normal and texture coordinates in the order of the object's vertex records; the assert
// ties the layout to kMoxVertexSize so the memcpy reads whole records.
struct BillboardVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(BillboardVertex) == kMoxVertexSize);

// Copies one billboard's vertices (scaled, normals tipped back) and indices (shifted) into the buffers.
bool FillBillboard(const MoxObject& object, const ObjPos& placed, const ObjPosBB& bb,
                   BillboardVertex* vertices, uint16_t* indices) {
    BYTE* source = nullptr;
    if (!object.vertexBuffer || FAILED(object.vertexBuffer->Lock(0, 0, &source, 0)) || !source) return false;
    for (int32_t i = 0; i < bb.vertexCount; ++i) {
        BillboardVertex v;
        std::memcpy(&v, source + size_t(i) * kMoxVertexSize, sizeof v);
        v.x *= placed.scale;
        v.y *= placed.scale;
        v.z *= placed.scale;
        // Subtracting 0.33 from z tilts every normal away from +z before renormalising: (1, 0, 0)
        // becomes (1, 0, -0.33), of length about 1.053, and then (0.95, 0, -0.31); (0, 0, 1) stays
        // (0, 0, 1).
        v.nz -= 0.33f;
        const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
        // A normal that ends up zero is left as it is rather than divided by zero.
        if (length > 0.0f) {
            v.nx /= length;
            v.ny /= length;
            v.nz /= length;
        }
        vertices[bb.firstVertex + i] = v;
    }
    // The vertices are already written before the index lock is tried, so a failed index lock
    // still leaves this billboard's vertices in the buffer.
    object.vertexBuffer->Unlock();
    BYTE* sourceIndices = nullptr;
    if (!object.indexBuffer || FAILED(object.indexBuffer->Lock(0, 0, &sourceIndices, 0)) || !sourceIndices)
        return false;
    for (int32_t i = 0; i < bb.triangleCount * 3; ++i) {
        uint16_t index;
        std::memcpy(&index, sourceIndices + size_t(i) * 2, 2);
        // Indices from the object count from its own first vertex; adding firstVertex points them
        // into the shared buffer, and they are written from firstTriangle * 3.
        indices[size_t(bb.firstTriangle) * 3 + size_t(i)] = uint16_t(index + bb.firstVertex);
    }
    object.indexBuffer->Unlock();
    return true;
}

} // namespace

bool MeltBillboards() {
    int32_t vertices = 0, triangles = 0;
    // The first pass only gives each billboard (type kind 3) its ranges in the shared buffers;
    // nothing is copied until both buffers exist.
    BillboardCount = 0;
    for (size_t i = 0; i < ObjPositions.size(); ++i) {
        const ObjPos& placed = ObjPositions[i];
        const ObjectType& type = ObjectTypes[size_t(placed.type)];
        const MoxObject* object = PoolObject(type.slot);
        if (type.kind != 3 || !object) continue;
        // All billboards share one 16-bit index buffer: vertices past 65535 cannot be reached.
        if (vertices + object->vertexCount > 0x10000) continue;
        ObjPosBB& bb = ObjPosBBs[i];
        if (!object->materials.empty() && object->materials[0].texture) {
            bb.texture = object->materials[0].texture;
            // AddRef keeps the texture alive after the object that owned it is freed below.
            bb.texture->AddRef();
        }
        bb.triangleCount = object->triangleCount;
        bb.vertexCount = object->vertexCount;
        bb.firstVertex = vertices;
        bb.firstTriangle = triangles;
        // Unlit placements get full light; lit ones are 0.6 at night and 0.3 otherwise.
        bb.light = placed.light == 0 ? 1.0f : NightFlag ? 0.6f : 0.3f;
        vertices += object->vertexCount;
        triangles += object->triangleCount;
        ++BillboardCount;
    }
    EngineDebugPrint(" Num Objects: %i\n", BillboardCount);
    if (vertices > 0) {
        // Three 16-bit indices take 6 bytes per triangle; without an index buffer the melt fails.
        if (!g_Device || triangles <= 0 ||
            FAILED(g_Device->CreateIndexBuffer(UINT(triangles) * 6, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                               D3DPOOL_MANAGED, &BillboardIndexBuffer)) ||
            !BillboardIndexBuffer) {
            BillboardIndexBuffer = nullptr;
            return false;
        }
        // A failed vertex buffer only leaves the billboards unfilled; the load goes on and still
        // returns true.
        if (FAILED(g_Device->CreateVertexBuffer(UINT(vertices) * kMoxVertexSize, D3DUSAGE_WRITEONLY, kMoxFvf,
                                                D3DPOOL_MANAGED, &BillboardVertexBuffer)))
            BillboardVertexBuffer = nullptr;
        BYTE* vb = nullptr;
        BYTE* ib = nullptr;
        if (BillboardVertexBuffer && SUCCEEDED(BillboardVertexBuffer->Lock(0, 0, &vb, 0)) && vb) {
            if (SUCCEEDED(BillboardIndexBuffer->Lock(0, 0, &ib, 0)) && ib) {
                for (size_t i = 0; i < ObjPositions.size(); ++i) {
                    const ObjPosBB& bb = ObjPosBBs[i];
                    // Placements skipped in the first pass are told apart by a negative
                    // firstTriangle.
                    if (bb.firstTriangle < 0) continue;
                    const MoxObject* object = PoolObject(ObjectTypes[size_t(ObjPositions[i].type)].slot);
                    FillBillboard(*object, ObjPositions[i], bb, reinterpret_cast<BillboardVertex*>(vb),
                                  reinterpret_cast<uint16_t*>(ib));
                }
                BillboardIndexBuffer->Unlock();
            }
            BillboardVertexBuffer->Unlock();
        }
    }
    // Runs whether or not the buffers were filled: every billboard's pool object is freed, and a
    // start marker that was a billboard stops being one.
    for (ObjectType& type : ObjectTypes) {
        if (type.kind != 3 || type.slot < 0) continue;
        if (type.slot == StartMarkerObject) StartMarkerObject = -1;
        FreeObject(type.slot);
        type.slot = -1;
    }
    return true;
}
