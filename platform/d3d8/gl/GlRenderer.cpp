// The OpenGL renderer's life: creation, the back buffer and its presentation parameters, the device's
// records handed over (or held while a frame repeats the last one shown), presenting, eviction of resources
// unused for a while, and reading the picture back.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlTextRenderer.h"
#include "platform/d3d8/headless/HeadlessSurface.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

// The stream buffer holds 8 MiB for copied vertices.
constexpr size_t kStreamBytes = size_t(8) << 20;
// Cached objects unused for more than 600 frames are stale (see Evict).
constexpr uint64_t kEvictAfterFrames = 600;
// This default for repeat dropping is read only by renderers constructed after it is changed.
std::atomic<bool> g_DropsRepeatedFrames{true};

} // namespace

// Creation fails without a current context, GL 3.3 (epoxy reports it as 33) or S3TC compression.
// When Init fails, the partly built renderer is destroyed through its destructor.
std::unique_ptr<GlRenderer> GlRenderer::Create(std::unique_ptr<GlContext> context) {
    if (!context || !context->MakeCurrent()) return nullptr;
    if (epoxy_gl_version() < 33 || !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")) return nullptr;
    std::unique_ptr<GlRenderer> renderer(new GlRenderer(std::move(context)));
    if (!renderer->Init()) return nullptr;
    return renderer;
}

GlRenderer::GlRenderer(std::unique_ptr<GlContext> context) : context_(std::move(context)) {
    // DRAVO_GL_EVERY_DRAW=1 draws as plainly as can be: each draw its own GL call, every frame drawn (to
    // tell a fault of joining or dropping from one of the driver).
    const char* plain = std::getenv("DRAVO_GL_EVERY_DRAW");
    // Only the exact value "1" counts; any other value keeps joining and dropping on.
    const bool everyDraw = plain && std::strcmp(plain, "1") == 0;
    joinsDraws_ = !everyDraw;
    repeated_.SetEnabled(g_DropsRepeatedFrames.load() && !everyDraw);
}

void GlRenderer::SetDropsRepeatedFramesByDefault(bool drop) {
    g_DropsRepeatedFrames.store(drop);
}

bool GlRenderer::Init() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The stream buffer's storage is allocated once here, without contents.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
    vboSize_ = kStreamBytes;
    for (Sampler& s : samplers_)
        glGenSamplers(1, &s.id);
    // Direct3D's depth range: clip-space z from 0 to w.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"))
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    else
        return false;
    // Packing alignment 1 keeps glReadPixels rows tightly packed, which ReadBack relies on when it
    // steps w*4 bytes per row.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Anisotropy counts as supported from GL 4.6 core or either extension; the driver's maximum
    // stays 1.0 otherwise.
    anisotropic_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    GLfloat maxAnisotropy = 1.0f;
    if (anisotropic_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    const GLubyte* name = glGetString(GL_RENDERER);
    // A null renderer string is passed as an empty string. The caps are remembered so the Direct3D
    // object can report them before or between devices.
    filterCaps_ = ChooseGlFilterCaps(name ? reinterpret_cast<const char*>(name) : "", anisotropic_,
                                     maxAnisotropy, AnisotropyRequested());
    RememberGlFilterCaps(filterCaps_);
    // Draws of other world transforms join where a shader can tell the draws of a multi-draw call apart.
    if (epoxy_has_gl_extension("GL_ARB_shader_draw_parameters")) perDrawWorld_ = GlDrawBatch::kPerDrawWorld;
    text_ = std::make_unique<GlTextRenderer>();
    // Any GL error raised during setup fails Init.
    return glGetError() == GL_NO_ERROR;
}

GlRenderer::~GlRenderer() {
    // The context is made current first so every deletion below reaches this renderer's context.
    context_->MakeCurrent();
    text_.reset();
    ReleaseVideoFrame();
    DestroyBackBuffer();
    for (auto& [k, p] : programs_)
        glDeleteProgram(p.id);
    for (auto& [k, t] : textures_)
        glDeleteTextures(1, &t.id);
    for (auto& [k, f] : framebuffers_)
        glDeleteFramebuffers(1, &f.id);
    for (auto& [k, r] : renderbuffers_)
        glDeleteRenderbuffers(1, &r.id);
    for (auto& [k, b] : buffers_)
        DeleteBuffer(b);
    for (auto& [fence, frame] : fences_)
        glDeleteSync(fence);
    for (Sampler& s : samplers_)
        glDeleteSamplers(1, &s.id);
    if (fragmentQuery_) glDeleteQueries(1, &fragmentQuery_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void GlRenderer::Configure(const D3DPRESENT_PARAMETERS& params, IDirect3DSurface8* backBuffer) {
    // Records held from before the change are dropped, not drawn.
    repeated_.Reset();
    context_->MakeCurrent();
    FlushDraws();
    params_ = params;
    backBuffer_ = backBuffer;
    // A Reset succeeds only once every default-pool resource is gone: render targets and depth surfaces
    // of before are no more.
    DropDefaultPool();
    DestroyBackBuffer();
    CreateBackBuffer();
    if (context_->HasWindow()) {
        context_->SetFullScreen(!params.Windowed, int(params.BackBufferWidth), int(params.BackBufferHeight));
        // Full screen follows the presentation interval; a window waits only for COPY_VSYNC. Desktops that
        // refuse an interval (Xvfb cannot turn vsync off) keep theirs.
        bool vsync = params.Windowed
                         ? params.SwapEffect == D3DSWAPEFFECT_COPY_VSYNC
                         : params.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
        // Example: a full-screen D3DPRESENT_INTERVAL_DEFAULT (0) turns vsync on; a window using
        // D3DSWAPEFFECT_DISCARD turns it off.
        context_->SetSwapInterval(vsync ? 1 : 0);
    }
}

void GlRenderer::CreateBackBuffer() {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // This uses the same capping as depth renderbuffers, so a depth surface of the same
    // multisample type matches the back buffer in BindTarget.
    samples_ = std::min<int>(int(params_.MultiSampleType), maxSamples);
    if (samples_ < 2) samples_ = 0;
    const GLsizei w = GLsizei(params_.BackBufferWidth), h = GLsizei(params_.BackBufferHeight);
    glGenRenderbuffers(1, &backColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, backColor_);
    // The display formats have no alpha channel: blending reads the destination's alpha as one.
    const GLenum colourFormat = params_.BackBufferFormat == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, colourFormat, w, h);
    glGenFramebuffers(1, &backFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, backFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, backColor_);
    // The new framebuffer has no depth attached yet, so BindTarget must attach one.
    backDepthAttached_ = 0;
    // The single-sampled resolve pair exists only for a multisampled back buffer; presenting and
    // reading back blit into it first.
    if (samples_) {
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, w, h);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    // ~0u matches no framebuffer, so the next BindTarget always binds.
    currentFbo_ = ~0u;
}

void GlRenderer::DestroyBackBuffer() {
    GLuint fbos[2] = {backFbo_, resolveFbo_}, rbs[2] = {backColor_, resolveColor_};
    // GL ignores zero names, so this also works before a back buffer exists or when no resolve
    // pair was made.
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbs);
    backFbo_ = resolveFbo_ = backColor_ = resolveColor_ = 0;
    currentFbo_ = ~0u;
}

void GlRenderer::OnClear(const D3D8ClearRecord& clear) {
    // Hold returns true when the record was kept to compare against the last frame shown.
    // Otherwise any held records are drawn first, so GL sees them in their original order.
    if (repeated_.Hold(clear)) return;
    DrawHeld();
    ClearNow(clear);
}

void GlRenderer::OnDraw(const D3D8DrawRecord& draw) {
    // Draws with no vertices, or with a layout lacking a position, are ignored before any repeat
    // handling.
    if (draw.vertexCount == 0 || draw.layout.position < 0) return;
    if (repeated_.Hold(draw)) return;
    DrawHeld();
    DrawNow(draw);
}

void GlRenderer::OnText(const D3D8TextRecord& text) {
    if (repeated_.Hold(text)) return;
    DrawHeld();
    TextNow(text);
}

void GlRenderer::DrawHeld() {
    if (!repeated_.HasHeld()) return;
    // Held records are replayed by their variant type, in the order Take returns them.
    for (const GlRepeatedFrame::Record& record : repeated_.Take()) {
        if (const auto* clear = std::get_if<D3D8ClearRecord>(&record))
            ClearNow(*clear);
        else if (const auto* draw = std::get_if<D3D8DrawRecord>(&record))
            DrawNow(*draw);
        else if (const auto* text = std::get_if<D3D8TextRecord>(&record))
            TextNow(*text);
    }
}

bool GlRenderer::SetCountsFragments(bool count) {
    context_->MakeCurrent();
    // The count needs the pipeline-statistics extension or GL 4.6; turning counting off always
    // succeeds.
    if (count && !epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query") && epoxy_gl_version() < 46)
        return false;
    if (count && !fragmentQuery_) glGenQueries(1, &fragmentQuery_);
    countsFragments_ = count;
    return true;
}

void GlRenderer::CountFragments() {
    // The counting_ flag keeps the query begun only once per frame until OnPresent ends it.
    if (!countsFragments_ || counting_) return;
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragmentQuery_);
    counting_ = true;
}

void GlRenderer::FrameWillNotRepeat() {
    DrawHeld();
    repeated_.WillNotRepeat();
}

void GlRenderer::SetDropsRepeatedFrames(bool drop) {
    DrawHeld();
    repeated_.SetEnabled(drop);
}

void GlRenderer::ForgetFrames() {
    repeated_.Reset();
}

void GlRenderer::SetJoinsDraws(bool join) {
    context_->MakeCurrent();
    FlushDraws();
    joinsDraws_ = join;
}

GLuint GlRenderer::ResolvedBackBuffer() {
    if (!samples_) return backFbo_;
    const GLint w = GLint(params_.BackBufferWidth), h = GLint(params_.BackBufferHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // The multisampled back buffer is resolved into the single-sampled one. Binding the draw
    // framebuffer invalidates the cached binding.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    currentFbo_ = ~0u;
    return resolveFbo_;
}

void GlRenderer::OnPresent() {
    // Held records are drawn only if the frame has stopped matching; EndFrame then decides whether
    // the whole frame repeats.
    if (!repeated_.Repeats()) DrawHeld();
    if (repeated_.EndFrame()) {
        // The picture shown is this frame's already.
        ++repeatedFrames_;
        lastFrame_ = Stats{};
        lastFrame_.repeated = 1;
        frame_ = Stats{};
        lastTarget_ = nullptr;
        return;
    }
    context_->MakeCurrent();
    FlushDraws();
    if (counting_) {
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 fragments = 0;
        // Reading GL_QUERY_RESULT waits until the GPU has finished the frame.
        glGetQueryObjectui64v(fragmentQuery_, GL_QUERY_RESULT, &fragments);
        frame_.fragments = fragments;
        counting_ = false;
    }
    if (context_->HasWindow()) {
        GLuint source = ResolvedBackBuffer();
        int dw = 0, dh = 0;
        context_->DrawableSize(&dw, &dh);
        const GLint w = GLint(params_.BackBufferWidth), h = GLint(params_.BackBufferHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        // Row 0 of the back buffer is the top of the window.
        glBlitFramebuffer(0, 0, w, h, 0, dh, dw, 0, GL_COLOR_BUFFER_BIT,
                          dw == w && dh == h ? GL_NEAREST : GL_LINEAR);
        currentFbo_ = ~0u;
        context_->Swap();
    } else {
        // Without a window there is nothing to swap; the flush still sends the frame's commands to
        // the GPU.
        glFlush();
    }
    // At most 8 fences are kept; a frame ending while 8 are pending gets none.
    if (fences_.size() < 8) fences_.emplace_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), frameNumber_);
    FenceFrame();
    ++frameNumber_;
    lastFrame_ = frame_;
    frame_ = Stats{};
    lastTarget_ = nullptr;
    // Eviction runs every 64 presented frames.
    if (frameNumber_ % 64 == 0) Evict();
}

void GlRenderer::Finish() {
    // Held records are drawn before glFinish, so the wait covers them too.
    DrawHeld();
    context_->MakeCurrent();
    FlushDraws();
    glFinish();
}

void GlRenderer::OnReset(const D3DPRESENT_PARAMETERS& params) {
    // The device's surfaces were made anew; the device tells the new back buffer through Configure.
    params_ = params;
    lastTarget_ = nullptr;
}

void GlRenderer::Evict() {
    // Example: an object last used at frame 100 is stale from frame 701, and the first Evict call
    // then comes at frame 704.
    auto stale = [&](uint64_t lastUsed) { return lastUsed + kEvictAfterFrames < frameNumber_; };
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Render targets hold what was drawn into them: they go only with a Reset (or a new resource in
        // their place). Other textures are uploaded again from memory when they come back.
        if (stale(it->second.lastUsed) && !it->second.renderTarget) {
            const GLuint id = it->second.id;
            // Framebuffers drawing into the texture go with it (its name may be handed out again).
            for (auto fb = framebuffers_.begin(); fb != framebuffers_.end();) {
                // A freed GL texture name can be reused, and a surviving framebuffer's colour
                // would then wrongly match the new texture in BindTarget.
                if (fb->second.colour == id) {
                    glDeleteFramebuffers(1, &fb->second.id);
                    fb = framebuffers_.erase(fb);
                } else {
                    ++fb;
                }
            }
            glDeleteTextures(1, &id);
            for (GLuint& b : boundTextures_)
                if (b == id) b = ~0u;
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (stale(it->second.lastUsed)) {
            DeleteBuffer(it->second);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = framebuffers_.begin(); it != framebuffers_.end();) {
        if (stale(it->second.lastUsed)) {
            glDeleteFramebuffers(1, &it->second.id);
            it = framebuffers_.erase(it);
        } else {
            ++it;
        }
    }
    // A deleted framebuffer may have been the bound one, so the cached binding is dropped.
    currentFbo_ = ~0u;
}

void GlRenderer::DropDefaultPool() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Only render targets go; other textures stay cached.
        if (it->second.renderTarget) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [key, fb] : framebuffers_)
        glDeleteFramebuffers(1, &fb.id);
    framebuffers_.clear();
    for (auto& [key, rb] : renderbuffers_)
        glDeleteRenderbuffers(1, &rb.id);
    renderbuffers_.clear();
    // Deleted textures may still be recorded as bound, so every stage is marked unbound.
    for (GLuint& b : boundTextures_)
        b = ~0u;
}

void GlRenderer::ReadBack(IDirect3DSurface8* backBuffer) {
    HeadlessSurface* surface = AsHeadlessSurface(backBuffer);
    // Only this renderer's own back buffer is read, and only when its size matches the
    // presentation parameters.
    if (!surface || backBuffer != backBuffer_) return;
    DrawHeld();
    context_->MakeCurrent();
    FlushDraws();
    const UINT w = params_.BackBufferWidth, h = params_.BackBufferHeight;
    if (surface->Desc().Width != w || surface->Desc().Height != h) return;
    // OpenGL returns BGRA bytes, 4 per pixel. GL row y is stored as surface row y, since
    // presenting flips row 0 to the top.
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, ResolvedBackBuffer());
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    currentFbo_ = ~0u;
    BYTE* bits = surface->Bits();
    const UINT pitch = surface->Pitch();
    const D3DFORMAT format = surface->Desc().Format;
    for (UINT y = 0; y < h; ++y) {
        const uint8_t* src = pixels.data() + size_t(y) * w * 4;
        BYTE* dst = bits + size_t(y) * pitch;
        for (UINT x = 0; x < w; ++x, src += 4) {
            const uint32_t b = src[0], g = src[1], r = src[2];
            if (format == D3DFMT_R5G6B5) {
                // Example: r=255, g=128, b=0 gives (31<<11)|(32<<5)|0 = 0xFC00.
                uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                std::memcpy(dst + x * 2, &v, 2);
            } else if (format == D3DFMT_X1R5G5B5) {
                // The X1R5G5B5 format takes 5 bits per channel, with the unused top bit set.
                uint16_t v = uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                std::memcpy(dst + x * 2, &v, 2);
            } else {
                // Any other format receives the BGRA bytes unchanged, 4 per pixel.
                std::memcpy(dst + x * 4, src, 4);
            }
        }
    }
}
