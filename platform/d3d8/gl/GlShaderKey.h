#pragma once
// The part of the fixed-function state that shapes the generated shaders: vertex layout, lighting,
// fog, alpha test and the texture-stage combiners. Every distinct key gets its own program.
#include "platform/d3d8/D3D8FrameSink.h"

#include <cstdint>
#include <string>

struct GlStageKey {
    uint8_t colorOp = 0, alphaOp = 0;
    uint8_t colorArg[3] = {}, alphaArg[3] = {}; // arg0, arg1, arg2: source | ALPHAREPLICATE
    uint8_t texKind = 0;                        // 0 none, 1 2D, 2 cube
    uint8_t coordSet = 0;                       // vertex texture set
    uint8_t coordGen = 0;                       // 0 pass through, 1 camera-space position, 2 reflection
    uint8_t coordDim = 2;                       // components the vertex set has
    uint8_t transformCount = 0;                 // D3DTTFF count (0: no texture matrix)
    uint8_t projected = 0;
};

struct GlShaderKey {
    uint8_t transformed = 0; // XYZRHW vertices
    uint8_t hasNormal = 0, hasDiffuse = 0, hasSpecular = 0;
    uint8_t lighting = 0, colorVertex = 0, normalize = 0, specularEnable = 0;
    uint8_t diffuseSource = 0, specularSource = 0, ambientSource = 0, emissiveSource = 0;
    uint8_t lightCount = 0;
    uint8_t lightTypes[8] = {};
    uint8_t fogMode = 0;      // D3DFOG_*, 0 none
    uint8_t fogPerVertex = 0; // the factor is found per vertex and interpolated (vertex fog, screen vertices)
    uint8_t rangeFog = 0;
    uint8_t alphaFunc = 0; // D3DCMP_*, 0 when the alpha test is off
    uint8_t stageCount = 0;
    GlStageKey stages[D3DTSS_STAGE_COUNT];

    std::string Bytes() const;
};

// The key of a draw; `textureKinds` gives per stage 0 (none), 1 (2D) or 2 (cube).
GlShaderKey MakeShaderKey(const D3D8StateSnapshot& state, const D3D8VertexLayout& layout,
                          const uint8_t textureKinds[D3DTSS_STAGE_COUNT]);
// GLSL 3.30 sources of the program for the key.
// With `perDrawWorld` above 0, the world-view and normal matrices are arrays of that many, one per draw of
// a multi-draw call (indexed by its draw id).
std::string VertexShaderSource(const GlShaderKey& key, int perDrawWorld = 0);
std::string FragmentShaderSource(const GlShaderKey& key);
