/*
 * Keeps the engine's camera matrices as shared globals. SetCameraMatrices rebuilds the view matrix
 * from the view's camera and the world matrix from SceneFrame at the origin. It hands projection,
 * view and world to the device when there is one. It then stores the inverse of the view matrix in
 * CameraToWorld, whether or not a device exists.
 */
#include "engine/scenery/SceneMatrices.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "platform/d3d8/D3DX8.h"

#include <cstring>

float ProjectionMatrix[16] = {};
float ViewMatrix[16] = {};
float WorldMatrix[16] = {};
float CameraToWorld[16] = {};
float SceneFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

namespace {

// D3DMATRIX holds the same 16 floats row by row, so a plain copy converts one to the other.
void SetTransform(D3DTRANSFORMSTATETYPE type, const float* m) {
    D3DMATRIX matrix;
    std::memcpy(&matrix.m[0][0], m, sizeof matrix);
    g_Device->SetTransform(type, &matrix);
}

} // namespace

void SetCameraMatrices(const RenderView& view) {
    BuildViewMatrix(ViewMatrix, view.Camera);
    BuildWorldMatrix(WorldMatrix, 0.0f, 0.0f, 0.0f, 1.0f, SceneFrame);
    if (g_Device) {
        SetTransform(D3DTS_PROJECTION, ProjectionMatrix);
        SetTransform(D3DTS_VIEW, ViewMatrix);
        SetTransform(D3DTS_WORLD, WorldMatrix);
    }
    D3DXMATRIX in, out;
    std::memcpy(&in.m[0][0], ViewMatrix, sizeof ViewMatrix);
    // A camera frame is orthonormal, so the view matrix is never singular; keep the last inverse otherwise.
    if (D3DXMatrixInverse(&out, nullptr, &in)) std::memcpy(CameraToWorld, &out.m[0][0], sizeof CameraToWorld);
}
