#include "engine/scenery/SceneMatrices.h"

float ProjectionMatrix[16] = {};
float ViewMatrix[16] = {};
float WorldMatrix[16] = {};
float CameraToWorld[16] = {};
float SceneFrame[9] = {};
