#pragma once
// One material of a MOX object: its id from the MOX file, and everything else from the object's MTL text.
// Colours are 0x00RRGGBB. All fields start at zero.
#include <cstdint>

class IDirect3DTexture8;

constexpr uint32_t kMoxTextureNameSize = 32;
constexpr uint32_t kMoxTextureFolderSize = 64;

struct MoxMaterial {
    uint32_t materialId = 0;
    uint32_t ambient = 0;
    uint32_t diffuse = 0;
    uint32_t specular = 0;
    uint32_t specular2 = 0;
    uint32_t xDiffuse = 0;
    uint32_t xSpecular = 0;
    uint32_t reflect = 0;
    uint8_t classByte1 = 0;
    uint8_t textureMode = 0; // 0: untextured
    uint8_t blendMode = 0;
    uint8_t classByte4 = 0;
    float transparency = 0.0f;
    float texOffsetU = 0.0f;
    float texOffsetV = 0.0f;
    float texScaleU = 0.0f; // 0 counts as 1 when the transform is baked
    float texScaleV = 0.0f;
    float texAngle = 0.0f;    // radians
    uint8_t texFlags[4] = {}; // [0]: texture address mode
    char textureName[kMoxTextureNameSize] = {};
    IDirect3DTexture8* texture = nullptr; // counted reference, or none
    char textureFolder[kMoxTextureFolderSize] = {};
};
