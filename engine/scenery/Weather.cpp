/*
 * Turns WeatherMode and ViewRangeQuality into fog and lighting globals, loads a random allowed
 * cloud picture, and lights vertex colours by the sun. ApplyWeatherPreset sets the fog density and
 * the night, rain and sun flags. LoadClouds, outside rain, replaces the cloud texture and derives
 * FogColour from the picture's average colour. LightVertexBySun reads NightFlag, so its result
 * depends on the preset having been applied first.
 */
#include "engine/scenery/Weather.h"

#include "engine/PtxTexture.h"
#include "engine/Random.h"
#include "engine/scenery/Scenario.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

RelaxedAtomic<int32_t> WeatherMode{0};
RelaxedAtomic<int32_t> ViewRangeQuality{0};
RelaxedAtomic<float> FogDensity{0.0f};
RelaxedAtomic<uint32_t> FogColour{0};
RelaxedAtomic<uint8_t> FogColourOverride{0};
RelaxedAtomic<uint32_t> FogOverrideColour{0};
RelaxedAtomic<uint8_t> NightFlag{0};
RelaxedAtomic<uint8_t> RainActive{0};
RelaxedAtomic<uint8_t> SunVisible{0};
IDirect3DTexture8* CloudTexture = nullptr;
int32_t CloudPicture = 0;
uint32_t CloudColour = 0;

bool CloudAllowed(int32_t picture, int32_t column) {
    // Out-of-range pictures and columns are never allowed; LoadClouds chooses only columns 0 to 2.
    if (picture < 1 || picture > kCloudPictureCount || column < 0 || column > 3) return false;
    const auto in = [picture](int32_t from, int32_t to) { return picture >= from && picture <= to; };
    switch (column) {
    case 0:
        return in(1, 12);
    case 1:
        return in(25, 31);
    case 2:
        return in(7, 9) || in(13, 24);
    default:
        return in(15, 17) || in(19, 24);
    }
}

void ApplyWeatherPreset() {
    const int32_t mode = WeatherMode;
    const int32_t quality = ViewRangeQuality;
    // Quality 0 and 2 have their own densities; every other value, including 1, takes 0.000175.
    const float byQuality = quality == 0 ? 0.00014f : quality == 2 ? 0.00024f : 0.000175f;
    // Rain uses fixed dense fog, night lighting and a grey override colour, and leaves FogColour
    // as it was.
    if (mode == 2 || mode == 3) {
        FogDensity = 0.001f;
        SunVisible = 0;
        NightFlag = 1;
        RainActive = 1;
        FogColourOverride = 1;
        FogOverrideColour = 0x606060u;
        return;
    }
    FogDensity = byQuality;
    SunVisible = mode == 1 ? 0 : 1;
    NightFlag = mode == 1 ? 1 : 0;
    RainActive = 0;
    FogColourOverride = 0;
}

void LoadClouds() {
    const int32_t mode = WeatherMode;
    if (mode == 2 || mode == 3) return;
    // Night selects column 2, otherwise ScenarioVariant3 selects column 1, otherwise column 0.
    const int32_t column = mode == 1 ? 2 : ScenarioVariant3 ? 1 : 0;
    int32_t allowed[kCloudPictureCount];
    int32_t count = 0;
    for (int32_t picture = 1; picture <= kCloudPictureCount; ++picture)
        if (CloudAllowed(picture, column)) allowed[count++] = picture;
    // An empty list falls back to picture 1.
    const int32_t picture = count > 0 ? allowed[(GetRandom() >> 5) % count] : 1;

    char path[64];
    std::snprintf(path, sizeof path, "Clouds\\Clouds%02d.tga", picture);
    // The average starts at 0x303030, so that value is used unless LoadTexture writes one.
    uint32_t average = 0x303030u;
    SafeRelease(CloudTexture);
    CloudTexture = LoadTexture(path, nullptr, 0, &average);
    // A failed load records picture 0.
    CloudPicture = CloudTexture ? picture : 0;
    CloudColour = average;
    // Each channel is lifted by 0x20 and capped: 0x30 becomes 0x50, and 0xF0 becomes 255.
    const auto lift = [average](int shift) {
        return std::min<uint32_t>(((average >> shift) & 0xFF) + 0x20, 255);
    };
    FogColour = (lift(16) << 16) | (lift(8) << 8) | lift(0);
}

uint32_t LightVertexBySun(float nx, float ny, float nz, float shade, uint32_t colour) {
    float sun[3];
    SunDirection.Get(sun);
    const float red = float((colour >> 16) & 0xFF) / 255.0f;
    const float green = float((colour >> 8) & 0xFF) / 255.0f;
    const float blue = float(colour & 0xFF) / 255.0f;
    float d = sun[0] * nx + sun[1] * ny + sun[2] * nz;
    float light;
    // Faces turned from the sun get a little light, at most 0.18. Lit faces use ((shade + 0.1) * d
    // / 0.9) raised to 0.75, so shade 0.8 with d = 1 gives 1.
    if (d < 0.0f) {
        light = -0.18f * d;
    } else {
        d = std::min(d, 1.0f);
        light = std::pow(std::max((shade + 0.1f) * d * 1.1111111f, 0.0f), 0.75f);
    }
    float c[3] = {red + 0.66f * light, green + 0.627f * light, blue + 0.594f * light};
    // At night every channel is compressed towards 0.15.
    if (NightFlag)
        for (float& v : c)
            v = 0.35f * v + 0.15f;
    const float bias[3] = {0.11f, 0.13f, 0.15f};
    uint32_t bytes[3];
    for (int i = 0; i < 3; ++i) {
        const float scaled = (c[i] + bias[i]) * 255.0f;
        // Non-finite or negative values (a non-finite normal) give 0 instead of an undefined conversion.
        bytes[i] = scaled >= 255.0f ? 255u : scaled > 0.0f ? uint32_t(scaled) : 0u;
    }
    // The channels are packed as 0x00RRGGBB.
    return (bytes[0] << 16) | (bytes[1] << 8) | bytes[2];
}
