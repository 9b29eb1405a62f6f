/*
 * Decides which Direct3D texture-filter caps the OpenGL device reports and how far each sampler's
 * anisotropy is clamped. ChooseGlFilterCaps builds the caps from the driver's renderer string, its
 * anisotropy support and the requested setting. RememberGlFilterCaps stores the result as one
 * packed atomic word, and KnownGlFilterCaps reads it back as a matching pair.
 * EffectiveMaxAnisotropy clamps a sampler's request to those caps and to a device limit.
 */
#include "platform/d3d8/gl/GlFilterCaps.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr DWORD kPointAndLinear = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                                  D3DPTFILTERCAPS_MIPFPOINT | D3DPTFILTERCAPS_MIPFLINEAR |
                                  D3DPTFILTERCAPS_MAGFPOINT | D3DPTFILTERCAPS_MAGFLINEAR;
constexpr DWORD kAnisotropic = D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC;

// Both words in one, so that a reader never sees the halves of two different drivers.
std::atomic<uint64_t> g_Known{uint64_t(kPointAndLinear) << 32 | 1};

} // namespace

bool IsSoftwareGlRenderer(const char* renderer) {
    // A null renderer string counts as hardware, and any renderer whose string contains one of
    // these names counts as software.
    if (!renderer) return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

GlFilterCaps ChooseGlFilterCaps(const char* renderer, bool hasAnisotropic, float glMaxAnisotropy,
                                AnisotropyRequest request) {
    GlFilterCaps caps;
    caps.textureFilterCaps = kPointAndLinear;
    // A driver maximum below 2 means no anisotropy is offered. A request of On cannot add
    // anisotropy where the driver lacks it; Auto removes it on software rasterisers.
    bool offered = hasAnisotropic && glMaxAnisotropy >= 2.0f;
    if (request == AnisotropyRequest::Off) offered = false;
    if (request == AnisotropyRequest::Auto && IsSoftwareGlRenderer(renderer)) offered = false;
    if (offered) {
        caps.textureFilterCaps |= kAnisotropic;
        // The maximum is truncated and capped: 32.0 gives 16, and 8.0 gives 8.
        caps.maxAnisotropy = DWORD(std::min(glMaxAnisotropy, 16.0f));
    }
    return caps;
}

DWORD EffectiveMaxAnisotropy(DWORD magFilter, DWORD minFilter, DWORD maxAnisotropy, const GlFilterCaps& caps,
                             DWORD limit) {
    const bool asked =
        (magFilter == D3DTEXF_ANISOTROPIC && (caps.textureFilterCaps & D3DPTFILTERCAPS_MAGFANISOTROPIC)) ||
        (minFilter == D3DTEXF_ANISOTROPIC && (caps.textureFilterCaps & D3DPTFILTERCAPS_MINFANISOTROPIC));
    if (!asked) return 1;
    // For example, a sampler asking 8 with caps of 16 and an unbounded limit (~0u) gets 8; a limit
    // of 0 gives 1 through the outer max.
    return std::max<DWORD>(1, std::min({maxAnisotropy, caps.maxAnisotropy, limit}));
}

GlFilterCaps KnownGlFilterCaps() {
    const uint64_t known = g_Known.load(std::memory_order_acquire);
    return {DWORD(known >> 32), DWORD(known)};
}

void RememberGlFilterCaps(const GlFilterCaps& caps) {
    g_Known.store(uint64_t(caps.textureFilterCaps) << 32 | caps.maxAnisotropy, std::memory_order_release);
}
