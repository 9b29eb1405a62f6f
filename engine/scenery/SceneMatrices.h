#pragma once
// The engine's camera matrices (4x4, row vectors) and the scene frame the world matrix is built from.
#include "engine/RenderView.h"

extern float ProjectionMatrix[16];
extern float ViewMatrix[16];
extern float WorldMatrix[16];
// Inverse of the view matrix, for the terrain's planar texturing.
extern float CameraToWorld[16];
// The scene's frame (3x3) at the origin: the identity.
extern float SceneFrame[9];

// Puts the view's camera on the device: projection (prepared by SetupProjection), view and world (the scene
// frame), in this order; then CameraToWorld as the inverse of the view matrix.
void SetCameraMatrices(const RenderView& view);
