#pragma once
// The scenario's weather and lighting: fog, night and rain flags, clouds, sun lighting of vertices, lamps
// and the shadow map. The scalars are relaxed atomics: the car viewer on the main thread sets the weather
// while a loading thread may read it.
#include "engine/RelaxedAtomic.h"
#include "platform/d3d8/D3D8.h"

#include <cstdint>

extern RelaxedAtomic<int32_t> WeatherMode;      // 0 day, 1 night, 2 and 3 rain
extern RelaxedAtomic<int32_t> ViewRangeQuality; // 0..2
extern RelaxedAtomic<float> FogDensity;
extern RelaxedAtomic<uint32_t> FogColour; // 0xRRGGBB, from the clouds
extern RelaxedAtomic<uint8_t> FogColourOverride;
extern RelaxedAtomic<uint32_t> FogOverrideColour;
// Night: darker sky and environment maps, night lighting.
extern RelaxedAtomic<uint8_t> NightFlag;
extern RelaxedAtomic<uint8_t> RainActive;
extern RelaxedAtomic<uint8_t> SunVisible;
// The sky picture (null: no sky), its number (0 none) and its average colour.
extern IDirect3DTexture8* CloudTexture;
extern int32_t CloudPicture;
extern uint32_t CloudColour;

constexpr int32_t kCloudPictureCount = 31;
// Whether cloud picture 1..31 is allowed in column 0 (day), 1 (day, variant 3), 2 (night) or 3.
bool CloudAllowed(int32_t picture, int32_t column);

void ApplyWeatherPreset();
void LoadClouds();
// 0x00RRGGBB: the colour lit by the sun for a normal and a shade (1 full light).
uint32_t LightVertexBySun(float nx, float ny, float nz, float shade, uint32_t colour);
// The nearest lamp not more than 10 units below the point, within 800 units around it.
bool FindNearestLamp(float x, float y, float z, float* position);
// 1 when the shadow map puts the point in shadow, else 0.
int IsInShadow(float x, float y, float z);
