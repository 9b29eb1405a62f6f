/*
 * Builds the default configuration: one adapter with a 1024x768 desktop and ten full-screen modes,
 * HAL and REF device types whose caps differ only in type and hardware flags, and the format lists
 * for each use. HeadlessConfiguration hands out one function-local instance that is built on first
 * use. ResetHeadlessConfiguration overwrites that instance with fresh defaults.
 */
#include "platform/d3d8/headless/HeadlessConfig.h"
#include <cstring>

namespace {

// Both device types share these limits; only the hardware flag changes DevCaps.
D3DCAPS8 MakeCaps(D3DDEVTYPE type, bool hardware) {
    D3DCAPS8 caps{};
    caps.DeviceType = type;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES | D3DCAPS2_CANRENDERWINDOWED;
    // Only the HAL device reports hardware transform and lighting and a pure device.
    caps.DevCaps = hardware ? (D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE) : 0;
    caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL | D3DPTEXTURECAPS_MIPCUBEMAP;
    caps.MaxTextureWidth = 2048;
    caps.MaxTextureHeight = 2048;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.MaxAnisotropy = 16;
    caps.MaxSimultaneousTextures = 4;
    caps.MaxTextureBlendStages = 8;
    caps.MaxActiveLights = 8;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    // A single vertex stream, with vertices of at most 256 bytes.
    caps.MaxStreams = 1;
    caps.MaxStreamStride = 256;
    return caps;
}

} // namespace

HeadlessD3D8Config DefaultHeadlessConfiguration() {
    HeadlessD3D8Config config;
    HeadlessAdapterConfig adapter;
    std::strcpy(adapter.identifier.Driver, "dravo-headless");
    std::strcpy(adapter.identifier.Description, "Headless Direct3D 8 device");
    adapter.desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    // Five sizes in two formats give ten modes, all R5G6B5 modes first: modes[0] is 640x480 R5G6B5
    // and modes[5] is 640x480 X8R8G8B8.
    static constexpr UINT sizes[][2] = {{640, 480}, {800, 600}, {848, 480}, {1024, 768}, {1280, 1024}};
    for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8})
        for (const auto& size : sizes)
            adapter.modes.push_back({size[0], size[1], 60, format});
    config.adapters.push_back(adapter);
    config.hal.caps = MakeCaps(D3DDEVTYPE_HAL, true);
    config.ref.caps = MakeCaps(D3DDEVTYPE_REF, false);
    config.displayFormats = {D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_X8R8G8B8};
    config.textureFormats = {D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,
                             D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4, D3DFMT_A8,
                             D3DFMT_DXT1,     D3DFMT_DXT5};
    config.renderTargetFormats = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    config.depthFormats = {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16};
    return config;
}

HeadlessD3D8Config& HeadlessConfiguration() {
    // Initialised once, on the first call; every later call returns the same object, so changes
    // made by tests persist.
    static HeadlessD3D8Config config = DefaultHeadlessConfiguration();
    return config;
}

void ResetHeadlessConfiguration() {
    // Whole-struct assignment, so the sink pointer and failure flags go back to their defaults as
    // well.
    HeadlessConfiguration() = DefaultHeadlessConfiguration();
}
