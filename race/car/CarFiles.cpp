/*
 * Loads a car's objects from its model folder under "Autos" into the record's object slots: the
 * body and low-detail body, the four wheels of each detail level, a shadow, a collision hull, a
 * driver figure and head, and on request the cockpit and arms. CarPaths builds every path from the
 * model name. LoadCarObject and LoadCarPart pass those paths to the object loader, and the global
 * LoadColourVariant and LoadPoseSet are set just before the loads they concern. RestoreCarBody
 * depends on the vertex copy that LoadCarFiles keeps for the body, and FreeCarObjects releases
 * every slot these loaders fill.
 */
#include "race/car/CarFiles.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/GameFile.h"
#include "engine/GamePath.h"
#include "engine/UserMessage.h"
#include "platform/Time.h"
#include "race/car/CollisionHull.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A model name that can name a folder under "Autos": not empty and no path of its own.
bool IsLoadableModel(const char* model) {
    // The model name becomes a folder name and part of every file name, so an empty name, or one
    // that is not a plain file name, loads nothing.
    return model[0] != '\0' && IsPlainFileName(model);
}

// Loads one object of the car; -1 when the path does not fit or the file is missing.
int32_t LoadCarObject(const char* path, const char* textureFolder, bool keepVertexCopy,
                      const WheelSize* wheel = nullptr) {
    // An empty path loads nothing, but the colour and pose settings set for this load are still
    // cleared, so they do not stay set for a later load.
    if (!path[0]) {
        LoadColourVariant = 0;
        LoadPoseSet = 0;
        return -1;
    }
    return LoadObject(path, textureFolder, keepVertexCopy, nullptr, wheel);
}

// LoadCarObject for a part other than the body (whose loss fails the race): the car is drawn without a
// part that fails, and the file is named (a car may come without some parts: driver figures, a cockpit).
int32_t LoadCarPart(const char* path, const char* textureFolder, const WheelSize* wheel = nullptr) {
    const int32_t slot = LoadCarObject(path, textureFolder, false, wheel);
    // The missing file is only named while a device exists; without one, the slot is just left at
    // -1.
    if (slot < 0 && g_Device) NoteFileGoneWithout(path, "the car is drawn without it");
    return slot;
}

// Game paths of one car: every pattern's first "%s" is the model name.
class CarPaths {
public:
    // Only the pointer is kept, so the model string must outlive this object.
    explicit CarPaths(const char* model) : m_model(model) {}
    // "Autos\<model>\<model><suffix>".
    const char* Object(const char* suffix) {
        FormatGamePath(m_path, sizeof m_path, "Autos\\%s\\%s%s", m_model, m_model, suffix);
        return m_path;
    }
    const char* Folder(const char* sub) {
        FormatGamePath(m_folder, sizeof m_folder, "Autos\\%s\\%s", m_model, sub);
        return m_folder;
    }
    const char* Driver(const char* kind, int32_t driver, const char* ending) {
        // For example, the model "Racer" with kind "hd", driver 3 and ".mox" gives
        // "Autos\Racer\Driver\Racer_hd03.mox".
        FormatGamePath(m_path, sizeof m_path, "Autos\\%s\\Driver\\%s_%s%02d%s", m_model, m_model, kind,
                       int(driver), ending);
        return m_path;
    }
    const char* Cockpit() {
        FormatGamePath(m_path, sizeof m_path, "Autos\\%s\\Cpit\\CPIT_%s.MOX", m_model, m_model);
        return m_path;
    }
    const char* Arms(int32_t driver) {
        // Here the driver number comes before the model's second use: driver 2 of "Racer" gives
        // "Autos\Racer\Cpit\Arms02_Racer.MOX".
        FormatGamePath(m_path, sizeof m_path, "Autos\\%s\\Cpit\\Arms%02d_%s.MOX", m_model, int(driver),
                       m_model);
        return m_path;
    }

private:
    const char* m_model;
    // Object, Driver, Cockpit and Arms all share this buffer, and each returned path is
    // overwritten by the next of those calls, so callers must use it at once or copy it.
    char m_path[kGameFileMaxPath] = {};
    // Folder has its own buffer, so a texture folder survives the object paths built after it,
    // though not the next Folder call.
    char m_folder[kGameFileMaxPath] = {};
};

// The suffixes are indexed as 2 * axle + side, front axle first, which is the order of the
// record's wheel slots; the drawing treats indexes 0 and 1 as the front wheels.
constexpr const char* kWheelSuffixes[4] = {"_r_vl", "_r_vr", "_r_hl", "_r_hr"};

// The four wheels of one detail level, each built to its axle's size.
void LoadWheels(CarRecord& record, CarPaths& paths, const char* textures, const char* ending,
                int32_t* slots) {
    const CarType& type = record.TypeData;
    for (int32_t axle = 0; axle < 2; ++axle) {
        // One shape is computed per axle and shared by that axle's two wheels.
        const WheelSize shape = ComputeWheelShape(type, axle == 0);
        for (int32_t side = 0; side < 2; ++side) {
            char suffix[16];
            // For example, the rear axle's second side with "_ldt.mox" gives the suffix
            // "_r_hr_ldt.mox".
            std::snprintf(suffix, sizeof suffix, "%s%s", kWheelSuffixes[2 * axle + side], ending);
            slots[2 * axle + side] = LoadCarPart(paths.Object(suffix), textures, &shape);
        }
    }
}

} // namespace

WheelSize ComputeWheelShape(const CarType& type, bool front) {
    // The rim and tyre radii are kept at no less than 0.1, and the width likewise in the result.
    const float rim = std::max(front ? type.FelgeV : type.FelgeH, 0.1f);
    const float width = front ? type.RfBreitV : type.RfBreitH;
    const float tyre = std::max(front ? type.ReifRadV : type.ReifRadH, 0.1f);
    // A rim within 0.05 of the tyre radius is replaced by 80 % of the tyre: a tyre of 0.33 and a
    // rim of 0.32 give a rim radius of 0.264.
    const float rimRadius = tyre - rim < 0.05f ? 0.8f * tyre : rim;
    // The outer size grows by 5 % of the sidewall: a tyre of 0.33 with a rim of 0.2 gives 0.33 +
    // 0.13 * 0.05 = 0.3365.
    return WheelSize{std::max(width, 0.1f), rimRadius, tyre + (tyre - rimRadius) * 0.05f};
}

// Returns true in every case, including an unloadable model name; in that case no slot is touched
// here and the record keeps whatever its slots held.
bool LoadCarFiles(CarRecord& record, bool /*noShare: texture packages are never shared*/) {
    const char* model = record.TypeData.ModelName;
    const DWORD start = timeGetTime();
    EngineDebugPrint("Loading car: \"%s\"\n", model);
    if (IsLoadableModel(model)) {
        CarPaths paths(model);
        char textures[kGameFileMaxPath];
        // The folder is copied out because Folder's buffer is overwritten by the driver texture
        // folder further down.
        std::snprintf(textures, sizeof textures, "%s", paths.Folder("Textures"));

        LoadColourVariant = record.ColorIndex;
        // The body keeps a copy of its vertices, which RestoreCarBody writes back after dents. It
        // is loaded through LoadCarObject, so a missing body is not named here.
        record.BodyObject = LoadCarObject(paths.Object(".mox"), textures, true);
        MarkObjectFlag(record.BodyObject);
        LoadWheels(record, paths, textures, ".mox", record.WheelObjects);
        // Set again because the wheel loads in between may have cleared it; LoadCarObject does so
        // on an empty path.
        LoadColourVariant = record.ColorIndex;
        record.BodyLowObject = LoadCarPart(paths.Object("_ldt.mox"), textures);
        MarkObjectFlag(record.BodyLowObject);
        record.ShadowObject = LoadCarPart(paths.Object("_sh.mox"), textures);
        LoadWheels(record, paths, textures, "_ldt.mox", record.WheelLowObjects);
        record.CollisionHull = LoadCollisionHull(paths.Object("_colli.mox"));
        if (!record.CollisionHull) {
            // Without its hull the car touches nothing: a missing hull is named too.
            std::string hull = paths.Object("_colli.mox");
            // The report names the hull with the "cob" extension instead of the ".mox" path it was
            // loaded from.
            ChangeExtension(hull, "cob");
            ReportFileFaultOnce(hull, FileFaultReason(hull, "is damaged") +
                                          ": the car drives through cars and objects");
        }

        char driverTextures[kGameFileMaxPath];
        std::snprintf(driverTextures, sizeof driverTextures, "%s", paths.Folder("Driver\\Textures"));
        // A driver index out of range falls back to figure 0 or to the last figure.
        const int32_t driver = std::clamp(record.DriverIndex, 0, kDriverFigures - 1);
        if (driver == 0) {
            // Figure 0 is a single file ending in "_1.mox" and has no separate head.
            record.DriverObject = LoadCarPart(paths.Driver("dr", 0, "_1.mox"), driverTextures);
            record.HeadObject = -1;
        } else {
            // LoadPoseSet is raised for the figure load only. That path has no ending of its own,
            // and because it goes through LoadCarObject, a missing figure is not named.
            LoadPoseSet = 1;
            record.DriverObject = LoadCarObject(paths.Driver("dr", driver, ""), driverTextures, false);
            record.HeadObject = LoadCarPart(paths.Driver("hd", driver, ".mox"), driverTextures);
        }
    }
    // timeGetTime counts milliseconds, and the difference is printed in seconds.
    EngineDebugPrint("CarTotalTime: %.2f\n", double(timeGetTime() - start) * 0.001);
    return true;
}

std::string CarBodyPath(const CarRecord& record) {
    const char* model = record.TypeData.ModelName;
    if (!IsLoadableModel(model)) return std::string();
    CarPaths paths(model);
    // The path is turned into a string before returning, because it lives in the local CarPaths.
    return paths.Object(".mox");
}

void LoadCockpit(CarRecord& record) {
    // Loads only once: a cockpit slot of 0 or more counts as loaded.
    if (record.CockpitObject >= 0) return;
    const char* model = record.TypeData.ModelName;
    if (!IsLoadableModel(model)) return;
    CarPaths paths(model);
    char textures[kGameFileMaxPath];
    std::snprintf(textures, sizeof textures, "%s", paths.Folder("Cpit\\Textures"));
    LoadColourVariant = record.ColorIndex;
    record.CockpitObject = LoadCarPart(paths.Cockpit(), textures);
    const int32_t driver = std::clamp(record.DriverIndex, 0, kDriverFigures - 1);
    // The arms use the cockpit's texture folder and the same clamped driver figure as
    // LoadCarFiles.
    record.ArmsObject = LoadCarPart(paths.Arms(driver), textures);
    // The arms flag is set only when the arms actually loaded.
    if (MoxObject* arms = PoolObject(record.ArmsObject)) arms->arms = 1;
}

void RestoreCarBody(CarRecord& record) {
    MoxObject* body = PoolObject(record.BodyObject);
    // Nothing happens without the body, its kept vertex copy, a positive vertex count and a vertex
    // buffer.
    if (!body || body->vertexCopy.empty() || body->vertexCount <= 0 || !body->vertexBuffer) return;
    // No more vertices are restored than the copy holds, the body counts or the buffer has room
    // for: a copy of 500, a count of 480 and a buffer of 450 vertices restore 450.
    const size_t count = std::min({body->vertexCopy.size(), size_t(body->vertexCount),
                                   size_t(std::max(body->vertexBufferSize, 0)) / kMoxVertexSize});
    BYTE* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    if (FAILED(body->vertexBuffer->Lock(0, 0, &data, 0)) || !data) return;
    for (size_t i = 0; i < count; ++i)
        std::memcpy(data + i * kMoxVertexSize, &body->vertexCopy[i], sizeof(MoxVertexCopy));
    body->vertexBuffer->Unlock();
    body->deformed = 0;
}

void FreeCarObjects(CarRecord& record) {
    // Each slot is freed and then set to -1, so later code sees it as empty.
    auto release = [](int32_t& slot) {
        FreeObject(slot);
        slot = -1;
    };
    release(record.BodyObject);
    for (int32_t& slot : record.WheelObjects)
        release(slot);
    release(record.BodyLowObject);
    for (int32_t& slot : record.WheelLowObjects)
        release(slot);
    release(record.ShadowObject);
    release(record.DriverObject);
    release(record.HeadObject);
    release(record.CockpitObject);
    release(record.ArmsObject);
    FreeCollisionHull(record.CollisionHull);
}
