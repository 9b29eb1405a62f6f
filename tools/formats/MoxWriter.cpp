/*
 * Serialises a MoxFileModel into the MOX byte layout and writes it to a file. BuildMox emits the
 * header, then every vertex, triangle, part and material id in vector order, using the Put helpers
 * for little-endian encoding. WriteMoxFile only adds the file step on top of BuildMox.
 */
#include "tools/formats/MoxWriter.h"
#include "tools/formats/LittleEndianOut.h"

#include <fstream>

std::string BuildMox(const MoxFileModel& model) {
    // When headerCounts is set it replaces all four counts, even where they disagree with the
    // vectors, for example claiming 10 vertices while writing 3.
    const std::array<uint32_t, 4> counts = model.headerCounts.value_or(
        std::array<uint32_t, 4>{uint32_t(model.vertices.size()), uint32_t(model.triangles.size()),
                                uint32_t(model.parts.size()), uint32_t(model.materialIds.size())});
    std::string out;
    // Header: magic, a zero word, four counts and two zero words, 8 words or 32 bytes in all.
    PutU32(out, model.magic);
    PutU32(out, 0);
    for (uint32_t c : counts)
        PutU32(out, c);
    PutU32(out, 0);
    PutU32(out, 0);
    for (const MoxFileVertex& v : model.vertices) {
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.u, v.v})
            PutF32(out, f);
        out.append(8, '\0');
    }
    for (const auto& t : model.triangles)
        for (uint16_t i : t)
            PutU16(out, i);
    for (const MoxFilePart& p : model.parts)
        for (uint16_t w :
             {p.material, uint16_t(0), p.firstTriangle, p.triangleCount, p.firstVertex, p.lastVertex})
            PutU16(out, w);
    for (uint32_t id : model.materialIds) {
        PutU32(out, id);
        // A 4-byte id plus 332 zero bytes gives each material record its 336 bytes.
        out.append(332, '\0');
    }
    return out;
}

bool WriteMoxFile(const std::string& path, const MoxFileModel& model) {
    const std::string bytes = BuildMox(model);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // The result is the stream state after the write, so a failed write also returns false.
    return bool(f);
}
