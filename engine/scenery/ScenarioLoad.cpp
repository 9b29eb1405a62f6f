// LoadScenario: the steps in their order, the variant choice and the files read before the ".qad".
#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/GamePath.h"
#include "engine/PtxTexture.h"
#include "engine/Random.h"
#include "engine/RenderView.h"
#include "engine/scenery/MenuCarViewer.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/ScenarioLoadSteps.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "engine/UserMessage.h"
#include "platform/SystemInfo.h"
#include "platform/Time.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

// Holds one flag per vertex slot, set when the slot's buffer could not be made and its vertices
// were skipped. LoadSceneryVertices clears each flag as it reaches that slot.
uint8_t SceneryVertexSlotFailed[64] = {};

// Track numbers are 0-based in code but 1-based with two digits in file names. For example, track
// 0 of "Hill" with "tob" gives folder + "\Tracks\Hill_01.tob".
std::string ScenarioFiles::TrackFile(int32_t track, const char* extension) const {
    char file[96];
    std::snprintf(file, sizeof file, "%s_%02d.%s", name.c_str(), track + 1, extension);
    return folder + "\\Tracks\\" + file;
}

// Unsigned subtraction keeps the differences correct across a wrap of the millisecond counter, as
// long as less than one wrap has passed.
void LogLoadTime(uint32_t start, uint32_t& last) {
    const uint32_t now = timeGetTime();
    EngineDebugPrint("+++ TimeTotal: %.2f Last: %.2f\n", double(now - start) / 1000.0,
                     double(now - last) / 1000.0);
    last = now;
}

namespace {

// A scenario name becomes a folder: one plain name of at most 63 characters.
bool IsScenarioName(const char* name) {
    // The 63-character limit leaves room in ScenarioName's 64 bytes for the terminator; a name
    // containing ".." is refused.
    return name && name[0] != '\0' && std::strlen(name) <= 63 && IsPlainFileName(name) &&
           std::strstr(name, "..") == nullptr;
}

// What the race does without its shadow map.
constexpr const char* kNoShadowMap = "the scenery casts no shadow on cars and objects";

// A step that read one file failed the load: the file is named, missing or damaged. Returns false.
bool ScenarioFileFails(const std::string& path) {
    ReportFileFault(path, FileFaultReason(path, "is damaged") + ": the scenario cannot load");
    return false;
}

// A set-up option from 1 to 4 forces that variant. Otherwise mode 1 picks 1 or 2, mode 3 always
// gives 4, and any other mode picks 1, 2 or 3, each choice taken from the random value shifted
// right by five bits. Example: 0x1234 shifts to 145, so mode 1 yields 145 % 2 + 1 = 2 and the
// default yields 145 % 3 + 1 = 2.
int32_t ChooseVariant() {
    const int32_t forced = RaceSetup.SceneryOption;
    if (forced >= 1 && forced <= 4) return forced;
    switch (RaceSetup.VariantMode) {
    case 1:
        return (GetRandom() >> 5) % 2 + 1;
    case 3:
        return 4;
    default:
        return (GetRandom() >> 5) % 3 + 1;
    }
}

// The ".lvl" file is read whole, kLvlFileSize bytes. Floats 0-2 are the start position, floats
// 3-11 the row-major start orientation, and floats 12-14 the sun direction. The globals are
// written only after a complete read, so a short file leaves them unchanged.
bool LoadLevel(const ScenarioFiles& files) {
    GameFile* file = OpenGameFile(files.LevelFile("lvl").c_str());
    if (!file) return false;
    uint8_t bytes[kLvlFileSize];
    const bool ok = ReadExact(file, bytes, sizeof bytes);
    StreamClose(file);
    if (!ok) return false;
    for (int k = 0; k < 3; ++k)
        StartPosition[k] = ReadF32(bytes + 4 * k);
    for (int k = 0; k < 9; ++k)
        StartOrientation[k] = ReadF32(bytes + 12 + 4 * k);
    SunDirection.Set(ReadF32(bytes + 48), ReadF32(bytes + 52), ReadF32(bytes + 56));
    return true;
}

// Needs LoadLevel to have run, because the camera start and the sun both come from the ".lvl".
// CubeMapsBuilt is cleared, and only cube maps that exist are rebuilt.
void LightScenery() {
    RenderView& view = g_RenderViews[0];
    std::memcpy(view.Camera.Position, StartPosition, sizeof StartPosition);
    std::memcpy(view.Camera.Frame, StartOrientation, sizeof StartOrientation);
    CubeMapsBuilt = 0;
    float sun[3];
    SunDirection.Get(sun);
    if (g_CubeSky) BuildCubeMap(g_CubeSky, sun[0], sun[1], sun[2], 2);
    if (g_CubeEnv) BuildCubeMap(g_CubeEnv, sun[0], sun[1], sun[2], 3);
    if (g_CubeObject) BuildCubeMap(g_CubeObject, sun[0], sun[1], sun[2], 4);
}

} // namespace

// A missing file is only noted: the race goes on without a shadow map and the load never fails
// here. The header holds the column and row counts, then fifteen floats copied in order from
// offsetU onward, which needs ShadowMapHeader to declare them contiguously. A map is kept only
// when every float and every depth is finite, it is at least 2 × 2, its scales are non-zero and
// the file holds columns × rows four-byte depths. Otherwise the depths and the header are cleared
// and the fault is reported once.
void LoadShadowMap(const ScenarioFiles& files) {
    const std::string path = files.Path("Extra\\ShdwMap.smp");
    GameFile* file = OpenGameFile(path.c_str());
    if (!file) return NoteFileGoneWithout(path, kNoShadowMap);
    uint8_t header[kShadowMapHeaderSize];
    ShadowMapHeader map{};
    bool ok = ReadExact(file, header, sizeof header);
    if (ok) {
        map.columns = ReadU32(header);
        map.rows = ReadU32(header + 4);
        float* values = &map.offsetU;
        for (int k = 0; k < 15; ++k) {
            values[k] = ReadF32(header + 8 + 4 * k);
            ok = ok && std::isfinite(values[k]);
        }
        // A map that cannot be sampled counts as none: at least 2 x 2 depths and non-zero scales.
        ok = ok && map.columns >= 2 && map.rows >= 2 && map.scaleU != 0.0f && map.scaleV != 0.0f &&
             map.scaleH != 0.0f;
    }
    // The size is computed in 64 bits, so for example 65536 × 65536 × 4 does not wrap; FileHolds
    // rejects a size the file lacks before any memory is reserved.
    const uint64_t bytes = uint64_t(map.columns) * map.rows * 4;
    std::vector<uint8_t> raw;
    ok = ok && FileHolds(file, bytes) && TryResize(raw, bytes) && ReadExact(file, raw.data(), bytes) &&
         TryResize(ShadowDepths, bytes / 4);
    StreamClose(file);
    // The loop stops at the first non-finite depth, and the cleanup below then discards everything
    // read.
    for (size_t i = 0; ok && i < ShadowDepths.size(); ++i) {
        ShadowDepths[i] = ReadF32(raw.data() + 4 * i);
        ok = std::isfinite(ShadowDepths[i]);
    }
    if (!ok) {
        std::vector<float>().swap(ShadowDepths);
        map = ShadowMapHeader{};
        ReportFileFaultOnce(path, std::string("is damaged: ") + kNoShadowMap);
    }
    ShadowMap = map;
}

// The header holds one 32-bit vertex count per slot at 4-byte offsets, and the vertex data follows
// slot after slot. Each filled slot gets a managed, write-only buffer plus a system-memory copy of
// the converted vertices. A slot whose buffer cannot be made is skipped in the file and flagged,
// and the load goes on. A short file, or a failed lock, allocation or read, fails the whole load,
// and what was already set is left for UnloadScenario.
bool LoadSceneryVertices(const ScenarioFiles& files) {
    GameFile* file = OpenGameFile(files.LevelFile("vtx").c_str());
    if (!file) return false;
    uint8_t header[kVtxHeaderSize];
    if (!ReadExact(file, header, sizeof header)) {
        StreamClose(file);
        return false;
    }
    uint64_t total = 0;
    for (int slot = 0; slot < kSceneryVertexSlots; ++slot) {
        SceneryVertexSlotFailed[slot] = 0;
        const uint32_t count = ReadU32(header + 4 * slot);
        if (count == 0) continue;
        const uint64_t fileBytes = uint64_t(count) * kVtxFileVertexSize;
        std::vector<uint8_t> scratch;
        if (!FileHolds(file, fileBytes) || !TryResize(scratch, fileBytes)) {
            StreamClose(file);
            return false;
        }
        const uint64_t bufferBytes = uint64_t(count) * sizeof(MyVtxStructE);
        IDirect3DVertexBuffer8* buffer = nullptr;
        // A byte count above 32 bits cannot be passed as a UINT, so it is handled like a failed
        // creation.
        if (!g_Device || bufferBytes > 0xFFFFFFFFu ||
            FAILED(g_Device->CreateVertexBuffer(UINT(bufferBytes), D3DUSAGE_WRITEONLY, kSceneryVertexFvf,
                                                D3DPOOL_MANAGED, &buffer)) ||
            !buffer) {
            // The slot stays empty; its vertices are skipped so that the next slots read their own.
            StreamSkip(uint32_t(fileBytes), file);
            SceneryVertexSlotFailed[slot] = 1;
            continue;
        }
        // The slot is recorded before locking, so UnloadScenario releases the buffer even if a
        // later step fails.
        SceneryVertexBuffer[slot] = buffer;
        SceneryVertexCount[slot] = count;
        BYTE* locked = nullptr;
        if (FAILED(buffer->Lock(0, 0, &locked, 0)) || !locked) {
            StreamClose(file);
            return false;
        }
        auto* copy = new (std::nothrow) MyVtxStructE[count];
        SceneryVertexCopy[slot] = copy;
        if (!copy || !ReadExact(file, scratch.data(), fileBytes)) {
            buffer->Unlock();
            StreamClose(file);
            return false;
        }
        for (uint32_t i = 0; i < count; ++i)
            copy[i] = ConvertFileVertex(scratch.data() + uint64_t(i) * kVtxFileVertexSize);
        // The converted vertices go into the buffer in one copy and also stay as the slot's
        // system-memory copy.
        std::memcpy(locked, copy, size_t(bufferBytes));
        buffer->Unlock();
        total += count;
    }
    StreamClose(file);
    EngineDebugPrint(" Num vertices: %llu\n", static_cast<unsigned long long>(total));
    EngineDebugPrint(" sizeof(MyVtxStructE): %i\n", int(sizeof(MyVtxStructE)));
    return true;
}

// The file is a 32-bit count followed by that many 16-bit indices. countFitsFile tells whether the
// file ends exactly there: extra bytes do not stop the load but set it false, and
// FaultySceneryRecords receives the result. A zero count creates no index buffer.
bool LoadSceneryIndices(const ScenarioFiles& files, bool* countFitsFile) {
    *countFitsFile = true;
    GameFile* file = OpenGameFile(files.LevelFile("idx").c_str());
    if (!file) return false;
    uint8_t word[4];
    bool ok = ReadExact(file, word, 4);
    const uint32_t count = ok ? ReadU32(word) : 0;
    std::vector<uint8_t> raw;
    ok = ok && FileHolds(file, uint64_t(count) * 2) && TryResize(raw, uint64_t(count) * 2) &&
         ReadExact(file, raw.data(), uint64_t(count) * 2) && TryResize(SceneryIndices, count);
    *countFitsFile = ok && !FileHolds(file, 1);
    StreamClose(file);
    if (!ok) return false;
    for (uint32_t i = 0; i < count; ++i)
        SceneryIndices[i] = ReadU16(raw.data() + 2 * uint64_t(i));
    if (count > 0) {
        if (!g_Device ||
            FAILED(g_Device->CreateIndexBuffer(count * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                               &SceneryIndexBuffer)) ||
            !SceneryIndexBuffer) {
            SceneryIndexBuffer = nullptr;
            return false;
        }
        BYTE* locked = nullptr;
        // SceneryIndexBuffer stays set after a failed lock, so UnloadScenario releases it.
        if (FAILED(SceneryIndexBuffer->Lock(0, 0, &locked, 0)) || !locked) return false;
        std::memcpy(locked, SceneryIndices.data(), size_t(count) * 2);
        SceneryIndexBuffer->Unlock();
    }
    EngineDebugPrint(" Num Polys: %u\n", count / 3);
    return true;
}

// Any failing step ends the load at once, naming the file when a single file is to blame, and
// leaves its partial results for UnloadScenario. ScenarioLoaded becomes 1 only at the very end.
// The ".lvl" must come before lighting, which uses the start and sun it sets, and the indices
// before FaultySceneryRecords, which receives indexCountFitsFile. The shadow map and the sun flare
// are optional.
bool LoadScenario(const char* name, int32_t track) {
    const uint32_t start = timeGetTime();
    uint32_t last = start;
    // A second load without an unload in between must not keep the first one's resources.
    UnloadScenario();
    // The flag is cleared before the name check, so a refused name does not leave the previous
    // load's variant-3 flag set.
    ScenarioVariant3 = 0;
    if (!IsScenarioName(name)) return false;

    const int32_t variant = ChooseVariant();
    ScenarioVariant3 = variant == 3 ? 1 : 0;
    ScenarioVariant = variant;
    std::snprintf(ScenarioName, sizeof ScenarioName, "%s", name);
    ScenarioFiles files;
    files.name = name;
    // Example: name "Hill" with variant 2 gives Scenarios\Hill\V2, the folder under which the
    // files are looked up.
    files.folder = "Scenarios\\" + files.name + "\\V" + std::to_string(variant);
    EngineDebugPrint("Loading Scenario \"%s\"\n", name);
    MEMORYSTATUS before{};
    GlobalMemoryStatus(&before);
    LogLoadTime(start, last);

    EngineDebugPrint("Loading Shadowmap...\n");
    LoadShadowMap(files);
    LogLoadTime(start, last);
    SunFlareTexture = LoadTexture(files.Path("Extra\\sun1.tga").c_str(), nullptr);
    // A missing flare is noted only when a device exists; the load goes on either way.
    if (!SunFlareTexture && g_Device)
        NoteFileGoneWithout(files.Path("Extra\\sun1.PTX"), "the sun shows no flare");
    LogLoadTime(start, last);

    EngineDebugPrint(" Loading .lvl ...\n");
    if (!LoadLevel(files)) return ScenarioFileFails(files.LevelFile("lvl"));
    LogLoadTime(start, last);
    EngineDebugPrint(" Lighting...\n");
    LightScenery();
    LogLoadTime(start, last);

    EngineDebugPrint(" Vertices...\n");
    if (!LoadSceneryVertices(files)) return ScenarioFileFails(files.LevelFile("vtx"));
    LogLoadTime(start, last);
    EngineDebugPrint(" Indices...\n");
    bool indexCountFitsFile = true;
    if (!LoadSceneryIndices(files, &indexCountFitsFile)) return ScenarioFileFails(files.LevelFile("idx"));
    LogLoadTime(start, last);

    EngineDebugPrint(" Quads & more...\n");
    QadNames names;
    if (!LoadQuads(files, &names)) return ScenarioFileFails(files.LevelFile("qad"));
    // The records refer to each other and to the indices: the file whose count or index is out of range
    // is the one named.
    if (const char* faulty = FaultySceneryRecords(indexCountFitsFile))
        return ScenarioFileFails(files.LevelFile(faulty));
    LogLoadTime(start, last);

    EngineDebugPrint(" Textures...\n");
    // A failure in textures, billboards or track data returns false without a file being named
    // here.
    if (!LoadSceneryTextures(files, names)) return false;
    LogLoadTime(start, last);
    LoadPathObjects(files);
    LogLoadTime(start, last);
    LoadSceneryObjects(files, names);
    LogLoadTime(start, last);
    // QuadChunkCells gets one entry per quad chunk, -1 by default. Each cell's run of chunks from
    // firstQuadChunk takes the cell's vertex slot and index, and a chunk listed by two cells ends
    // up with the later one. The indexing depends on the ranges FaultySceneryRecords has already
    // checked.
    if (!TryResize(QuadChunkCells, QuadChunks.size())) return false;
    std::fill(QuadChunkCells.begin(), QuadChunkCells.end(), -1);
    for (size_t c = 0; c < GridCells.size(); ++c) {
        const GridCell& cell = GridCells[c];
        for (int32_t i = 0; i < cell.quadChunkCount; ++i) {
            QuadChunks[size_t(cell.firstQuadChunk + i)].vertexSlot = cell.vertexSlot;
            QuadChunkCells[size_t(cell.firstQuadChunk + i)] = int32_t(c);
        }
    }
    LogLoadTime(start, last);

    EngineDebugPrint(" Melt Billboards...\n");
    if (!MeltBillboards()) return false;
    LogLoadTime(start, last);
    EngineDebugPrint(" TrackObjects...\n");
    if (!LoadTrackObjects(files, track)) return ScenarioFileFails(files.TrackFile(track, "tob"));
    LogLoadTime(start, last);
    EngineDebugPrint(" Trackdata...\n");
    if (!LoadTrackData(files, track)) return false;
    LogLoadTime(start, last);

    EngineDebugPrint("Loading clouds\n");
    LoadClouds();
    LogLoadTime(start, last);

    QueuedDrawCount = 0;
    MEMORYSTATUS after{};
    GlobalMemoryStatus(&after);
    // Memory use is the drop in free physical memory; if more memory became free during the load,
    // it is logged as 0 instead of wrapping the unsigned difference.
    const double used =
        before.dwAvailPhys > after.dwAvailPhys ? double(before.dwAvailPhys - after.dwAvailPhys) : 0.0;
    EngineDebugPrint("--- ScenarioMemory: %.2f Mb\n", used / 1048576.0);
    ScenarioLoaded = 1;
    return true;
}
