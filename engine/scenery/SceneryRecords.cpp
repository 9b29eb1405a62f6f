/*
 * Converts little-endian level-file records into the in-memory scenery records, reading fields at
 * fixed offsets from byte blocks the caller has already checked. It also supplies the kick-class
 * table, the layer count of a material class and the built-in default surface.
 */
#include "engine/scenery/SceneryRecords.h"

#include "engine/scenery/Weather.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

const char* const KickObjectNames[kKickObjectCount] = {
    "Pylon", "Bake1", "Bake2", "Trackvan", "Kiste1", "Kiste2", "HFASS",  "Car1",   "Car2",
    "Car3",  "Car4",  "Car5",  "Car6",     "Car7",   "Car8",   "Gland1", "Gland2", "Van1"};

int16_t KickClassOf(const char* name) {
    // A case-insensitive "zus" prefix takes priority over the table. Otherwise the result is the
    // table index, so "CAR3" gives 9, and an unknown name gives -1.
    if (strncasecmp(name, "zus", 3) == 0) return -2;
    for (int32_t i = 0; i < kKickObjectCount; ++i)
        if (strcasecmp(name, KickObjectNames[i]) == 0) return int16_t(i);
    return -1;
}

int32_t LayerCountOfClass(int32_t materialClass) {
    return (materialClass == 0 || materialClass == 1 || (materialClass >= 5 && materialClass <= 12)) ? 2 : 1;
}

SurfaceType DefaultSurfaceType() {
    SurfaceType s;
    // Zeroing the whole record first leaves every field other than the name and the values at
    // zero.
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.name, "Default");
    const uint16_t values[6] = {0, 100, 100, 0, 0, 1};
    std::copy(values, values + 6, s.values);
    return s;
}

namespace {
int16_t ReadI16(const uint8_t* p) {
    // Reinterprets the unsigned read, so bytes FF FF give -1.
    return int16_t(ReadU16(p));
}
int32_t ReadI32(const uint8_t* p) {
    return int32_t(ReadU32(p));
}
} // namespace

void CopyFixedName(char* out, size_t outSize, const uint8_t* field, size_t fieldSize) {
    size_t n = 0;
    // Stops at a NUL, at the end of the field, or at outSize - 1 characters, whichever comes
    // first. A full 32-byte field copied into 33 bytes keeps all 32 characters.
    while (n < fieldSize && n + 1 < outSize && field[n] != 0)
        ++n;
    std::memcpy(out, field, n);
    out[n] = '\0';
}

void UnpackNormal(uint32_t packed, float* normal) {
    // Byte 0x80 gives 0, 0x00 gives -1 and 0xFF gives 0.9921875.
    normal[0] = (float(int32_t((packed >> 16) & 0xFF)) - 128.0f) / 128.0f;
    normal[1] = (float(int32_t((packed >> 8) & 0xFF)) - 128.0f) / 128.0f;
    normal[2] = (float(int32_t(packed & 0xFF)) - 128.0f) / 128.0f;
}

uint32_t LightByteToLevel(uint32_t byte) {
    // Example: 112 or less gives 0, 128 gives 128, and 144 or more gives 255 after the clamp.
    return uint32_t(std::clamp(int32_t(byte) * 8 - 896, 0, 255));
}

MyVtxStructE ConvertFileVertex(const uint8_t* r) {
    MyVtxStructE v{};
    v.x = ReadF32(r);
    v.y = ReadF32(r + 4);
    v.z = ReadF32(r + 8);
    float n[3];
    UnpackNormal(ReadU32(r + 12), n);
    v.nx = n[0];
    v.ny = n[1];
    v.nz = n[2];
    v.u = ReadF32(r + 16);
    v.v = ReadF32(r + 20);
    const uint32_t light = ReadU32(r + 24);
    v.specular = ReadU32(r + 28);
    // Bits 16..23 of the light word become the alpha and the top byte becomes the shade. A shade
    // byte of 128 gives level 128, so the sun lights the vertex with (255 - 128) / 255, about 0.5.
    const uint32_t alpha = LightByteToLevel((light >> 16) & 0xFF);
    const uint32_t shade = LightByteToLevel(light >> 24);
    const uint32_t rgb = LightVertexBySun(v.nx, v.ny, v.nz, float(255 - shade) / 255.0f, v.specular);
    // The lit colour keeps its low 24 bits under the converted alpha.
    v.diffuse = (alpha << 24) | (rgb & 0xFFFFFF);
    return v;
}

GridCell ConvertGridCell(const uint8_t* r) {
    // The 48-byte record holds no track-object fields, so they stay 0 here.
    GridCell c;
    c.word0 = ReadU16(r);
    c.word2 = ReadU16(r + 2);
    c.firstTriangle = ReadI32(r + 4);
    c.drawCost = ReadI32(r + 8);
    c.firstQuadChunk = ReadI32(r + 12);
    c.quadChunkCount = ReadI32(r + 16);
    for (int i = 0; i < 4; ++i)
        c.sphere[i] = ReadF32(r + 20 + 4 * i);
    c.firstObjPos = ReadI16(r + 36);
    c.objPosCount = ReadI16(r + 38);
    c.firstLamp = ReadI16(r + 40);
    c.lampCount = ReadI16(r + 42);
    c.vertexSlot = ReadI16(r + 44);
    return c;
}

ObjPos ConvertObjPos(const uint8_t* r) {
    ObjPos o;
    // Only these fields of the 100-byte record are read; hidden and unused stay 0.
    o.type = ReadI16(r + 32);
    o.light = ReadI16(r + 94);
    for (int i = 0; i < 3; ++i)
        o.position[i] = ReadF32(r + 36 + 4 * i);
    o.heading = ReadF32(r + 48);
    o.scale = ReadF32(r + 52);
    return o;
}

ScenePathObject ConvertPathObject(const uint8_t* r) {
    ScenePathObject p;
    p.pointCount = ReadU16(r);
    p.objectType = ReadU16(r + 2);
    p.firstPoint = ReadU16(r + 4);
    p.orientationMode = ReadU16(r + 6);
    // The 32-byte field fills at most 32 of soundName's 33 bytes, so the name is always
    // terminated.
    CopyFixedName(p.soundName, sizeof p.soundName, r + 8, 32);
    p.volume = ReadU16(r + 40);
    p.pitch = ReadU16(r + 42);
    p.range = ReadU16(r + 44);
    return p;
}
