/*
 * Renders the engine's cube textures texel by texel on the CPU. CreateCubeTexture makes an empty
 * A8R8G8B8 cube, and BuildCubeMap locks each face and mip level in turn. For every texel it gets a
 * unit direction from CubeFaceDirection and colours it in one of two ways: by the procedural
 * SkyTexel formula, or by bilinear sampling of a 256 x 256 panorama read into memory
 * (SampleEnvMap), with EnvSunAlpha putting a sun spot into alpha. Both paths read the global
 * NightFlag while building, so a cube keeps the day or night look it was built with until it is
 * built again.
 */
#include "engine/CubeMap.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/GameFile.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

namespace {

// 256 x 256 texels of three bytes each, 196608 bytes.
constexpr uint32_t kPanoramaBytes = 0x30000;

// acos of a value clamped into -1..1 (rounding can push a unit component past 1; NaN counts as 1).
double SafeAcos(double v) {
    return std::acos(std::fmax(-1.0, std::fmin(1.0, v)));
}

// 0..255 from a colour value already scaled by 255, truncated as an integer conversion does.
uint32_t ToByte(double v) {
    // The negated test sends NaN to 0 as well as every value at or below zero.
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<uint32_t>(v);
}

// Glow of the sun: (e^(k max(d, 0)) - 1) / (e^k - 1) x 0.77, times 0.1 at night, as a byte.
uint32_t SunGlowAlpha(double k, float d, bool night) {
    // f rises from 0 at d <= 0 to 1 at d = 1; a larger k keeps it near 0 until d is close to 1, so
    // k = 96 gives a much tighter spot than k = 6. Example: d = 1 gives 0.77 x 255 = 196.35, byte
    // 196; at night 19.6 becomes 19.
    const double f = (std::exp(k * std::fmax(static_cast<double>(d), 0.0)) - 1.0) / (std::exp(k) - 1.0);
    double a = f * 0.77;
    if (night) a *= 0.1;
    return ToByte(a * 255.0);
}

} // namespace

uint32_t SkyTexel(float y, float d, bool night) {
    static const double kSky[3] = {0.1372549, 0.15098038, 0.16470587};
    static const double kGround[3] = {0.064705886, 0.07058824, 0.058823533};
    static const double kHorizon[3] = {0.07647059, 0.07058824, 0.058823533};
    static const double kLift[3] = {0.0242, 0.0286, 0.033};
    // sun maps d from -1..1 onto 0..1. sky and ground weight upward and downward directions, and
    // horizon, (sqrt(1 - y^2))^0.7, is 1 at y = 0 and 0 straight up or down.
    const double sun = (static_cast<double>(d) + 1.0) / 2.0;
    const double sky = std::fmax(static_cast<double>(y), 0.0);
    const double ground = std::fmax(-static_cast<double>(y), 0.0);
    const double horizon = std::pow(std::sin(SafeAcos(std::fabs(static_cast<double>(y)))), 0.7);
    uint32_t rgb = 0;
    for (int c = 0; c < 3; ++c) {
        double a = 0.72 * sun;
        double b = kSky[c] * sky + kGround[c] * ground + kHorizon[c] * horizon;
        // Both terms are raised to the power 0.75 and scaled by 0.83; kLift is added only to the
        // sky term. At night the sun term drops to a third and 0.1 is added to the rest.
        a = std::pow(std::fmax(a, 0.0), 0.75) * 0.83;
        b = std::pow(std::fmax(b, 0.0), 0.75) * 0.83 + kLift[c];
        if (night) {
            a *= 0.33;
            b += 0.1;
        }
        // Red is shifted in first, so after three passes the word is 0x00RRGGBB.
        rgb = (rgb << 8) | ToByte((a + b) * 255.0);
    }
    return (SunGlowAlpha(6.0, d, night) << 24) | rgb;
}

uint32_t EnvSunAlpha(float d, bool night) {
    return SunGlowAlpha(96.0, d, night);
}

void CubeFaceDirection(int face, float s, float t, float* out) {
    float x, y, z;
    switch (face) {
    case D3DCUBEMAP_FACE_POSITIVE_X:
        x = 1, y = -t, z = -s;
        break;
    case D3DCUBEMAP_FACE_NEGATIVE_X:
        x = -1, y = -t, z = s;
        break;
    case D3DCUBEMAP_FACE_POSITIVE_Y:
        x = s, y = 1, z = t;
        break;
    case D3DCUBEMAP_FACE_NEGATIVE_Y:
        x = s, y = -1, z = -t;
        break;
    case D3DCUBEMAP_FACE_POSITIVE_Z:
        x = s, y = -t, z = 1;
        break;
    default:
        x = -s, y = -t, z = -1;
        break;
    }
    StoreVec3(out, Normalize({x, y, z}));
}

uint32_t SampleEnvMap(float dx, float dy, float dz, const uint8_t* image, uint8_t dim) {
    // Only the horizontal part is normalised, which makes dz the cosine of the azimuth; the
    // threshold skips the division for directions nearly straight up or down.
    const float len = std::sqrt(dx * dx + dz * dz);
    if (len > 0.0001f) {
        dx /= len;
        dz /= len;
    }
    // acos gives 0..pi, so u covers 0..0.5; negative dx mirrors it into 0.5..1. Thus +z is u = 0
    // and -z is u = 0.5. v runs from 0 straight down to 1 straight up.
    float u = static_cast<float>(SafeAcos(dz)) * 0.15915494f;
    if (dx < 0) u = 1.0f - u;
    const float v = 1.0f - static_cast<float>(SafeAcos(dy)) * 0.31830987f;
    // 8.8 fixed point: 65280 = 255 x 256, so the high byte is the texel 0..255 and the low byte is
    // the blend fraction. At u = 1, U = 65280 gives column 255 with fu = 0, so the wrapped
    // neighbour column 0 gets zero weight; v = 1 likewise reads row 255 with fv = 0.
    const int32_t U = static_cast<int32_t>(u * 65280.0f), V = static_cast<int32_t>(v * 65280.0f);
    const int32_t col = (U >> 8) & 255, fu = U & 255;
    const int32_t row = (V >> 8) & 255, fv = V & 255;
    const int32_t col1 = (col + 1) & 255, row1 = (row + 1) & 255;
    const uint8_t* t00 = image + (row * 256 + col) * 3;
    const uint8_t* t10 = image + (row * 256 + col1) * 3;
    const uint8_t* t01 = image + (row1 * 256 + col) * 3;
    const uint8_t* t11 = image + (row1 * 256 + col1) * 3;
    // The four weights always sum to 65536.
    const int32_t w00 = (256 - fu) * (256 - fv), w10 = fu * (256 - fv), w01 = (256 - fu) * fv, w11 = fu * fv;
    const bool night = NightFlag != 0;
    uint32_t channels[3];
    for (int c = 0; c < 3; ++c) {
        const int32_t sum = t00[c] * w00 + t10[c] * w10 + t01[c] * w01 + t11[c] * w11;
        // sum is at most 255 x 65536. After >> 8, the day path scales it to at most 239 and the
        // night path to at most 95.
        int32_t value = night ? (((sum >> 8) * 96 + 32) >> 16) : (((sum >> 8) * 240) >> 16);
        if (dim) value /= 6;
        channels[c] = static_cast<uint32_t>(value);
    }
    // The image stores blue, green, red, so channel 2 (red) goes to bits 16..23.
    return (channels[2] << 16) | (channels[1] << 8) | channels[0];
}

IDirect3DCubeTexture8* CreateCubeTexture(uint8_t small) {
    if (!g_Device) return nullptr;
    // A small cube with mip-mapping has levels of edge 64, 32, 16, 8 and 4.
    UINT edge = 128, levels = 1;
    if (small) {
        edge = 64;
        levels = g_MipCubeSupported ? 5 : 1;
    }
    IDirect3DCubeTexture8* cube = nullptr;
    // The managed pool keeps the texture's contents across a device Reset.
    if (FAILED(g_Device->CreateCubeTexture(edge, levels, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube)))
        return nullptr;
    return cube;
}

void BuildCubeMap(IDirect3DCubeTexture8* cube, float sunX, float sunY, float sunZ, int32_t mode) {
    if (!cube) return;
    const DWORD levels = cube->GetLevelCount();
    D3DSURFACE_DESC desc;
    // Only level 0 is queried; each smaller level's edge comes from shifting this size.
    if (levels == 0 || FAILED(cube->GetLevelDesc(0, &desc))) return;
    const UINT size = desc.Width;
    // Any mode other than 3 and 4, including 2, gets the sky formula.
    const bool environment = mode == 3 || mode == 4;
    const uint8_t dim = mode == 4 ? 1 : 0;

    // The panorama: black where the file is missing or short.
    std::vector<uint8_t> image;
    if (environment) {
        try {
            image.assign(kPanoramaBytes, 0);
        } catch (const std::bad_alloc&) {
            return;
        }
        char path[160];
        if (strcasecmp(ScenarioName, "nix") == 0)
            std::snprintf(path, sizeof path, "StdStuff\\envmap.tga");
        else
            std::snprintf(path, sizeof path, "scenarios\\%s\\V%i\\extra\\envmap.tga", ScenarioName,
                          ScenarioVariant);
        if (GameFile* file = OpenGameFile(path)) {
            // The first read takes the 18-byte TGA header only to skip it; the second read
            // overwrites it with pixel data.
            StreamRead(image.data(), 18, file);
            StreamRead(image.data(), kPanoramaBytes, file);
            StreamClose(file);
        }
    }

    float sun[3] = {sunX, sunY, sunZ};
    // A zero sun vector is left as it is, which makes d = 0 at every texel.
    const float sunLen = Length3(sun);
    if (sunLen > 0)
        for (float& c : sun)
            c /= sunLen;
    const bool night = NightFlag != 0;

    for (int face = 0; face < 6; ++face)
        for (DWORD level = 0; level < levels; ++level) {
            const UINT edge = size >> level;
            if (edge == 0) continue;
            // half and scale put s and t at texel centres. Edge 64 gives half 31.5 and scale 1/32,
            // so x = 0 maps to -0.984 and x = 63 to 0.984; edge 1 gives s = t = 0.
            const float half = static_cast<float>(edge - 1) * 0.5f;
            const float scale = 1.0f / static_cast<float>(std::max<UINT>(edge >> 1, 1));
            D3DLOCKED_RECT locked;
            if (FAILED(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), level, &locked, nullptr, 0))) {
                EngineDebugPrint("Cubemap lock failed !\n");
                // A level that cannot be locked keeps its old texels, and the loop goes on with
                // the next one.
                continue;
            }
            const INT pitch = locked.Pitch & ~3;
            for (UINT y = 0; y < edge; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * pitch);
                for (UINT x = 0; x < edge; ++x) {
                    const float s = (static_cast<float>(x) - half) * scale;
                    const float t = (static_cast<float>(y) - half) * scale;
                    float dir[3];
                    CubeFaceDirection(face, s, t, dir);
                    const float d = Dot3(dir, sun);
                    if (environment)
                        row[x] = (EnvSunAlpha(d, night) << 24) |
                                 SampleEnvMap(dir[0], dir[1], dir[2], image.data(), dim);
                    else
                        row[x] = SkyTexel(dir[1], d, night);
                }
            }
            cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), level);
        }
}
