// The OpenGL renderer's state: render targets with their depth buffers, samplers and the fixed-function
// state (depth, blending, culling, fill mode, multisampling), each set only when it changed.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlRendererParts.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"

#include <algorithm>
#include <cstring>

namespace {

// Maps a Direct3D comparison to OpenGL; D3DCMP_ALWAYS and any unknown value both map to GL_ALWAYS.
GLenum Compare(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// Any blend factor not listed, D3DBLEND_ONE among them, becomes GL_ONE.
GLenum BlendFactor(DWORD b) {
    switch (b) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    default:
        return GL_ONE;
    }
}

// Only mirror and clamp have their own GL modes; every other address mode repeats.
GLint Address(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    default:
        return GL_REPEAT;
    }
}

} // namespace

// Gives a depth surface its multisampled depth-stencil renderbuffer, made on first use and reused
// while the cache entry (keyed by the surface, checked against its serial) holds an id. The
// storage is always GL_DEPTH24_STENCIL8, whatever the surface format is.
GLuint GlRenderer::DepthRenderbuffer(IDirect3DSurface8* depth) {
    HeadlessSurface* surface = AsHeadlessSurface(depth);
    if (!surface) return 0;
    Renderbuffer& rb = GlCacheEntry(renderbuffers_, surface, surface->Serial(), glDeleteRenderbuffers);
    rb.lastUsed = frameNumber_;
    if (rb.id) return rb.id;
    rb.serial = surface->Serial();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The sample count is capped by the driver, and anything below 2 becomes 0 (single-sampled
    // storage). For example, D3DMULTISAMPLE_4_SAMPLES with GL_MAX_SAMPLES 8 gives 4, and
    // D3DMULTISAMPLE_NONE gives 0.
    rb.samples = std::min<int>(int(surface->Desc().MultiSampleType), maxSamples);
    if (rb.samples < 2) rb.samples = 0;
    glGenRenderbuffers(1, &rb.id);
    glBindRenderbuffer(GL_RENDERBUFFER, rb.id);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, rb.samples, GL_DEPTH24_STENCIL8,
                                     GLsizei(surface->Desc().Width), GLsizei(surface->Desc().Height));
    return rb.id;
}

bool GlRenderer::BindTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth, int* width, int* height) {
    GLuint depthRb = depth ? DepthRenderbuffer(depth) : 0;
    GLuint fbo = 0;
    GLuint* attached = nullptr;
    int depthSamples = 0;
    // The sample count is kept so it can be compared with the target's count below.
    if (depthRb) depthSamples = renderbuffers_[AsHeadlessSurface(depth)].samples;
    int targetSamples = 0;
    // A null target means the back buffer. Its sample count is samples_, while texture targets are
    // always single-sampled (targetSamples stays 0).
    if (target == backBuffer_ || !target) {
        fbo = backFbo_;
        attached = &backDepthAttached_;
        *width = int(params_.BackBufferWidth);
        *height = int(params_.BackBufferHeight);
        targetSamples = samples_;
    } else {
        HeadlessSurface* surface = AsHeadlessSurface(target);
        // Only a surface that belongs to a texture can be drawn into; a standalone surface fails
        // the bind.
        if (!surface || !surface->Container()) return false;
        // The level (and face) of the render-target texture the surface belongs to.
        IDirect3DBaseTexture8* owner = nullptr;
        GLenum face = GL_TEXTURE_2D;
        GLint level = -1;
        if (auto* t = dynamic_cast<HeadlessTexture*>(surface->Container())) {
            owner = t;
            for (UINT i = 0; i < t->GetLevelCount(); ++i)
                if (t->Level(i) == surface) level = GLint(i);
        } else if (auto* c = dynamic_cast<HeadlessCubeTexture*>(surface->Container())) {
            owner = c;
            // The face loop stops at the first face that holds the surface. Faces map to GL in
            // enum order, starting at +X and adding f.
            for (DWORD f = 0; f < 6 && level < 0; ++f)
                for (UINT i = 0; i < c->GetLevelCount(); ++i)
                    if (c->FaceLevel(f, i) == surface) {
                        level = GLint(i);
                        face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + f;
                    }
        }
        Texture* tex = owner ? TextureOf(owner) : nullptr;
        if (!tex || level < 0) return false;
        // Each target surface gets its own framebuffer, created once.
        Framebuffer& fb = GlCacheEntry(framebuffers_, surface, surface->Serial(), glDeleteFramebuffers);
        if (!fb.id) {
            fb.serial = surface->Serial();
            glGenFramebuffers(1, &fb.id);
        }
        // The colour attachment is made again when the texture's GL name changes, which happens
        // when a texture was evicted and recreated. Binding here records currentFbo_, so the bind
        // below is skipped.
        if (fb.colour != tex->id) {
            glBindFramebuffer(GL_FRAMEBUFFER, fb.id);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, face, tex->id, level);
            fb.colour = tex->id;
            currentFbo_ = fb.id;
        }
        fb.lastUsed = frameNumber_;
        fbo = fb.id;
        attached = &fb.depth;
        *width = int(surface->Desc().Width);
        *height = int(surface->Desc().Height);
    }
    // A depth buffer of another sample count cannot go with the target: draw without depth then.
    if (depthSamples != targetSamples) depthRb = 0;
    // Framebuffer binds are counted as state changes only when the bound framebuffer actually
    // changes.
    if (currentFbo_ != fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        currentFbo_ = fbo;
        ++frame_.stateChanges;
    }
    // attached points at the depth renderbuffer recorded for this framebuffer. A depthRb of 0
    // detaches the depth buffer, for example a 4-sample back buffer paired with a single-sampled
    // depth surface.
    if (*attached != depthRb) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        *attached = depthRb;
    }
    lastTarget_ = target;
    return true;
}

// Sets the stage's sampler object from the stage states. The seven values are compared with those
// set last time, so GL calls are made only when something changed.
void GlRenderer::ApplySampler(DWORD stage, const D3D8StateSnapshot& st, GLuint levels) {
    Sampler& s = samplers_[stage];
    const DWORD mag = st.StageState(stage, D3DTSS_MAGFILTER), min = st.StageState(stage, D3DTSS_MINFILTER);
    // The anisotropy in force, clamped as a driver clamps it: ANISOTROPIC at 1 filters linearly.
    const DWORD values[7] = {st.StageState(stage, D3DTSS_ADDRESSU),
                             st.StageState(stage, D3DTSS_ADDRESSV),
                             st.StageState(stage, D3DTSS_ADDRESSW),
                             mag,
                             min,
                             levels > 1 ? st.StageState(stage, D3DTSS_MIPFILTER) : 0,
                             EffectiveMaxAnisotropy(mag, min, st.StageState(stage, D3DTSS_MAXANISOTROPY),
                                                    filterCaps_, anisotropyLimit_)};
    // The sampler is bound before the comparison because the stage must be bound even when its
    // values are unchanged.
    glBindSampler(stage, s.id);
    // Sampler values start as ~0u, so the first call always sets every parameter.
    if (std::memcmp(values, s.values, sizeof(values)) == 0) return;
    std::memcpy(s.values, values, sizeof(values));
    ++frame_.stateChanges;
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_S, Address(values[0]));
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_T, Address(values[1]));
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_R, Address(values[2]));
    glSamplerParameteri(s.id, GL_TEXTURE_MAG_FILTER, values[3] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    // Example: a LINEAR min filter with a POINT mip filter gives GL_LINEAR_MIPMAP_NEAREST. A mip
    // filter of NONE (0) matches neither test and leaves the min filter without mipmaps. Mip
    // filters of LINEAR and above use linear mip blending.
    bool minLinear = values[4] != D3DTEXF_POINT && values[4] != D3DTEXF_NONE;
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (values[5] == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (values[5] >= D3DTEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(s.id, GL_TEXTURE_MIN_FILTER, minFilter);
    // The parameter is set only where the driver takes it; values[6] is already clamped to at
    // least 1.
    if (anisotropic_) glSamplerParameterf(s.id, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(values[6]));
}

// Changes the device's anisotropy bound for all stages.
void GlRenderer::SetAnisotropyLimit(DWORD limit) {
    // Records held for a possible repeat are drawn first, so they are drawn under the old limit.
    DrawHeld();
    // Textures filter differently from the next frame on.
    repeated_.Forget();
    // Setting every sampler's values to ~0u makes the memcmp in ApplySampler fail for every stage.
    anisotropyLimit_ = limit;
    // Every sampler is set again at its next draw.
    for (Sampler& s : samplers_)
        std::fill(std::begin(s.values), std::end(s.values), ~0u);
}

void GlRenderer::ApplyFixedState(const D3D8StateSnapshot& st, bool transformed) {
    // One word of every fixed state that matters, so an unchanged state costs nothing.
    uint64_t key = 0;
    // Each value is masked to its width, packing 21 bits in all. A key built this way can never
    // equal the initial ~0ull, so the first call always applies the state.
    auto add = [&key](uint64_t v, int bits) { key = (key << bits) | (v & ((1ull << bits) - 1)); };
    add(st.RenderState(D3DRS_ZENABLE) ? 1 : 0, 1);
    add(st.RenderState(D3DRS_ZWRITEENABLE) ? 1 : 0, 1);
    add(st.RenderState(D3DRS_ZFUNC), 4);
    add(st.RenderState(D3DRS_ALPHABLENDENABLE) ? 1 : 0, 1);
    add(st.RenderState(D3DRS_SRCBLEND), 4);
    add(st.RenderState(D3DRS_DESTBLEND), 4);
    add(st.RenderState(D3DRS_CULLMODE), 2);
    add(st.RenderState(D3DRS_FILLMODE), 2);
    add(st.RenderState(D3DRS_MULTISAMPLEANTIALIAS) ? 1 : 0, 1);
    add(transformed ? 1 : 0, 1);
    // An unchanged key means no GL calls and no counted state change.
    if (key == fixedStateKey_) return;
    fixedStateKey_ = key;
    ++frame_.stateChanges;
    if (st.RenderState(D3DRS_ZENABLE)) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(st.RenderState(D3DRS_ZFUNC)));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(st.RenderState(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
    if (st.RenderState(D3DRS_ALPHABLENDENABLE)) {
        glEnable(GL_BLEND);
        glBlendFunc(BlendFactor(st.RenderState(D3DRS_SRCBLEND)),
                    BlendFactor(st.RenderState(D3DRS_DESTBLEND)));
    } else {
        glDisable(GL_BLEND);
    }
    // Clockwise in Direct3D's y-down target is counter-clockwise in OpenGL's window coordinates.
    glFrontFace(GL_CCW);
    // CULLMODE CW culls GL front faces and CCW culls back faces, given the front face set just
    // above. NONE and unknown values disable culling.
    switch (st.RenderState(D3DRS_CULLMODE)) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    DWORD fill = st.RenderState(D3DRS_FILLMODE);
    glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                     : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                 : GL_FILL);
    // The GL_MULTISAMPLE switch affects only targets that have samples; single-sampled ones are
    // unaffected.
    if (st.RenderState(D3DRS_MULTISAMPLEANTIALIAS))
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}
