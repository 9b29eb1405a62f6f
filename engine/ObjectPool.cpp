/*
 * Keeps loaded MOX models in a fixed pool of slots and builds them from files. ReadMoxFile checks
 * the header's sizes against the file and claims a slot. BuildObject then reads the blocks, checks
 * parts and indices, applies the MTL text, binds textures, reshapes the vertices, fills the
 * Direct3D buffers and, on request, loads two pose buffers. A failure at any point frees the slot
 * through FreeObject. g_PoolMutex guards the slots, their count and each object's texturesSettled,
 * which lets texture sharing look into objects that other threads are still loading.
 */
#include "engine/ObjectPool.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/GameFile.h"
#include "engine/GamePath.h"
#include "engine/LittleEndian.h"
#include "engine/MoxGeometry.h"
#include "engine/MtlMaterial.h"
#include "engine/PtxTexture.h"
#include "engine/UserMessage.h"
#include "engine/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

MoxObject* ObjectPool[kObjectPoolSize] = {};
// One past the highest occupied slot: TakeSlot raises it when appending, and FreeObject lowers it
// past trailing empty slots, so slots below it may be empty.
int32_t ObjectPoolCount = 0;
// Per-thread settings for the next load on this thread; LoadObject resets both to 0 after every
// call, whether it succeeds or not.
thread_local int32_t LoadColourVariant = 0;
thread_local uint8_t LoadPoseSet = 0;

namespace {

// Guards ObjectPool, ObjectPoolCount and every object's texturesSettled.
std::mutex g_PoolMutex;

struct MoxHeader {
    uint32_t vertices, triangles, parts, materials;
};

// Reads and checks the 32-byte header; false for a short header or another magic.
bool ReadHeader(GameFile* file, MoxHeader* header) {
    uint8_t bytes[kMoxHeaderSize];
    // The magic is the first word, and the counts are the words at offsets 8, 12, 16 and 20; the
    // other header bytes are not read.
    if (StreamRead(bytes, kMoxHeaderSize, file) != kMoxHeaderSize || ReadU32(bytes) != kMoxMagic)
        return false;
    *header = {ReadU32(bytes + 8), ReadU32(bytes + 12), ReadU32(bytes + 16), ReadU32(bytes + 20)};
    return true;
}

// Reads exactly n bytes; a block that yields fewer (or none) fails.
bool ReadBlock(GameFile* file, std::vector<uint8_t>& block, uint64_t n) {
    block.resize(size_t(n));
    // A count of zero fails, so a model with no vertices, triangles, parts or materials is
    // refused. FillBuffers relies on there being at least one vertex.
    return n != 0 && StreamRead(block.data(), uint32_t(n), file) == n;
}

// Takes the first empty slot below the count, else appends; -1 when the pool is full.
int32_t TakeSlot(MoxObject* object) {
    std::lock_guard<std::mutex> lock(g_PoolMutex);
    int32_t slot = 0;
    // With the pool [A, empty, B] and a count of 3, the search stops at slot 1. With [A, B] and a
    // count of 2, it reaches 2 and appends, raising the count to 3.
    while (slot < ObjectPoolCount && ObjectPool[slot])
        ++slot;
    if (slot >= kObjectPoolSize) return -1;
    if (slot == ObjectPoolCount) ++ObjectPoolCount;
    ObjectPool[slot] = object;
    return slot;
}

std::vector<MoxLoadVertex> DecodeVertices(const std::vector<uint8_t>& block, uint32_t count) {
    std::vector<MoxLoadVertex> vertices(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Each record holds the position at offset 0, the normal at 12, u at 24 and v at 28. The
        // block must hold count full records, which ReadBlock ensures.
        const uint8_t* p = block.data() + size_t(i) * kMoxFileVertexSize;
        MoxLoadVertex& v = vertices[i];
        for (int k = 0; k < 3; ++k) {
            v.position[k] = ReadF32(p + 4 * k);
            v.normal[k] = ReadF32(p + 12 + 4 * k);
        }
        v.u = ReadF32(p + 24);
        v.v = ReadF32(p + 28);
    }
    return vertices;
}

// Parts and triangles must stay inside the file's blocks: every index is checked before it is used.
bool ReadParts(const std::vector<uint8_t>& block, const MoxHeader& h, std::vector<MoxPart>& parts) {
    parts.resize(h.parts);
    for (uint32_t i = 0; i < h.parts; ++i) {
        const uint8_t* p = block.data() + size_t(i) * kMoxFilePartSize;
        MoxPart& part = parts[i];
        part.material = ReadU16(p);
        // Bytes 2 and 3 of each part record are not read.
        part.firstTriangle = ReadU16(p + 4);
        part.triangleCount = ReadU16(p + 6);
        part.firstVertex = ReadU16(p + 8);
        part.lastVertex = ReadU16(p + 10);
        // The triangle sum is taken in 32 bits, so two 16-bit values cannot wrap. Parts that pass
        // keep FitWheel, BakeTextureTransforms and the material lookups inside their vectors.
        if (uint32_t(part.material) >= h.materials || part.firstVertex > part.lastVertex ||
            uint32_t(part.lastVertex) >= h.vertices ||
            uint32_t(part.firstTriangle) + uint32_t(part.triangleCount) > h.triangles)
            return false;
    }
    return true;
}

bool IndicesInRange(const std::vector<uint8_t>& block, uint32_t vertexCount) {
    // Checks every 16-bit index: with vertexCount 100, an index of 99 passes and 100 fails.
    for (size_t i = 0; i + 1 < block.size(); i += 2)
        if (ReadU16(&block[i]) >= vertexCount) return false;
    return true;
}

// Step 9: a texture already held by a material of the pool (same folder and name, any case) is shared;
// otherwise it is loaded by name. A texture that cannot be had clears the material's texture mode.
void BindTextures(MoxObject* object) {
    for (size_t i = 0; i < object->materials.size(); ++i) {
        MoxMaterial& m = object->materials[i];
        // Untextured materials skip the search but still advance texturesSettled below.
        if (m.textureName[0] != '\0' && m.textureMode != 0) {
            bool matched = false;
            {
                std::lock_guard<std::mutex> lock(g_PoolMutex);
                for (int32_t s = 0; s < ObjectPoolCount && !matched; ++s) {
                    const MoxObject* other = ObjectPool[s];
                    if (!other) continue;
                    // Only materials whose texture is final are compared: for this object those
                    // before i, for others their texturesSettled count, which may still be growing
                    // on another thread.
                    const int32_t settled = other == object ? int32_t(i) : other->texturesSettled;
                    for (int32_t k = 0; k < settled; ++k) {
                        const MoxMaterial& o = other->materials[size_t(k)];
                        if (o.textureMode == 0 || strcasecmp(o.textureFolder, m.textureFolder) != 0 ||
                            strcasecmp(o.textureName, m.textureName) != 0)
                            continue;
                        // The shared texture gets its own reference because ReleaseObject releases
                        // each material's pointer separately. A match whose own load failed has no
                        // texture, so this material turns untextured without a second load
                        // attempt.
                        m.texture = o.texture;
                        if (m.texture)
                            m.texture->AddRef();
                        else
                            m.textureMode = 0;
                        matched = true;
                        break;
                    }
                }
            }
            // The load runs outside the pool lock, so other threads can take and free slots in the
            // meantime.
            if (!matched) {
                m.texture = LoadTexture(m.textureName, m.textureFolder[0] ? m.textureFolder : nullptr);
                if (!m.texture) {
                    m.textureMode = 0;
                    // The reported name is folder\name with a PTX extension, or the bare name when
                    // there is no folder.
                    std::string file = m.textureFolder[0]
                                           ? std::string(m.textureFolder) + "\\" + m.textureName
                                           : std::string(m.textureName);
                    ChangeExtension(file, "PTX");
                    if (g_Device) NoteFileGoneWithout(file, "objects are drawn plain where it would show");
                }
            }
        }
        // Published under the lock only once the texture is set, so no other loader copies a
        // pointer that is still being decided.
        std::lock_guard<std::mutex> lock(g_PoolMutex);
        object->texturesSettled = int32_t(i) + 1;
    }
}

// Step 15: a pose file with the main file's counts gives a buffer of positions and normals.
IDirect3DVertexBuffer8* LoadPoseBuffer(const char* path, int32_t n, const MoxHeader& main) {
    char name[kGameFileMaxPath];
    // An overlong name gives no buffer.
    if (!FormatGamePath(name, sizeof name, "%s_%i.MOX", path, n)) return nullptr;
    GameFile* file = OpenGameFile(name);
    if (!file) return nullptr;
    MoxHeader h{};
    std::vector<uint8_t> block;
    // All four counts must equal the main file's. Only the vertex block is then read.
    const bool ok = ReadHeader(file, &h) && h.vertices == main.vertices && h.triangles == main.triangles &&
                    h.parts == main.parts && h.materials == main.materials &&
                    ReadBlock(file, block, uint64_t(main.vertices) * kMoxFileVertexSize);
    StreamClose(file);
    IDirect3DVertexBuffer8* buffer = nullptr;
    // The file is already closed on every return path, and a buffer is created only after a good
    // read.
    if (!ok || FAILED(g_Device->CreateVertexBuffer(main.vertices * kMoxPoseVertexSize, D3DUSAGE_WRITEONLY, 0,
                                                   D3DPOOL_MANAGED, &buffer)))
        return nullptr;
    BYTE* data = nullptr;
    // A buffer that cannot be locked is released here, because the caller gets nothing to release.
    if (FAILED(buffer->Lock(0, 0, &data, 0))) {
        buffer->Release();
        return nullptr;
    }
    // Pose vertices are copied as stored, since FitWheel and the texture bake act only on the main
    // vertices. Each pose record is the position followed by the normal.
    const std::vector<MoxLoadVertex> vertices = DecodeVertices(block, main.vertices);
    for (uint32_t i = 0; i < main.vertices; ++i) {
        std::memcpy(data + size_t(i) * kMoxPoseVertexSize, vertices[i].position, 12);
        std::memcpy(data + size_t(i) * kMoxPoseVertexSize + 12, vertices[i].normal, 12);
    }
    buffer->Unlock();
    return buffer;
}

// Steps 12 to 14: the managed buffers, the vertex copy, the bounding box and radius.
bool FillBuffers(MoxObject* object, const std::vector<MoxLoadVertex>& vertices,
                 const std::vector<uint8_t>& indices) {
    const uint32_t v = uint32_t(vertices.size());
    // If the index buffer fails after the vertex buffer was made, the vertex buffer stays in the
    // object and is released with it by FreeObject.
    if (FAILED(g_Device->CreateVertexBuffer(v * kMoxVertexSize, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED,
                                            &object->vertexBuffer)) ||
        FAILED(g_Device->CreateIndexBuffer(uint32_t(indices.size()), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                           D3DPOOL_MANAGED, &object->indexBuffer)))
        return false;
    BYTE* vb = nullptr;
    BYTE* ib = nullptr;
    if (FAILED(object->vertexBuffer->Lock(0, 0, &vb, 0))) return false;
    if (FAILED(object->indexBuffer->Lock(0, 0, &ib, 0))) {
        object->vertexBuffer->Unlock();
        return false;
    }
    float maxSq = 0.0f;
    for (int k = 0; k < 3; ++k)
        object->boxMin[k] = object->boxMax[k] = vertices[0].position[k];
    for (uint32_t i = 0; i < v; ++i) {
        const MoxLoadVertex& src = vertices[i];
        // The buffer record is the first kMoxVertexSize bytes of the load vertex, copied raw.
        std::memcpy(vb + size_t(i) * kMoxVertexSize, &src, kMoxVertexSize);
        // vertexCopy has entries only when keepVertexCopy was asked for.
        if (!object->vertexCopy.empty()) {
            std::memcpy(object->vertexCopy[i].position, src.position, 12);
            std::memcpy(object->vertexCopy[i].normal, src.normal, 12);
        }
        for (int k = 0; k < 3; ++k) {
            object->boxMin[k] = std::min(object->boxMin[k], src.position[k]);
            object->boxMax[k] = std::max(object->boxMax[k], src.position[k]);
        }
        const float* p = src.position;
        // The radius is measured from the model origin, not from the box centre.
        maxSq = std::max(maxSq, Dot3(p, p));
    }
    // The index buffer gets the file's raw bytes, while indices below holds them decoded with
    // ReadU16.
    std::memcpy(ib, indices.data(), indices.size());
    object->vertexBuffer->Unlock();
    object->indexBuffer->Unlock();
    // Stores x, y and z for each vertex in one flat array.
    object->positions.resize(size_t(v) * 3);
    for (uint32_t i = 0; i < v; ++i)
        std::memcpy(&object->positions[size_t(i) * 3], vertices[i].position, 12);
    object->indices.resize(indices.size() / 2);
    for (size_t i = 0; i < object->indices.size(); ++i)
        object->indices[i] = ReadU16(&indices[2 * i]);
    object->vertexBufferSize = int32_t(v * kMoxVertexSize);
    object->deformed = 0;
    object->radius = std::sqrt(maxSq);
    return true;
}

void ReleaseObject(MoxObject* object) {
    for (MoxMaterial& m : object->materials) {
        // Every material holds its own counted reference, shared or not, so each one is released
        // once.
        SafeRelease(m.texture);
        m.texture = nullptr;
    }
    SafeRelease(object->vertexBuffer);
    SafeRelease(object->poseBuffers[0]);
    SafeRelease(object->poseBuffers[1]);
    SafeRelease(object->indexBuffer);
    delete object;
}

// Everything after the header: the object in its slot on success, false to release it.
bool BuildObject(MoxObject* object, GameFile*& file, const std::string& fileName, const MoxHeader& h,
                 const char* path, const char* textureFolder, bool keepVertexCopy, const WheelSize* wheel) {
    std::vector<uint8_t> vertexBlock, indexBlock, partBlock, materialBlock;
    // The blocks are read in file order, and the first short block stops the rest.
    const bool read = ReadBlock(file, vertexBlock, uint64_t(h.vertices) * kMoxFileVertexSize) &&
                      ReadBlock(file, indexBlock, uint64_t(h.triangles) * kMoxFileTriangleSize) &&
                      ReadBlock(file, partBlock, uint64_t(h.parts) * kMoxFilePartSize) &&
                      ReadBlock(file, materialBlock, uint64_t(h.materials) * kMoxFileMaterialSize);
    StreamClose(file);
    // Nulled so that ReadMoxFile closes the file only when an exception left it open.
    file = nullptr;
    if (!read || !ReadParts(partBlock, h, object->parts) || !IndicesInRange(indexBlock, h.vertices))
        return false;
    // Sized before FillBuffers, which fills it only when it is not empty.
    if (keepVertexCopy) object->vertexCopy.resize(h.vertices);
    object->materials.resize(h.materials);
    for (uint32_t i = 0; i < h.materials; ++i) {
        // Only the id at the start of each material record is read; everything else comes from the
        // MTL text.
        object->materials[i].materialId = ReadU32(materialBlock.data() + size_t(i) * kMoxFileMaterialSize);
        // Fits because ReadMoxFile refuses folders of kMoxTextureFolderSize characters or more.
        std::strcpy(object->materials[i].textureFolder, textureFolder);
    }
    std::vector<MoxLoadVertex> vertices = DecodeVertices(vertexBlock, h.vertices);
    object->partCount = int32_t(h.parts);
    object->vertexCount = int32_t(h.vertices);
    object->triangleCount = int32_t(h.triangles);
    object->materialCount = int32_t(h.materials);

    int32_t variant = std::max(LoadColourVariant, 0);
    if (variant > 14) {
        // A variant above 14 picks a colour class instead: 16 gives class 1 with colour variant 6,
        // and 17 or more gives class 2.
        object->colourClass = std::min(variant - 15, 2);
        variant = 6;
    }
    std::string mtl = fileName;
    ChangeExtension(mtl, "MTL");
    MtlTextCheck check;
    // A missing or incomplete MTL text is reported but does not fail the load; the object keeps
    // whatever the text did set.
    if (!ReadMaterialText(mtl.c_str(), object->materials.data(), object->materialCount, variant, &check))
        NoteFileGoneWithout(mtl, "its object is drawn plain, without textures");
    else if (check.lastLineCut)
        ReportFileFaultOnce(mtl, "is damaged: its last line has no line end and is not read: its object's "
                                 "materials go without it");
    else if (check.described < object->materialCount)
        ReportFileFaultOnce(mtl, "is damaged: it describes " + std::to_string(check.described) + " of the " +
                                     std::to_string(object->materialCount) +
                                     " materials of its object: the others are drawn plain");

    // nonSolid comes from the fourth MatClass byte, so this must come after the MTL pass.
    for (MoxPart& part : object->parts)
        part.nonSolid = object->materials[size_t(part.material)].classByte4 != 0 ? 1 : 0;
    // BindTextures may clear a texture mode, and FitWheel treats only textured materials as tyres,
    // so a tyre whose texture is missing is measured and scaled as rim.
    BindTextures(object);
    if (wheel) FitWheel(vertices, object->parts, object->materials, *wheel);
    BakeTextureTransforms(vertices, object->parts, object->materials);
    if (!FillBuffers(object, vertices, indexBlock)) return false;

    if (LoadPoseSet) {
        // The plain path is passed because LoadPoseBuffer adds _2 and _3 itself; hasPoses needs
        // both buffers.
        object->poseBuffers[0] = LoadPoseBuffer(path, 2, h);
        object->poseBuffers[1] = LoadPoseBuffer(path, 3, h);
        object->hasPoses = object->poseBuffers[0] && object->poseBuffers[1] ? 1 : 0;
    }
    return true;
}

} // namespace

// The returned lock holds g_PoolMutex, which is not recursive. While it is held, FreeObject and
// LoadObject would block forever on the same thread.
std::unique_lock<std::mutex> LockObjectPool() {
    return std::unique_lock<std::mutex>(g_PoolMutex);
}

int32_t ReadMoxFile(const char* path, const char* textureFolder, bool keepVertexCopy, const TexturePackage*,
                    const WheelSize* wheel) {
    if (!path || !g_Device) return -1;
    // A null folder counts as empty, so materials get no folder and their textures load by name
    // alone.
    if (!textureFolder) textureFolder = "";
    // The folder is copied into every material and names its textures: one that does not fit is refused
    // rather than cut into another folder.
    if (std::strlen(textureFolder) >= kMoxTextureFolderSize) return -1;
    char fileName[kGameFileMaxPath];
    // In a pose set the main model is the file named path_1.MOX.
    if (LoadPoseSet) {
        if (!FormatGamePath(fileName, sizeof fileName, "%s_%i.MOX", path, 1)) return -1;
    } else if (!FormatGamePath(fileName, sizeof fileName, "%s", path)) {
        return -1;
    }
    GameFile* file = OpenGameFile(fileName);
    if (!file) return -1;
    // The header's blocks must all lie in the file before anything is allocated for them.
    MoxHeader h{};
    // The sum is taken in 64 bits so that counts near 2^32 cannot wrap past the file size check.
    if (!ReadHeader(file, &h) || uint64_t(kMoxHeaderSize) + uint64_t(h.vertices) * kMoxFileVertexSize +
                                         uint64_t(h.triangles) * kMoxFileTriangleSize +
                                         uint64_t(h.parts) * kMoxFilePartSize +
                                         uint64_t(h.materials) * kMoxFileMaterialSize >
                                     file->size) {
        StreamClose(file);
        return -1;
    }
    MoxObject* object = new (std::nothrow) MoxObject();
    // The slot is claimed before building, so BindTextures can find the object's own earlier
    // materials and a failed build can be undone with FreeObject.
    const int32_t slot = object ? TakeSlot(object) : -1;
    if (slot < 0) {
        delete object;
        StreamClose(file);
        return -1;
    }
    bool built = false;
    // An allocation failure in a vector throws bad_alloc and counts as a failed build.
    try {
        built = BuildObject(object, file, fileName, h, path, textureFolder, keepVertexCopy, wheel);
    } catch (const std::bad_alloc&) {
        built = false;
    }
    // The file is still open here only if an exception came before BuildObject's close.
    if (file) StreamClose(file);
    if (!built) {
        // Releases whatever buffers and textures were made before the failure.
        FreeObject(slot);
        return -1;
    }
    return slot;
}

int32_t LoadObject(const char* path, const char* textureFolder, bool keepVertexCopy,
                   const TexturePackage* package, const WheelSize* wheel) {
    const int32_t slot = ReadMoxFile(path, textureFolder, keepVertexCopy, package, wheel);
    if (slot < 0) EngineDebugPrint("Loading Object \"%s\" failed !\n", path ? path : "");
    // Reset after every call so that the settings never carry into the next load on this thread.
    LoadColourVariant = 0;
    LoadPoseSet = 0;
    return slot;
}

void FreeObject(int32_t slot) {
    if (slot < 0 || slot >= kObjectPoolSize) return;
    std::lock_guard<std::mutex> lock(g_PoolMutex);
    MoxObject* object = ObjectPool[slot];
    if (!object) return;
    ObjectPool[slot] = nullptr;
    ReleaseObject(object);
    // Freeing slot 2 of [A, empty, B] lowers the count to 1.
    while (ObjectPoolCount > 0 && !ObjectPool[ObjectPoolCount - 1])
        --ObjectPoolCount;
}

void MarkObjectFlag(int32_t slot) {
    // Only an occupied slot is marked.
    if (MoxObject* object = PoolObject(slot)) object->drawVariant = 1;
}

MoxObject* PoolObject(int32_t slot) {
    // Out-of-range slots give null, as do empty ones.
    if (slot < 0 || slot >= kObjectPoolSize) return nullptr;
    return ObjectPool[slot];
}
