#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/D3D8FormatInfo.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlTextRenderer.h"
#include "platform/d3d8/gl/GlTextureUpload.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kStreamBytes = size_t(8) << 20;

// Where each uniform's values lie in Program::held.
constexpr size_t kHeldViewport = 0, kHeldWorldView = 4, kHeldProj = 20, kHeldTexMat = 36, kHeldMaterial = 68,
                 kHeldLights = 89, kHeldLightFloats = 200, kHeldFactor = kHeldLights + kHeldLightFloats,
                 kHeldFog = kHeldFactor + 4, kHeldAlphaRef = kHeldFog + 5, kHeldFloats = kHeldAlphaRef + 1;
constexpr uint64_t kEvictAfterFrames = 600;
std::atomic<bool> g_DropsRepeatedFrames{true};

// The cache entry of a resource; made anew (its GL object deleted) when the resource at that address is
// not the one the entry was made for.
template <class Entry, class Delete>
Entry& CacheEntry(std::unordered_map<const void*, Entry>& cache, const void* key, uint64_t serial,
                  Delete deleteObjects) {
    Entry& entry = cache[key];
    if (entry.id && entry.serial != serial) {
        deleteObjects(1, &entry.id);
        entry = Entry{};
    }
    return entry;
}

void Colour(D3DCOLOR c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Inverse transpose of the upper 3 x 3 of m, row-major (identity when m is singular there).
void NormalMatrix(const D3DMATRIX& m, float out[9]) {
    const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
    const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
    const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    if (std::fabs(det) < 1e-20f) {
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(out, id, sizeof(id));
        return;
    }
    const float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    // inverse = adjugate / det, adjugate = cofactor transposed; its transpose is the cofactor matrix.
    const float cof[9] = {A, B, C, D, E, F, G, H, I};
    for (int k = 0; k < 9; ++k)
        out[k] = cof[k] / det;
}

// The world-view matrix of a state, and its normal matrix.
void WorldMatrices(const D3D8StateSnapshot& st, D3DXMATRIX* worldView, float normal[9]) {
    const D3DXMATRIX world(st.transforms[D3DTS_WORLD]), view(st.transforms[D3DTS_VIEW]);
    D3DXMatrixMultiply(worldView, &world, &view);
    NormalMatrix(*worldView, normal);
}

void TransformPoint(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j] + m.m[3][j];
}

void TransformDirection(const D3DVECTOR& v, const D3DMATRIX& m, float out[3]) {
    for (int j = 0; j < 3; ++j)
        out[j] = v.x * m.m[0][j] + v.y * m.m[1][j] + v.z * m.m[2][j];
}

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

GLenum Primitive(D3DPRIMITIVETYPE t) {
    switch (t) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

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

GLuint Compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        std::fprintf(stderr, "OpenGL shader failed to compile:\n%s\n%s\n", log, text);
    }
    return shader;
}

} // namespace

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
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kStreamBytes), nullptr, GL_STREAM_DRAW);
    vboSize_ = kStreamBytes;
    for (Sampler& s : samplers_)
        glGenSamplers(1, &s.id);
    // Direct3D's depth range: clip-space z from 0 to w.
    if (epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"))
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    else
        return false;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    anisotropic_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                   epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
    GLfloat maxAnisotropy = 1.0f;
    if (anisotropic_) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    const GLubyte* name = glGetString(GL_RENDERER);
    filterCaps_ = ChooseGlFilterCaps(name ? reinterpret_cast<const char*>(name) : "", anisotropic_,
                                     maxAnisotropy, AnisotropyRequested());
    RememberGlFilterCaps(filterCaps_);
    // Draws of other world transforms join where a shader can tell the draws of a multi-draw call apart.
    if (epoxy_has_gl_extension("GL_ARB_shader_draw_parameters")) perDrawWorld_ = GlDrawBatch::kPerDrawWorld;
    text_ = std::make_unique<GlTextRenderer>();
    return glGetError() == GL_NO_ERROR;
}

GlRenderer::~GlRenderer() {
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
        context_->SetSwapInterval(vsync ? 1 : 0);
    }
}

void GlRenderer::CreateBackBuffer() {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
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
    backDepthAttached_ = 0;
    if (samples_) {
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, colourFormat, w, h);
        glGenFramebuffers(1, &resolveFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    currentFbo_ = ~0u;
}

void GlRenderer::DestroyBackBuffer() {
    GLuint fbos[2] = {backFbo_, resolveFbo_}, rbs[2] = {backColor_, resolveColor_};
    glDeleteFramebuffers(2, fbos);
    glDeleteRenderbuffers(2, rbs);
    backFbo_ = resolveFbo_ = backColor_ = resolveColor_ = 0;
    currentFbo_ = ~0u;
}

GLuint GlRenderer::DepthRenderbuffer(IDirect3DSurface8* depth) {
    HeadlessSurface* surface = AsHeadlessSurface(depth);
    if (!surface) return 0;
    Renderbuffer& rb = CacheEntry(renderbuffers_, surface, surface->Serial(), glDeleteRenderbuffers);
    rb.lastUsed = frameNumber_;
    if (rb.id) return rb.id;
    rb.serial = surface->Serial();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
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
    if (depthRb) depthSamples = renderbuffers_[AsHeadlessSurface(depth)].samples;
    int targetSamples = 0;
    if (target == backBuffer_ || !target) {
        fbo = backFbo_;
        attached = &backDepthAttached_;
        *width = int(params_.BackBufferWidth);
        *height = int(params_.BackBufferHeight);
        targetSamples = samples_;
    } else {
        HeadlessSurface* surface = AsHeadlessSurface(target);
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
            for (DWORD f = 0; f < 6 && level < 0; ++f)
                for (UINT i = 0; i < c->GetLevelCount(); ++i)
                    if (c->FaceLevel(f, i) == surface) {
                        level = GLint(i);
                        face = GL_TEXTURE_CUBE_MAP_POSITIVE_X + f;
                    }
        }
        Texture* tex = owner ? TextureOf(owner) : nullptr;
        if (!tex || level < 0) return false;
        Framebuffer& fb = CacheEntry(framebuffers_, surface, surface->Serial(), glDeleteFramebuffers);
        if (!fb.id) {
            fb.serial = surface->Serial();
            glGenFramebuffers(1, &fb.id);
        }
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
    if (currentFbo_ != fbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        currentFbo_ = fbo;
        ++frame_.stateChanges;
    }
    if (*attached != depthRb) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        *attached = depthRb;
    }
    lastTarget_ = target;
    return true;
}

GlRenderer::Texture* GlRenderer::TextureOf(IDirect3DBaseTexture8* texture) {
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = plain ? nullptr : dynamic_cast<HeadlessCubeTexture*>(texture);
    if (!plain && !cube) return nullptr;
    HeadlessResource* resource = plain ? static_cast<HeadlessResource*>(plain) : cube;
    Texture& entry = CacheEntry(textures_, texture, resource->Serial(), glDeleteTextures);
    entry.lastUsed = frameNumber_;
    if (!entry.id) {
        entry.serial = resource->Serial();
        entry.target = cube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        entry.renderTarget = (resource->Usage() & D3DUSAGE_RENDERTARGET) != 0;
        glGenTextures(1, &entry.id);
    }
    Upload(entry, texture);
    return &entry;
}

void GlRenderer::Upload(Texture& entry, IDirect3DBaseTexture8* texture) {
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = dynamic_cast<HeadlessCubeTexture*>(texture);
    const UINT levels = texture->GetLevelCount();
    const UINT faces = cube ? 6 : 1;
    auto surfaceAt = [&](UINT face, UINT level) -> HeadlessSurface* {
        return plain ? plain->Level(level) : cube->FaceLevel(face, level);
    };
    bool fresh = entry.generations.empty();
    if (fresh) entry.generations.assign(size_t(levels) * faces, ~0ull);
    if (!fresh && entry.renderTarget) return;
    bool bound = false;
    auto bind = [&] {
        if (bound) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(entry.target, entry.id);
        boundTextures_[0] = ~0u;
        bound = true;
    };
    for (UINT face = 0; face < faces; ++face) {
        for (UINT level = 0; level < levels; ++level) {
            HeadlessSurface* s = surfaceAt(face, level);
            if (!s) continue;
            GLenum target = cube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
            uint64_t& seen = entry.generations[size_t(face) * levels + level];
            const D3DSURFACE_DESC& d = s->Desc();
            if (entry.renderTarget) {
                // Drawn by the GPU only: storage without contents.
                bind();
                GlFormat f = GlFormatOf(d.Format);
                const GLint internal = d.Format == D3DFMT_A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
                glTexImage2D(target, GLint(level), internal, GLsizei(d.Width), GLsizei(d.Height), 0, GL_BGRA,
                             GL_UNSIGNED_BYTE, nullptr);
                if (f.known) glTexParameteriv(entry.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
                seen = 0;
                continue;
            }
            uint64_t generation = s->Generation();
            if (generation == seen || s->Locked()) continue;
            bind();
            GlUploadLevel(target, GLint(level), d.Format, d.Width, d.Height, s->Bits(), s->ByteSize());
            seen = generation;
        }
    }
    if (fresh) {
        bind();
        glTexParameteri(entry.target, GL_TEXTURE_BASE_LEVEL, 0);
        glTexParameteri(entry.target, GL_TEXTURE_MAX_LEVEL, GLint(levels) - 1);
        D3DSURFACE_DESC desc{};
        if (plain)
            plain->GetLevelDesc(0, &desc);
        else
            cube->GetLevelDesc(0, &desc);
        GlFormat f = GlFormatOf(desc.Format);
        if (f.known && !entry.renderTarget)
            glTexParameteriv(entry.target, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    }
}

GlRenderer::Program& GlRenderer::ProgramFor(const GlShaderKey& key) {
    std::string bytes = key.Bytes();
    auto it = programs_.find(bytes);
    if (it != programs_.end()) return it->second;
    Program p;
    GLuint vs = Compile(GL_VERTEX_SHADER, VertexShaderSource(key, perDrawWorld_));
    GLuint fs = Compile(GL_FRAGMENT_SHADER, FragmentShaderSource(key));
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
        std::fprintf(stderr, "OpenGL program failed to link: %s\n", log);
    }
    auto loc = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.worldView = loc("uWorldView");
    p.proj = loc("uProj");
    p.normalMat = loc("uNormalMat");
    p.viewport = loc("uViewport");
    p.texMat = loc("uTexMat");
    p.matDiffuse = loc("uMatDiffuse");
    p.matAmbient = loc("uMatAmbient");
    p.matSpecular = loc("uMatSpecular");
    p.matEmissive = loc("uMatEmissive");
    p.matPower = loc("uMatPower");
    p.ambient = loc("uAmbient");
    p.lightDiffuse = loc("uLightDiffuse");
    p.lightSpecular = loc("uLightSpecular");
    p.lightAmbient = loc("uLightAmbient");
    p.lightPos = loc("uLightPos");
    p.lightDir = loc("uLightDir");
    p.lightAtt = loc("uLightAtt");
    p.lightSpot = loc("uLightSpot");
    p.tfactor = loc("uTFactor");
    p.fogColor = loc("uFogColor");
    p.fogDensity = loc("uFogDensity");
    p.alphaRef = loc("uAlphaRef");
    glUseProgram(p.id);
    currentProgram_ = p.id;
    for (int i = 0; i < int(D3DTSS_STAGE_COUNT); ++i) {
        std::string name = "uSampler" + std::to_string(i);
        GLint l = glGetUniformLocation(p.id, name.c_str());
        if (l >= 0) glUniform1i(l, i);
    }
    ++frame_.programsBuilt;
    return programs_.emplace(std::move(bytes), p).first->second;
}

void GlRenderer::SetUniforms(Program& p, const D3D8StateSnapshot& st, const GlShaderKey& key) {
    if (p.held.empty()) p.held.assign(kHeldFloats, std::bit_cast<float>(~0u));
    // Whether the values differ from what the uniform at `slot` holds (and remembers them).
    auto fresh = [&p](size_t slot, const float* values, size_t count) {
        float* held = p.held.data() + slot;
        if (std::memcmp(held, values, count * sizeof(float)) == 0) return false;
        std::memcpy(held, values, count * sizeof(float));
        return true;
    };
    const D3DVIEWPORT8& vp = st.viewport;
    const float viewport[4] = {float(vp.X), float(vp.Y), float(vp.Width ? vp.Width : 1),
                               float(vp.Height ? vp.Height : 1)};
    if (fresh(kHeldViewport, viewport, 4)) glUniform4fv(p.viewport, 1, viewport);
    if (!key.transformed) {
        D3DXMATRIX wv;
        float nm[9];
        WorldMatrices(st, &wv, nm);
        if (fresh(kHeldWorldView, &wv.m[0][0], 16)) {
            glUniformMatrix4fv(p.worldView, 1, GL_FALSE, &wv.m[0][0]);
            glUniformMatrix3fv(p.normalMat, 1, GL_FALSE, nm);
        }
        const float* proj = &st.transforms[D3DTS_PROJECTION].m[0][0];
        if (fresh(kHeldProj, proj, 16)) glUniformMatrix4fv(p.proj, 1, GL_FALSE, proj);
        const float* tex = &st.transforms[D3DTS_TEXTURE0].m[0][0];
        if (p.texMat >= 0 && fresh(kHeldTexMat, tex, 32)) glUniformMatrix4fv(p.texMat, 2, GL_FALSE, tex);
    }
    if (key.lighting) {
        const D3DMATERIAL8& m = st.material;
        float material[21];
        std::memcpy(material, &m.Diffuse.r, 16);
        std::memcpy(material + 4, &m.Ambient.r, 16);
        std::memcpy(material + 8, &m.Specular.r, 16);
        std::memcpy(material + 12, &m.Emissive.r, 16);
        material[16] = m.Power;
        Colour(st.RenderState(D3DRS_AMBIENT), material + 17);
        if (fresh(kHeldMaterial, material, 21)) {
            glUniform4fv(p.matDiffuse, 1, material);
            glUniform4fv(p.matAmbient, 1, material + 4);
            glUniform4fv(p.matSpecular, 1, material + 8);
            glUniform4fv(p.matEmissive, 1, material + 12);
            glUniform1f(p.matPower, material[16]);
            glUniform4fv(p.ambient, 1, material + 17);
        }
        // Diffuse, specular, ambient, position, direction, attenuation and spot of up to 8 lights.
        float lights[kHeldLightFloats] = {};
        float *diffuse = lights, *specular = lights + 32, *amb = lights + 64, *pos = lights + 96,
              *dir = lights + 120, *att = lights + 144, *spot = lights + 176;
        const D3DMATRIX& view = st.transforms[D3DTS_VIEW];
        int n = 0;
        for (const D3D8LightSlot& slot : st.lights) {
            if (!slot.enabled || n >= 8) continue;
            const D3DLIGHT8& l = slot.light;
            std::memcpy(diffuse + n * 4, &l.Diffuse, 16);
            std::memcpy(specular + n * 4, &l.Specular, 16);
            std::memcpy(amb + n * 4, &l.Ambient, 16);
            TransformPoint(l.Position, view, pos + n * 3);
            TransformDirection(l.Direction, view, dir + n * 3);
            att[n * 4] = l.Attenuation0;
            att[n * 4 + 1] = l.Attenuation1;
            att[n * 4 + 2] = l.Attenuation2;
            att[n * 4 + 3] = l.Range > 0 ? l.Range : 3.4e38f;
            spot[n * 3] = std::cos(l.Theta * 0.5f);
            spot[n * 3 + 1] = std::cos(l.Phi * 0.5f);
            spot[n * 3 + 2] = l.Falloff;
            ++n;
        }
        if (n && fresh(kHeldLights, lights, kHeldLightFloats)) {
            glUniform4fv(p.lightDiffuse, n, diffuse);
            glUniform4fv(p.lightSpecular, n, specular);
            glUniform4fv(p.lightAmbient, n, amb);
            glUniform3fv(p.lightPos, n, pos);
            glUniform3fv(p.lightDir, n, dir);
            glUniform4fv(p.lightAtt, n, att);
            glUniform3fv(p.lightSpot, n, spot);
        }
    }
    float c[4];
    Colour(st.RenderState(D3DRS_TEXTUREFACTOR), c);
    if (fresh(kHeldFactor, c, 4)) glUniform4fv(p.tfactor, 1, c);
    if (key.fogMode) {
        float fog[5];
        Colour(st.RenderState(D3DRS_FOGCOLOR), fog);
        fog[4] = std::bit_cast<float>(st.RenderState(D3DRS_FOGDENSITY));
        if (fresh(kHeldFog, fog, 5)) {
            glUniform4fv(p.fogColor, 1, fog);
            glUniform1f(p.fogDensity, fog[4]);
        }
    }
    if (key.alphaFunc) {
        const float ref = float(st.RenderState(D3DRS_ALPHAREF) & 0xFF);
        if (fresh(kHeldAlphaRef, &ref, 1)) glUniform1f(p.alphaRef, ref);
    }
}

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
    glBindSampler(stage, s.id);
    if (std::memcmp(values, s.values, sizeof(values)) == 0) return;
    std::memcpy(s.values, values, sizeof(values));
    ++frame_.stateChanges;
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_S, Address(values[0]));
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_T, Address(values[1]));
    glSamplerParameteri(s.id, GL_TEXTURE_WRAP_R, Address(values[2]));
    glSamplerParameteri(s.id, GL_TEXTURE_MAG_FILTER, values[3] == D3DTEXF_POINT ? GL_NEAREST : GL_LINEAR);
    bool minLinear = values[4] != D3DTEXF_POINT && values[4] != D3DTEXF_NONE;
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (values[5] == D3DTEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (values[5] >= D3DTEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(s.id, GL_TEXTURE_MIN_FILTER, minFilter);
    if (anisotropic_) glSamplerParameterf(s.id, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(values[6]));
}

void GlRenderer::SetAnisotropyLimit(DWORD limit) {
    DrawHeld();
    // Textures filter differently from the next frame on.
    repeated_.Forget();
    anisotropyLimit_ = limit;
    // Every sampler is set again at its next draw.
    for (Sampler& s : samplers_)
        std::fill(std::begin(s.values), std::end(s.values), ~0u);
}

void GlRenderer::ApplyFixedState(const D3D8StateSnapshot& st, bool transformed) {
    // One word of every fixed state that matters, so an unchanged state costs nothing.
    uint64_t key = 0;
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
    if (st.RenderState(D3DRS_MULTISAMPLEANTIALIAS))
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

GLuint GlRenderer::BufferOf(const HeadlessResource* resource, const HeadlessBufferStorage& storage,
                            GLenum target, size_t begin, size_t end) {
    auto old = buffers_.find(resource);
    if (old != buffers_.end() && old->second.serial != resource->Serial()) DeleteBuffer(old->second);
    Buffer& entry = CacheEntry(buffers_, resource, resource->Serial(), glDeleteBuffers);
    entry.lastUsed = frameNumber_;
    if (!entry.id) {
        entry.serial = resource->Serial();
        glGenBuffers(1, &entry.id);
    }
    glBindBuffer(target, entry.id);
    const std::vector<BYTE>& bytes = storage.Bytes();
    if (!(storage.Usage() & D3DUSAGE_DYNAMIC)) {
        // A buffer locked right now keeps what was uploaded last (a buffer never uploaded is uploaded as it
        // is).
        const uint64_t generation = storage.Generation();
        if (entry.generation != generation && (!storage.Locked() || entry.generation == ~0ull)) {
            glBufferData(target, GLsizeiptr(bytes.size()), bytes.data(), GL_STATIC_DRAW);
            frame_.bufferBytes += bytes.size();
            entry.generation = generation;
        }
        return entry.id;
    }
    if (storage.Locked() && entry.allocated) return entry.id;
    const uint64_t rewrites = storage.Rewrites();
    if (!entry.allocated || entry.rewrites != rewrites) {
        // Other storage: draws queued on the old one keep theirs, and nothing waits for them.
        if (entry.allocated) {
            RenewStorage(entry, target, bytes.size());
        } else {
            glBufferData(target, GLsizeiptr(bytes.size()), nullptr, GL_DYNAMIC_DRAW);
            ++frame_.bufferStorage;
        }
        entry.allocated = true;
        entry.rewrites = rewrites;
        entry.valid.clear();
    }
    end = std::min(end, bytes.size());
    if (begin >= end) return entry.id;
    // Upload the gaps of [begin, end) between the ranges already there, then merge it in. No queued draw
    // reads a gap: draws read only ranges uploaded since the storage was made.
    auto& valid = entry.valid;
    auto it = std::lower_bound(valid.begin(), valid.end(), std::make_pair(begin, begin),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
    size_t at = begin;
    for (auto gap = it; at < end; ++gap) {
        const size_t stop = gap == valid.end() ? end : std::min(end, gap->first);
        if (stop > at) {
            WriteUnsynchronised(target, at, bytes.data() + at, stop - at);
            frame_.bufferBytes += stop - at;
        }
        if (gap == valid.end()) break;
        at = std::max(at, gap->second);
    }
    auto last = it;
    size_t first = begin, stop = end;
    while (last != valid.end() && last->first <= end) {
        first = std::min(first, last->first);
        stop = std::max(stop, last->second);
        ++last;
    }
    it = valid.erase(it, last);
    valid.insert(it, {first, stop});
    return entry.id;
}

void GlRenderer::RenewStorage(Buffer& entry, GLenum target, size_t size) {
    constexpr size_t kMostSpare = 6;
    entry.spare.emplace_back(entry.id, frameNumber_);
    auto done = [&] {
        return std::find_if(entry.spare.begin(), entry.spare.end(),
                            [&](const auto& s) { return s.second < framesDone_; });
    };
    auto found = done();
    if (found == entry.spare.end() && !fences_.empty()) {
        FenceFrame(); // perhaps the GPU has finished more frames by now
        found = done();
    }
    if (found != entry.spare.end()) {
        entry.id = found->first;
        entry.spare.erase(found);
        glBindBuffer(target, entry.id);
        return;
    }
    if (entry.spare.size() > kMostSpare) {
        // The oldest goes (the driver keeps it while queued draws read it).
        glDeleteBuffers(1, &entry.spare.front().first);
        entry.spare.erase(entry.spare.begin());
    }
    glGenBuffers(1, &entry.id);
    glBindBuffer(target, entry.id);
    glBufferData(target, GLsizeiptr(size), nullptr, GL_DYNAMIC_DRAW);
    ++frame_.bufferStorage;
}

void GlRenderer::DeleteBuffer(Buffer& entry) {
    glDeleteBuffers(1, &entry.id);
    for (auto& [id, frame] : entry.spare)
        glDeleteBuffers(1, &id);
    entry.spare.clear();
}

void GlRenderer::FenceFrame() {
    // Fences signal in order: the frames up to the last one signalled are done.
    size_t signalled = 0;
    for (; signalled < fences_.size(); ++signalled) {
        const GLenum state = glClientWaitSync(fences_[signalled].first, 0, 0);
        if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED) break;
        framesDone_ = fences_[signalled].second + 1;
        glDeleteSync(fences_[signalled].first);
    }
    fences_.erase(fences_.begin(), fences_.begin() + std::ptrdiff_t(signalled));
}

void GlRenderer::WriteUnsynchronised(GLenum target, size_t offset, const void* bytes, size_t size) {
    void* to = glMapBufferRange(target, GLintptr(offset), GLsizeiptr(size),
                                GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (to) {
        std::memcpy(to, bytes, size);
        glUnmapBuffer(target);
    } else {
        glBufferSubData(target, GLintptr(offset), GLsizeiptr(size), bytes);
    }
}

bool GlRenderer::BindVertices(const D3D8DrawRecord& draw) {
    if (draw.vertexBuffer && draw.vertices.empty()) {
        auto* vertices = dynamic_cast<HeadlessVertexBuffer*>(draw.vertexBuffer);
        if (!vertices) return false;
        // A non-indexed draw reads its run of vertices; an indexed one whatever its indices name.
        size_t begin = 0, end = ~size_t(0);
        if (!draw.indexBuffer) {
            begin = size_t(draw.firstVertex) * draw.stride;
            end = begin + size_t(draw.vertexCount) * draw.stride;
        }
        BufferOf(vertices, vertices->Storage(), GL_ARRAY_BUFFER, begin, end);
        PointAttributes(draw.layout, draw.stride, 0);
        return true;
    }
    size_t bytes = draw.vertices.size();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (bytes > vboSize_) {
        vboSize_ = bytes;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW);
        vboOffset_ = 0;
    } else if (vboOffset_ + bytes > vboSize_) {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW); // orphan
        vboOffset_ = 0;
    }
    // Appended behind what queued draws read, so nothing waits for them.
    WriteUnsynchronised(GL_ARRAY_BUFFER, vboOffset_, draw.vertices.data(), bytes);
    PointAttributes(draw.layout, draw.stride, vboOffset_);
    vboOffset_ += (bytes + 63) & ~size_t(63);
    return true;
}

void GlRenderer::PointAttributes(const D3D8VertexLayout& l, UINT stride, size_t offset) {
    auto attrib = [&](GLuint index, int at, GLint size, GLenum type, GLboolean norm) {
        if (at >= 0 && at + 4 <= int(stride)) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, type, norm, GLsizei(stride),
                                  reinterpret_cast<const void*>(offset + size_t(at)));
        } else {
            glDisableVertexAttribArray(index);
        }
    };
    attrib(0, l.position, 3, GL_FLOAT, GL_FALSE);
    attrib(1, l.transformed ? l.position + 12 : -1, 1, GL_FLOAT, GL_FALSE);
    attrib(2, l.normal, 3, GL_FLOAT, GL_FALSE);
    attrib(3, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attrib(4, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    for (int i = 0; i < D3D8VertexLayout::kMaxTexSets; ++i)
        attrib(GLuint(5 + i), i < l.texSets ? l.texOffset[i] : -1, l.texDimension[i] ? l.texDimension[i] : 2,
               GL_FLOAT, GL_FALSE);
}

void GlRenderer::OnClear(const D3D8ClearRecord& clear) {
    if (repeated_.Hold(clear)) return;
    DrawHeld();
    ClearNow(clear);
}

void GlRenderer::OnDraw(const D3D8DrawRecord& draw) {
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
    if (count && !epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query") && epoxy_gl_version() < 46)
        return false;
    if (count && !fragmentQuery_) glGenQueries(1, &fragmentQuery_);
    countsFragments_ = count;
    return true;
}

void GlRenderer::CountFragments() {
    if (!countsFragments_ || counting_) return;
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, fragmentQuery_);
    counting_ = true;
}

void GlRenderer::SetDropsRepeatedFrames(bool drop) {
    DrawHeld();
    repeated_.SetEnabled(drop);
}

void GlRenderer::ForgetFrames() {
    repeated_.Reset();
}

void GlRenderer::ClearNow(const D3D8ClearRecord& clear) {
    context_->MakeCurrent();
    FlushDraws();
    CountFragments();
    int w, h;
    // A clear held for a repeated frame is drawn later, when another depth surface may be bound.
    IDirect3DSurface8* depth = clear.depthStencil ? clear.depthStencil : currentDepth_;
    if (!BindTarget(clear.renderTarget, depth, &w, &h)) return;
    GLbitfield bits = 0;
    if (clear.flags & D3DCLEAR_TARGET) {
        float c[4];
        Colour(clear.color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clear.flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(clear.z);
        glDepthMask(GL_TRUE);
        fixedStateKey_ = ~0ull;
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear.flags & D3DCLEAR_STENCIL) {
        glClearStencil(GLint(clear.stencil));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    const D3DVIEWPORT8& vp = clear.viewport;
    glEnable(GL_SCISSOR_TEST);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, LONG(vp.X));
        y1 = std::max<LONG>(y1, LONG(vp.Y));
        x2 = std::min<LONG>(x2, LONG(vp.X + vp.Width));
        y2 = std::min<LONG>(y2, LONG(vp.Y + vp.Height));
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    if (clear.rects.empty()) clearRect(LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height));
    for (const D3DRECT& r : clear.rects)
        clearRect(r.x1, r.y1, r.x2, r.y2);
    glDisable(GL_SCISSOR_TEST);
}

void GlRenderer::DrawNow(const D3D8DrawRecord& draw) {
    context_->MakeCurrent();
    CountFragments();
    ++frame_.deviceDraws;
    if (draw.type >= D3DPT_TRIANGLELIST) frame_.triangles += draw.primitiveCount;
    if (joinsDraws_ && Joins(draw)) {
        // Bytes of a dynamic buffer this draw reads first are uploaded where the batch reads none.
        auto* vertices = static_cast<HeadlessVertexBuffer*>(draw.vertexBuffer);
        size_t begin = 0, end = ~size_t(0);
        if (!draw.indexBuffer) {
            begin = size_t(draw.firstVertex) * draw.stride;
            end = begin + size_t(draw.vertexCount) * draw.stride;
        }
        BufferOf(vertices, vertices->Storage(), GL_ARRAY_BUFFER, begin, end);
        GLenum indexType = GL_UNSIGNED_SHORT;
        if (auto* indices = static_cast<HeadlessIndexBuffer*>(draw.indexBuffer)) {
            const UINT size = indices->IndexSize();
            indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
            BufferOf(indices, indices->Storage(), GL_ELEMENT_ARRAY_BUFFER, size_t(draw.startIndex) * size,
                     (size_t(draw.startIndex) + draw.vertexCount) * size);
        }
        batch_.Add(draw, Primitive(draw.type), indexType);
        AddWorld(draw);
        return;
    }
    FlushDraws();
    const D3D8StateSnapshot& st = draw.state;
    int w, h;
    if (!BindTarget(st.renderTarget, st.depthStencil, &w, &h)) return;
    uint8_t kinds[D3DTSS_STAGE_COUNT] = {};
    Texture* textures[D3DTSS_STAGE_COUNT] = {};
    for (DWORD s = 0; s < D3DTSS_STAGE_COUNT; ++s) {
        if (st.StageState(s, D3DTSS_COLOROP) == D3DTOP_DISABLE) break;
        if (!st.textures[s]) continue;
        textures[s] = TextureOf(st.textures[s]);
        if (textures[s]) kinds[s] = textures[s]->target == GL_TEXTURE_CUBE_MAP ? 2 : 1;
    }
    GlShaderKey key = MakeShaderKey(st, draw.layout, kinds);
    Program& program = ProgramFor(key);
    if (currentProgram_ != program.id) {
        glUseProgram(program.id);
        currentProgram_ = program.id;
        ++frame_.stateChanges;
    }
    for (DWORD s = 0; s < key.stageCount; ++s) {
        if (!textures[s]) continue;
        if (boundTextures_[s] != textures[s]->id) {
            glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(textures[s]->target, textures[s]->id);
            boundTextures_[s] = textures[s]->id;
            ++frame_.stateChanges;
        }
        ApplySampler(s, st, GLuint(st.textures[s]->GetLevelCount()));
    }
    SetUniforms(program, st, key);
    ApplyFixedState(st, key.transformed);
    const D3DVIEWPORT8& vp = st.viewport;
    glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    if (key.transformed)
        glDepthRange(0.0, 1.0);
    else
        glDepthRange(vp.MinZ, vp.MaxZ);
    if (!BindVertices(draw)) return;
    const GLenum mode = Primitive(draw.type);
    if (!draw.vertexBuffer || !draw.vertices.empty()) {
        glDrawArrays(mode, 0, GLsizei(draw.vertexCount));
        ++frame_.draws;
        return;
    }
    GLenum indexType = GL_UNSIGNED_SHORT;
    if (draw.indexBuffer) {
        auto* indices = dynamic_cast<HeadlessIndexBuffer*>(draw.indexBuffer);
        if (!indices) return;
        const UINT size = indices->IndexSize();
        indexType = size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        BufferOf(indices, indices->Storage(), GL_ELEMENT_ARRAY_BUFFER, size_t(draw.startIndex) * size,
                 (size_t(draw.startIndex) + draw.vertexCount) * size);
    }
    // The draw opens a batch that the next draws may join; with a world-view matrix per draw, draws of
    // other world transforms too.
    if (perDrawWorld_ && joinsDraws_ && !key.transformed)
        batch_.PerDrawWorld(program.worldView, program.normalMat);
    batch_.Add(draw, mode, indexType);
    AddWorld(draw);
    if (!joinsDraws_) FlushDraws();
}

bool GlRenderer::Joins(const D3D8DrawRecord& draw) {
    if (!batch_.Matches(draw)) return false;
    const D3D8StateSnapshot& st = draw.state;
    for (DWORD s = 0; s < D3DTSS_STAGE_COUNT; ++s) {
        if (st.StageState(s, D3DTSS_COLOROP) == D3DTOP_DISABLE) break;
        if (st.textures[s] && !TextureCurrent(st.textures[s])) return false;
    }
    auto* vertices = dynamic_cast<HeadlessVertexBuffer*>(draw.vertexBuffer);
    if (!vertices || !BufferCurrent(vertices, vertices->Storage())) return false;
    if (!draw.indexBuffer) return true;
    auto* indices = dynamic_cast<HeadlessIndexBuffer*>(draw.indexBuffer);
    return indices && BufferCurrent(indices, indices->Storage());
}

bool GlRenderer::TextureCurrent(IDirect3DBaseTexture8* texture) const {
    auto found = textures_.find(texture);
    if (found == textures_.end() || !found->second.id) return false;
    const Texture& entry = found->second;
    auto* plain = dynamic_cast<HeadlessTexture*>(texture);
    auto* cube = plain ? nullptr : dynamic_cast<HeadlessCubeTexture*>(texture);
    const HeadlessResource* resource = plain ? static_cast<HeadlessResource*>(plain) : cube;
    if (!resource || entry.serial != resource->Serial()) return false;
    if (entry.renderTarget) return true;
    const UINT levels = texture->GetLevelCount(), faces = cube ? 6 : 1;
    if (entry.generations.size() != size_t(levels) * faces) return false;
    for (UINT face = 0; face < faces; ++face)
        for (UINT level = 0; level < levels; ++level) {
            const HeadlessSurface* s = plain ? plain->Level(level) : cube->FaceLevel(face, level);
            // As Upload: a locked level keeps what was uploaded.
            if (s && s->Generation() != entry.generations[size_t(face) * levels + level] && !s->Locked())
                return false;
        }
    return true;
}

bool GlRenderer::BufferCurrent(const HeadlessResource* resource, const HeadlessBufferStorage& storage) const {
    auto found = buffers_.find(resource);
    if (found == buffers_.end() || !found->second.id || found->second.serial != resource->Serial())
        return false;
    const Buffer& entry = found->second;
    if (!(storage.Usage() & D3DUSAGE_DYNAMIC))
        return entry.generation == storage.Generation() || (storage.Locked() && entry.generation != ~0ull);
    return entry.allocated && (storage.Locked() || entry.rewrites == storage.Rewrites());
}

void GlRenderer::AddWorld(const D3D8DrawRecord& draw) {
    if (!perDrawWorld_ || draw.layout.transformed) return;
    D3DXMATRIX wv;
    float nm[9];
    WorldMatrices(draw.state, &wv, nm);
    batch_.SetWorld(&wv.m[0][0], nm);
}

void GlRenderer::FlushDraws() {
    if (batch_.Issue()) ++frame_.draws;
}

void GlRenderer::SetJoinsDraws(bool join) {
    context_->MakeCurrent();
    FlushDraws();
    joinsDraws_ = join;
}

void GlRenderer::TextNow(const D3D8TextRecord& text) {
    context_->MakeCurrent();
    FlushDraws();
    CountFragments();
    int w, h;
    IDirect3DSurface8* target = lastTarget_ ? lastTarget_ : backBuffer_;
    if (!BindTarget(target, currentDepth_, &w, &h)) return;
    glViewport(0, 0, w, h);
    text_->Draw(text, w, h);
    currentProgram_ = 0;
    fixedStateKey_ = ~0ull;
    for (GLuint& b : boundTextures_)
        b = ~0u;
    glBindVertexArray(vao_);
}

GLuint GlRenderer::ResolvedBackBuffer() {
    if (!samples_) return backFbo_;
    const GLint w = GLint(params_.BackBufferWidth), h = GLint(params_.BackBufferHeight);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, backFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    currentFbo_ = ~0u;
    return resolveFbo_;
}

void GlRenderer::OnPresent() {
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
        glFlush();
    }
    if (fences_.size() < 8) fences_.emplace_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0), frameNumber_);
    FenceFrame();
    ++frameNumber_;
    lastFrame_ = frame_;
    frame_ = Stats{};
    lastTarget_ = nullptr;
    if (frameNumber_ % 64 == 0) Evict();
}

void GlRenderer::Finish() {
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
    auto stale = [&](uint64_t lastUsed) { return lastUsed + kEvictAfterFrames < frameNumber_; };
    for (auto it = textures_.begin(); it != textures_.end();) {
        // Render targets hold what was drawn into them: they go only with a Reset (or a new resource in
        // their place). Other textures are uploaded again from memory when they come back.
        if (stale(it->second.lastUsed) && !it->second.renderTarget) {
            const GLuint id = it->second.id;
            // Framebuffers drawing into the texture go with it (its name may be handed out again).
            for (auto fb = framebuffers_.begin(); fb != framebuffers_.end();) {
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
    currentFbo_ = ~0u;
}

void GlRenderer::DropDefaultPool() {
    for (auto it = textures_.begin(); it != textures_.end();) {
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
    for (GLuint& b : boundTextures_)
        b = ~0u;
}

void GlRenderer::ReadBack(IDirect3DSurface8* backBuffer) {
    HeadlessSurface* surface = AsHeadlessSurface(backBuffer);
    if (!surface || backBuffer != backBuffer_) return;
    DrawHeld();
    context_->MakeCurrent();
    FlushDraws();
    const UINT w = params_.BackBufferWidth, h = params_.BackBufferHeight;
    if (surface->Desc().Width != w || surface->Desc().Height != h) return;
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
                uint16_t v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
                std::memcpy(dst + x * 2, &v, 2);
            } else if (format == D3DFMT_X1R5G5B5) {
                uint16_t v = uint16_t(0x8000 | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                std::memcpy(dst + x * 2, &v, 2);
            } else {
                std::memcpy(dst + x * 4, src, 4);
            }
        }
    }
}
