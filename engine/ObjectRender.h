#pragma once
// Drawing pool objects with the fixed-function pipeline: the sun light and an optional lamp, material
// colours folded into the texture factor, per-material blending, and for marked objects (variant B) the
// object cube map as reflection. Callers bracket their objects with BeginObjectRender and EndObjectRender
// within one scene of the current view.
#include <cstdint>

// Triangles drawn by DrawObject; the race frame resets it every frame.
extern int32_t FrameTriangleCount;

// Objects farther than this from the camera are not drawn.
constexpr float kObjectDrawDistance = 15360.0f;

void BeginObjectRender();
// Sun strength and lamp light (a point light at the position, or none) for what is drawn next.
void SetObjectLights(float intensity, const float* lampPosition);
// Diffuse alpha 1, no emissive, ambient 0.6.
void ResetObjectMaterial();
// Forgets the cached material, stage, addressing, blending and normalising states, so that the next object
// sets them again after other drawing (the scenery's billboards) changed them.
void InvalidateObjectRenderCache();
// Draws the object in `slot` at (x, y, z) with a uniform scale and a row-major 3x3 orientation. shade 0 is
// full sunlight, 1 full shadow; `unused` is not read. Invalid and empty slots draw nothing.
void DrawObject(float x, float y, float z, float scale, const float* orientation, int32_t slot, float shade,
                int32_t unused, const float* lampPosition);
void DrawObjectVariantA(float x, float y, float z, float scale, const float* orientation, int32_t slot,
                        float shade, int32_t unused, const float* lampPosition);
void DrawObjectVariantB(float x, float y, float z, float scale, const float* orientation, int32_t slot,
                        float shade, int32_t unused, const float* lampPosition);
void EndObjectRender();
