#pragma once
// The texture filtering the OpenGL device offers, reported in its D3DCAPS8 as a Direct3D driver reports
// it: point and linear always; anisotropic filtering only where the GL driver has it and does it at a
// usable speed. Software rasterisers (Mesa's llvmpipe, softpipe, swrast) filter anisotropically many times
// slower than linearly, so they offer none unless DRAVO_ANISOTROPY=on asks for it; DRAVO_ANISOTROPY=off
// takes it away on any driver. Samplers asking for more than the caps give are clamped to them.
#include "platform/Environment.h"
#include "platform/d3d8/D3D8Types.h"

struct GlFilterCaps {
    DWORD textureFilterCaps = 0;
    DWORD maxAnisotropy = 1;
};

// Whether the GL_RENDERER string names a software rasteriser.
bool IsSoftwareGlRenderer(const char* renderer);

// The caps for a driver: its GL_RENDERER string, whether it has anisotropic filtering and the largest
// maximum anisotropy it takes (GL_MAX_TEXTURE_MAX_ANISOTROPY).
GlFilterCaps ChooseGlFilterCaps(const char* renderer, bool hasAnisotropic, float glMaxAnisotropy,
                                AnisotropyRequest request);

// The maximum anisotropy a sampler gets: its filters and its D3DTSS_MAXANISOTROPY clamped to the caps
// and to the device's own limit (0 or 1: none). 1 means linear filtering where anisotropic was asked.
DWORD EffectiveMaxAnisotropy(DWORD magFilter, DWORD minFilter, DWORD maxAnisotropy, const GlFilterCaps& caps,
                             DWORD limit);

// The caps of the OpenGL driver the last device was made on, for the Direct3D object's GetDeviceCaps; before
// any device, no anisotropic filtering is promised.
GlFilterCaps KnownGlFilterCaps();
void RememberGlFilterCaps(const GlFilterCaps& caps);
