// dravo-tool mox make <text> <out.mox>
// dravo-tool mox info [--folder F] [--variant N] [--poses] [--keep] [--wheel W R T] [--vertices] <path>...
#include "engine/ObjectPool.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/formats/MoxText.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolDevice.h"
#include "tools/common/FileReason.h"
#include "tools/common/WholeFile.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace mox_command {
namespace {

// Reads a text description, parses it into a MoxFileModel, refuses it if any of the four blocks is
// empty, and writes the binary object.
int Make(const std::vector<std::string>& words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(words, 2)) return status;
    const std::vector<std::string>& args = parser.Positional();
    std::string text, reason;
    if (!ReadWholeFile(args[0], &text, &reason)) {
        WriteMessage(stderr, "mox make: cannot read %s: %s\n", args[0].c_str(), reason.c_str());
        return 1;
    }
    MoxFileModel model;
    std::string error;
    if (!ParseMoxText(text, args[0], &model, &error)) {
        WriteMessage(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The game's loader reads each of the four blocks and refuses an empty one: such an object is not
    // written at all.
    std::string missing;
    const auto need = [&missing](bool present, const char* kind) {
        // The missing blocks form one list; with no vertices and no materials the text is "no
        // vertex, no material".
        if (!present) missing += (missing.empty() ? "no " : ", no ") + std::string(kind);
    };
    need(!model.vertices.empty(), "vertex");
    need(!model.triangles.empty(), "triangle");
    need(!model.parts.empty(), "part");
    need(!model.materialIds.empty(), "material");
    if (!missing.empty()) {
        WriteMessage(stderr,
                     "%s: %s: the game loads only objects with vertices, triangles, parts and materials\n",
                     args[0].c_str(), missing.c_str());
        return 1;
    }
    if (!WriteMoxFile(args[1], model)) {
        WriteMessage(stderr, "mox make: cannot write %s\n", args[1].c_str());
        return 1;
    }
    return 0;
}

struct InfoOptions {
    std::optional<std::string> folder;
    int32_t variant = 0;
    bool poses = false;
    bool keep = false;
    std::optional<WheelSize> wheel;
    bool vertices = false;
    std::vector<std::string> paths;
};

// 0, or the exit status for wrong arguments.
int ParseInfoOptions(const std::vector<std::string>& args, InfoOptions* o) {
    ToolArgs parser;
    parser
        .Value("--folder",
               [o](const std::string& v) {
                   o->folder = v;
                   return true;
               })
        .Int("--variant", INT32_MIN, INT32_MAX, &o->variant)
        .Flag("--poses", &o->poses)
        .Flag("--keep", &o->keep)
        .Flag("--vertices", &o->vertices)
        .Values("--wheel", 3, [o](const std::vector<std::string>& w) {
            WheelSize wheel{};
            if (!ParseToolFloat(w[0], &wheel.width) || !ParseToolFloat(w[1], &wheel.rimRadius) ||
                !ParseToolFloat(w[2], &wheel.tyreRadius))
                return false;
            o->wheel = wheel;
            return true;
        });
    if (int status = parser.ParseCommand(args, 1, SIZE_MAX)) return status;
    o->paths = parser.Positional();
    return 0;
}

// Materials of every loaded object that hold this texture.
int32_t TextureRefs(const IDirect3DTexture8* texture) {
    // A null texture counts as 0, so materials whose texture did not load show refs 0.
    if (!texture) return 0;
    int32_t refs = 0;
    // The whole object pool is scanned, so refs counts matching materials in every object loaded
    // at the time of printing.
    for (int32_t s = 0; s < ObjectPoolCount; ++s)
        if (const MoxObject* o = ObjectPool[s])
            for (const MoxMaterial& m : o->materials)
                refs += m.texture == texture ? 1 : 0;
    return refs;
}

void PrintVertices(const MoxObject& o) {
    BYTE* data = nullptr;
    // A failed lock prints no vertices and leaves the other output unchanged.
    if (FAILED(o.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY))) return;
    for (int32_t i = 0; i < o.vertexCount; ++i) {
        float f[8];
        // Only the first eight floats of each vertex are copied, at a stride of kMoxVertexSize
        // bytes.
        std::memcpy(f, data + size_t(i) * kMoxVertexSize, sizeof f);
        std::printf("vertex %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n", i, f[0], f[1], f[2], f[3], f[4],
                    f[5], f[6], f[7]);
    }
    o.vertexBuffer->Unlock();
}

void PrintObject(int32_t slot, bool vertices) {
    const MoxObject& o = *ObjectPool[slot];
    std::printf("slot %d\n", slot);
    std::printf("counts vertices %d triangles %d parts %d materials %d\n", o.vertexCount, o.triangleCount,
                o.partCount, o.materialCount);
    std::printf("box %.4f %.4f %.4f %.4f %.4f %.4f\n", o.boxMin[0], o.boxMin[1], o.boxMin[2], o.boxMax[0],
                o.boxMax[1], o.boxMax[2]);
    std::printf("radius %.4f\n", o.radius);
    std::printf("flags poses %d colourclass %d copy %d\n", o.hasPoses, o.colourClass,
                o.vertexCopy.empty() ? 0 : 1);
    for (size_t i = 0; i < o.parts.size(); ++i) {
        const MoxPart& p = o.parts[i];
        std::printf("part %zu triangles %d %d vertices %d %d material %d\n", i, p.firstTriangle,
                    p.triangleCount, p.firstVertex, p.lastVertex, p.material);
    }
    for (size_t i = 0; i < o.materials.size(); ++i) {
        const MoxMaterial& m = o.materials[i];
        // The texture name is printed with a length limit of kMoxTextureNameSize, so it need not
        // end in a null character.
        std::printf("material %zu id %u mode %u blend %u address 0x%02X texture \"%.*s\" loaded %d refs %d\n",
                    i, m.materialId, m.textureMode, m.blendMode, m.texFlags[0], int(kMoxTextureNameSize),
                    m.textureName, m.texture ? 1 : 0, TextureRefs(m.texture));
    }
    if (vertices) PrintVertices(o);
}

int Info(const std::vector<std::string>& args) {
    InfoOptions o;
    if (int status = ParseInfoOptions(args, &o)) return status;
    if (!OpenToolDevice()) {
        WriteMessage(stderr, "mox info: no graphics device\n");
        return 1;
    }
    std::vector<int32_t> slots;
    int status = 0;
    for (const std::string& path : o.paths) {
        // Without --folder, each path gets its own default texture folder.
        const std::string folder = o.folder ? *o.folder : DefaultTextureFolder(path);
        // These loader globals are set again before every load, so every path loads with the same
        // variant and pose choice.
        LoadColourVariant = o.variant;
        LoadPoseSet = o.poses ? 1 : 0;
        const int32_t slot =
            LoadObject(path.c_str(), folder.c_str(), o.keep, nullptr, o.wheel ? &*o.wheel : nullptr);
        if (slot < 0) {
            WriteMessage(stderr, "mox info: cannot load %s: %s\n", path.c_str(),
                         RefusedFileReason(path, "it is not an object the game can load").c_str());
            status = 1;
            // The first failure stops loading, but objects already loaded are still printed and
            // freed, and the exit status is 1.
            break;
        }
        slots.push_back(slot);
    }
    // Printing waits until all paths are loaded, so refs counts textures across every object named
    // on the command line.
    for (int32_t slot : slots)
        PrintObject(slot, o.vertices);
    for (int32_t slot : slots)
        FreeObject(slot);
    CloseToolDevice();
    // A failed flush of standard output turns into exit status 1, so write errors are reported.
    if (std::fflush(stdout) != 0) return 1;
    return status;
}

const ToolCommandRegistration kRegistration("mox",
                                            "writes MOX objects from text and loads them as the game does");
const ToolSubcommandRegistration kMake("mox", "make", "<text> <out.mox>", Make);
const ToolSubcommandRegistration kInfo("mox", "info",
                                       "[--folder <texture folder>] [--variant <n>] [--poses] [--keep] "
                                       "[--wheel <width> <rim> <tyre>] [--vertices] <game path>...",
                                       Info);

} // namespace
} // namespace mox_command
