// The ".qad": grid, chunks, names, placed objects, lamps, surfaces and the collision grid, and the checks
// that every index in them lands inside its array.
#include "engine/EngineDebugPrint.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/ScenarioLoadSteps.h"

#include <cstring>

namespace {

// Word positions in the ".qad" header of 16 32-bit words; the words not listed are not read by
// this code.
enum QadWord {
    kColumns = 2,
    kRows = 3,
    kCells = 4,
    kQuads = 5,
    kTextureNames = 6,
    kObjectNames = 7,
    kTexChunks = 9,
    kObjPos = 10,
    kSurfaces = 11,
    kCollisionBytes = 12,
    kLamps = 13
};

// Names are appended, and each fixed-size field is copied into a buffer one byte longer so it
// always ends terminated.
bool ReadNames(GameFile* file, uint32_t count, std::vector<std::string>* names) {
    std::vector<uint8_t> raw;
    if (!TryResize(raw, uint64_t(count) * kQadNameSize) || !ReadExact(file, raw.data(), raw.size()))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        char name[kQadNameSize + 1];
        CopyFixedName(name, sizeof name, raw.data() + uint64_t(i) * kQadNameSize, kQadNameSize);
        names->emplace_back(name);
    }
    return true;
}

// Reads count fixed-size records and converts each.
template <class T, class Convert>
bool ReadRecords(GameFile* file, uint32_t count, uint32_t size, std::vector<T>& out, Convert convert) {
    // out must already hold count elements (LoadQuads sizes every array first); records are
    // assigned, not appended.
    std::vector<uint8_t> raw;
    if (!TryResize(raw, uint64_t(count) * size) || !ReadExact(file, raw.data(), raw.size())) return false;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = convert(raw.data() + uint64_t(i) * size);
    return true;
}

template <class T> T CopyRecord(const uint8_t* bytes) {
    T record;
    std::memcpy(&record, bytes, sizeof record);
    return record;
}

bool InRange(int64_t first, int64_t count, size_t size) {
    // Sums in 64 bits, so 32-bit first and count cannot overflow: first 5 and count 3 fit a size
    // of 8 but not 7.
    return first >= 0 && count >= 0 && first + count <= int64_t(size);
}

uint32_t TriangleTotal() {
    // Only whole triangles count; one or two trailing indices are ignored.
    return uint32_t(SceneryIndices.size() / 3);
}

// The triangle's indices all lie below its slot's vertex count.
bool TriangleFitsSlot(uint32_t triangle, int32_t slot) {
    // Failed slots pass, since none of their triangles is checked or drawn. slot must lie in
    // 0..63, which the cell loop in FaultySceneryRecords ensures before this is called.
    if (SceneryVertexSlotFailed[slot]) return true;
    for (int k = 0; k < 3; ++k)
        if (SceneryIndices[size_t(triangle) * 3 + size_t(k)] >= SceneryVertexCount[slot]) return false;
    return true;
}

// nullptr when the collision block fits; else the extension of the file at fault.
const char* CheckCollisionGrid(const char* ranges) {
    if (CollisionGrid.empty()) return nullptr;
    // The block begins with a 32-bit offset for each of (columns × 4) × (rows × 4) squares: 2
    // columns and 1 row give 32 squares and a 128-byte table.
    const uint64_t squares = uint64_t(GridColumns) * 4 * uint64_t(GridRows) * 4;
    const uint64_t size = CollisionGrid.size();
    if (squares * 4 > size) return "qad";
    const uint8_t* block = CollisionGrid.data();
    for (uint64_t square = 0; square < squares; ++square) {
        uint64_t at = ReadU32(block + square * 4);
        // Each square's offset leads to runs of a 16-bit count n, a 16-bit cell index and n 16-bit
        // triangle offsets from that cell's first triangle, ended by n = 0. Each step moves at by
        // at least 4 and is checked against the size, so the walk always ends.
        for (;;) {
            if (at + 2 > size) return "qad";
            const uint32_t n = ReadU16(block + at);
            if (n == 0) break;
            if (at + 4 + uint64_t(n) * 2 > size) return "qad";
            const uint32_t cellIndex = ReadU16(block + at + 2);
            if (cellIndex >= GridCells.size()) return "qad";
            const GridCell& cell = GridCells[cellIndex];
            for (uint32_t k = 0; k < n; ++k) {
                const uint64_t triangle =
                    uint64_t(cell.firstTriangle) + ReadU16(block + at + 4 + 2 * uint64_t(k));
                // A bad triangle number takes the blame passed in as ranges; a triangle whose
                // indices pass its slot's vertices is the ".idx"'s.
                if (triangle >= TriangleTotal()) return ranges;
                if (!TriangleFitsSlot(uint32_t(triangle), cell.vertexSlot)) return "idx";
            }
            at += 4 + uint64_t(n) * 2;
        }
    }
    return nullptr;
}

} // namespace

bool LoadQuads(const ScenarioFiles& files, QadNames* names) {
    GameFile* file = OpenGameFile(files.LevelFile("qad").c_str());
    if (!file) return false;
    uint8_t header[kQadHeaderSize];
    if (!ReadExact(file, header, sizeof header)) {
        StreamClose(file);
        return false;
    }
    uint32_t w[16];
    for (int k = 0; k < 16; ++k)
        w[k] = ReadU32(header + 4 * k);
    // Every section's size, in 64 bits, against what the file holds before anything is allocated.
    const uint64_t sections =
        uint64_t(w[kTextureNames]) * kQadNameSize + uint64_t(w[kObjectNames]) * (kQadNameSize + 2) +
        uint64_t(w[kCells]) * kGridCellFileSize + w[kCollisionBytes] +
        uint64_t(w[kQuads]) * kQuadChunkFileSize + uint64_t(w[kTexChunks]) * kTexChunkFileSize +
        uint64_t(w[kObjPos]) * kObjPosFileSize + uint64_t(w[kLamps]) * kLampPointFileSize +
        (w[kSurfaces] ? uint64_t(w[kSurfaces]) * kSurfaceTypeFileSize + kSurfaceMapEntries * 2 : 0);
    // Cells must cover the whole grid; the caps bound the fixed tables that names and surfaces
    // fill.
    const bool sane = w[kColumns] >= 1 && w[kRows] >= 1 && w[kColumns] <= 0x7FFF && w[kRows] <= 0x7FFF &&
                      uint64_t(w[kColumns]) * w[kRows] <= w[kCells] && w[kTextureNames] <= kMaxTextureNames &&
                      w[kObjectNames] <= kMaxObjectNames && w[kSurfaces] <= kMaxSurfaceTypes &&
                      FileHolds(file, sections);
    // What is allocated before a failure is left in place.
    if (!sane || !TryResize(QuadChunks, w[kQuads]) || !TryResize(TexChunks, w[kTexChunks]) ||
        !TryResize(GridCells, w[kCells]) || !TryResize(ChunkList, w[kQuads]) ||
        !TryResize(ObjectTypes, w[kObjectNames]) || !TryResize(ObjPositions, w[kObjPos]) ||
        !TryResize(ObjPosBBs, w[kObjPos]) || !TryResize(CollisionGrid, w[kCollisionBytes]) ||
        !TryResize(LampPoints, w[kLamps])) {
        StreamClose(file);
        return false;
    }
    GridColumns = int32_t(w[kColumns]);
    GridRows = int32_t(w[kRows]);
    // These two print byte sizes, not record counts.
    EngineDebugPrint("TexChunks: %llu\nQuadChunks: %llu\n",
                     (unsigned long long)w[kTexChunks] * kTexChunkFileSize,
                     (unsigned long long)w[kQuads] * kQuadChunkFileSize);
    EngineDebugPrint("LedObjectsPosNum: %u\nTexChunksNum: %u (%u)\n", w[kLamps], w[kTexChunks],
                     w[kTextureNames]);

    // The reads must follow the file's order: texture names, object names, object kinds, cells,
    // collision block, quads, texture chunks, placements, lamps, then surfaces and their map.
    bool ok = ReadNames(file, w[kTextureNames], &names->textures);
    if (ok && w[kObjectNames] > 0) {
        ok = ReadNames(file, w[kObjectNames], &names->objects);
        // Only each type's kind is read here; its slot, name and kick class are set in
        // LoadSceneryObjects.
        ok = ok && ReadRecords(file, w[kObjectNames], 2, ObjectTypes, [](const uint8_t* p) {
                 ObjectType type;
                 type.kind = int16_t(ReadU16(p));
                 return type;
             });
    }
    EngineDebugPrint(" Read Quads...\n");
    ok = ok && ReadRecords(file, w[kCells], kGridCellFileSize, GridCells, ConvertGridCell) &&
         ReadExact(file, CollisionGrid.data(), CollisionGrid.size()) &&
         ReadRecords(file, w[kQuads], kQuadChunkFileSize, QuadChunks, CopyRecord<QuadChunk>) &&
         ReadRecords(file, w[kTexChunks], kTexChunkFileSize, TexChunks, CopyRecord<TexChunk>) &&
         ReadRecords(file, w[kObjPos], kObjPosFileSize, ObjPositions, ConvertObjPos) &&
         ReadRecords(file, w[kLamps], kLampPointFileSize, LampPoints, CopyRecord<LampPoint>);
    // With no surfaces, one default surface is made and the zeroed map sends every entry to it.
    if (ok && w[kSurfaces] == 0) {
        SurfaceTypes[0] = DefaultSurfaceType();
        SurfaceCount = 1;
        std::memset(SurfaceMap, 0, sizeof SurfaceMap);
    } else if (ok) {
        // Read into temporaries so the tables change only when both the surfaces and the map are
        // read; w[kSurfaces] was capped at kMaxSurfaceTypes above.
        std::vector<SurfaceType> surfaces(w[kSurfaces]);
        std::vector<int16_t> map(kSurfaceMapEntries);
        ok = ReadRecords(file, w[kSurfaces], kSurfaceTypeFileSize, surfaces, CopyRecord<SurfaceType>) &&
             ReadRecords(file, kSurfaceMapEntries, 2, map,
                         [](const uint8_t* p) { return int16_t(ReadU16(p)); });
        if (ok) {
            for (size_t i = 0; i < surfaces.size(); ++i) {
                SurfaceTypes[i] = surfaces[i];
                // The last byte of each name is forced to 0 so a full field still ends terminated.
                SurfaceTypes[i].name[sizeof SurfaceTypes[i].name - 1] = '\0';
            }
            SurfaceCount = int32_t(surfaces.size());
            std::memcpy(SurfaceMap, map.data(), sizeof SurfaceMap);
        }
    }
    StreamClose(file);
    return ok;
}

const char* FaultySceneryRecords(bool indexCountFitsFile) {
    // A triangle range past the index count blames the ".idx" when its count disagrees with its size.
    const char* const ranges = indexCountFitsFile ? "qad" : "idx";
    const uint32_t triangles = TriangleTotal();
    for (const GridCell& cell : GridCells) {
        if (!InRange(cell.firstQuadChunk, cell.quadChunkCount, QuadChunks.size()) ||
            !InRange(cell.firstObjPos, cell.objPosCount, ObjPositions.size()) ||
            !InRange(cell.firstLamp, cell.lampCount, LampPoints.size()) || cell.vertexSlot < 0 ||
            cell.vertexSlot >= kSceneryVertexSlots)
            return "qad";
        if (cell.firstTriangle < 0) return "qad";
        // firstTriangle equal to the total is allowed, for a cell with no triangles.
        if (uint32_t(cell.firstTriangle) > triangles) return ranges;
        for (int32_t i = 0; i < cell.quadChunkCount; ++i) {
            // firstQuadChunk + i is within QuadChunks because the range was checked just above.
            const QuadChunk& chunk = QuadChunks[size_t(cell.firstQuadChunk + i)];
            if (chunk.texChunk < 0 || size_t(chunk.texChunk) >= TexChunks.size()) return "qad";
            if (!InRange(chunk.firstTriangle, chunk.triangleCount, triangles)) return ranges;
            // An index past its slot's vertices is the ".idx"'s.
            for (int32_t t = 0; t < chunk.triangleCount; ++t)
                if (!TriangleFitsSlot(uint32_t(chunk.firstTriangle + t), cell.vertexSlot)) return "idx";
        }
    }
    // Checks again the chunks that no cell reaches, so every chunk's texture and range is known
    // good.
    for (const QuadChunk& chunk : QuadChunks) {
        if (chunk.texChunk < 0 || size_t(chunk.texChunk) >= TexChunks.size()) return "qad";
        if (!InRange(chunk.firstTriangle, chunk.triangleCount, triangles)) return ranges;
    }
    for (const ObjPos& placed : ObjPositions)
        if (placed.type < 0 || size_t(placed.type) >= ObjectTypes.size()) return "qad";
    // Last, because the collision walk uses cells' vertex slots and first triangles, which only
    // the loop above proves in range.
    return CheckCollisionGrid(ranges);
}
