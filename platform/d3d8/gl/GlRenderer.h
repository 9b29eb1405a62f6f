#pragma once
// The OpenGL renderer of the graphics layer. It sits behind the headless device as its frame sink: the
// device keeps resources, locks, pools and state as Direct3D does and hands every clear, draw, text and
// present over with the full state in force; the renderer turns them into OpenGL on the thread that
// draws. Resources made on loader threads stay in memory until a draw first uses them, and are uploaded
// again when their contents have changed (their generation moved on). Its parts: GlRenderer.cpp (life,
// frames, presenting), GlRenderState.cpp, GlUniforms.cpp, GlDraw.cpp, GlTextures.cpp, GlBuffers.cpp and
// GlVideoFrame.cpp.
#include "platform/d3d8/D3D8FrameSink.h"
#include "platform/d3d8/gl/GlContext.h"
#include "platform/d3d8/gl/GlDrawBatch.h"
#include "platform/d3d8/gl/GlFilterCaps.h"
#include "platform/d3d8/gl/GlRepeatedFrame.h"
#include "platform/d3d8/gl/GlShaderKey.h"

#include <epoxy/gl.h>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class GlTextRenderer;
class HeadlessBufferStorage;
class HeadlessResource;

class GlRenderer final : public D3D8FrameSink {
public:
    struct Stats {
        uint64_t draws = 0;       // OpenGL draw calls
        uint64_t deviceDraws = 0; // the device's draws they carried
        uint64_t triangles = 0;
        uint64_t stateChanges = 0;  // program, texture, sampler, target and fixed-state switches
        uint64_t bufferBytes = 0;   // bytes of device buffers uploaded
        uint64_t bufferStorage = 0; // buffer storage the driver had to make (and clear)
        uint64_t programsBuilt = 0;
        uint64_t repeated = 0;  // 1: the frame repeated the last one shown and was neither drawn nor shown
        uint64_t fragments = 0; // fragment shader invocations, while counted (SetCountsFragments)
    };

    // Takes over a current context; null when it lacks what the renderer needs.
    static std::unique_ptr<GlRenderer> Create(std::unique_ptr<GlContext> context);
    ~GlRenderer() override;

    // The presentation parameters in force and the device's back buffer (after creation and every Reset).
    void Configure(const D3DPRESENT_PARAMETERS& params, IDirect3DSurface8* backBuffer);
    // The depth surface bound now (clears carry only their render target).
    void SetDepthStencil(IDirect3DSurface8* depth) { currentDepth_ = depth; }
    // Copies what the back buffer shows into the surface's memory (screenshots, tests).
    void ReadBack(IDirect3DSurface8* backBuffer);
    GlContext& Context() { return *context_; }
    // Waits until the GPU has done everything asked of it (frame timing without a display).
    void Finish();
    bool FullScreen() const { return context_->FullScreen(); }
    // The texture filtering this driver offers (the device's caps report it).
    const GlFilterCaps& FilterCaps() const { return filterCaps_; }
    // The device's upper bound of every sampler's maximum anisotropy (0 or 1: none); unbounded until set.
    void SetAnisotropyLimit(DWORD limit);
    DWORD AnisotropyLimit() const { return anisotropyLimit_; }
    // Whether consecutive draws that share their buffers and every state go to OpenGL as one call (on
    // unless turned off, as benchmarks do for the reference).
    void SetJoinsDraws(bool join);
    // Whether draws of other world transforms join too (the driver lets shaders tell the draws apart).
    bool JoinsOtherWorlds() const { return perDrawWorld_ > 0; }
    // Whether frames that repeat the last one shown are dropped (on unless turned off); the default of
    // renderers made from now on (benchmarks measure the game without it for reference).
    void SetDropsRepeatedFrames(bool drop);
    static void SetDropsRepeatedFramesByDefault(bool drop);
    // The frame in progress cannot repeat the last one shown (a running race): it is drawn without being
    // compared, which spares signing its every record.
    void FrameWillNotRepeat();
    // Counts the fragment shader invocations of each frame drawn, where the driver offers the pipeline
    // statistics query (false where it does not). The count waits for the GPU at the frame's end.
    bool SetCountsFragments(bool count);
    // Drops the frame in progress and forgets the last one shown (before a Reset).
    void ForgetFrames();
    // Frames dropped as repeats since the renderer was made.
    uint64_t RepeatedFrames() const { return repeatedFrames_; }
    // Counters of the frame in progress and of the last presented frame.
    Stats FrameStats() const { return frame_; }
    Stats LastFrameStats() const { return lastFrame_; }

    void OnClear(const D3D8ClearRecord& clear) override;
    void OnDraw(const D3D8DrawRecord& draw) override;
    void OnText(const D3D8TextRecord& text) override;
    void OnPresent() override;
    void OnReset(const D3DPRESENT_PARAMETERS& params) override;

    // Draws a 32-bit video frame into a rectangle of the window's client area (of the given size) and
    // swaps, outside the device's own frame (GlVideoFrame.cpp).
    bool DrawVideoFrame(const RECT& rect, int32_t clientWidth, int32_t clientHeight, const uint32_t* pixels,
                        int32_t width, int32_t height);

private:
    struct Program {
        GLuint id = 0;
        GLint worldView, proj, normalMat, viewport, texMat, matDiffuse, matAmbient, matSpecular, matEmissive,
            matPower, ambient, lightDiffuse, lightSpecular, lightAmbient, lightPos, lightDir, lightAtt,
            lightSpot, tfactor, fogColor, fogDensity, alphaRef;
        // The values the program's uniforms hold, so that only changed ones are set (a uniform set anew
        // makes the driver upload the program's constants again before the next draw).
        std::vector<float> held;
    };
    struct Texture {
        uint64_t serial = 0;
        GLuint id = 0;
        GLenum target = GL_TEXTURE_2D;
        bool renderTarget = false;
        std::vector<uint64_t> generations;
        uint64_t lastUsed = 0;
    };
    struct Framebuffer {
        uint64_t serial = 0;
        GLuint id = 0;
        GLuint colour = 0; // texture attached now (a texture evicted and made again is attached anew)
        GLuint depth = 0;  // renderbuffer attached now
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct Renderbuffer {
        uint64_t serial = 0;
        GLuint id = 0;
        int samples = 0;
        uint64_t lastUsed = 0;
    };
    // A vertex or index buffer of the device. A static one is uploaded whole, and again when its contents
    // changed. A dynamic one gets other storage at every lock that may rewrite it, and the bytes a draw
    // reads are uploaded once until then (see HeadlessBufferStorage::Rewrites). The storage it leaves is
    // kept, with the frame that last read it, and taken again once the GPU has finished that frame: new
    // storage costs the driver an allocation and clearing it.
    struct Buffer {
        uint64_t serial = 0;
        GLuint id = 0;
        uint64_t generation = ~0ull; // static: the generation uploaded
        uint64_t rewrites = ~0ull;   // dynamic: the rewrite the storage was made for
        bool allocated = false;
        std::vector<std::pair<size_t, size_t>> valid; // dynamic: byte ranges uploaded, sorted and apart
        uint64_t lastUsed = 0;
        std::vector<std::pair<GLuint, uint64_t>> spare; // dynamic: storage left, and the frame it was in
    };
    struct Sampler {
        GLuint id = 0;
        DWORD values[7] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    };

    // Life and frames (GlRenderer.cpp).
    explicit GlRenderer(std::unique_ptr<GlContext> context);
    bool Init();
    void CreateBackBuffer();
    void DestroyBackBuffer();
    // Draws the records held while the frame repeated the last one shown.
    void DrawHeld();
    // Starts counting the frame's fragments at its first clear, draw or text (when counted).
    void CountFragments();
    void Evict();
    void DropDefaultPool();
    GLuint ResolvedBackBuffer();

    // Render targets, samplers and fixed state (GlRenderState.cpp).
    // Binds the framebuffer of a render target (with its depth surface); the target's size, or false.
    bool BindTarget(IDirect3DSurface8* target, IDirect3DSurface8* depth, int* width, int* height);
    GLuint DepthRenderbuffer(IDirect3DSurface8* depth);
    void ApplyFixedState(const D3D8StateSnapshot& state, bool transformed);
    void ApplySampler(DWORD stage, const D3D8StateSnapshot& state, GLuint levels);

    // Programs and uniforms (GlUniforms.cpp).
    Program& ProgramFor(const GlShaderKey& key);
    void SetUniforms(Program& program, const D3D8StateSnapshot& state, const GlShaderKey& key);

    // Clears, draws and text (GlDraw.cpp).
    // Whether the draw can join the open batch: it matches it, and drawing it changes neither the storage
    // of its buffers nor the contents of its textures.
    bool Joins(const D3D8DrawRecord& draw);
    void ClearNow(const D3D8ClearRecord& clear);
    void DrawNow(const D3D8DrawRecord& draw);
    void TextNow(const D3D8TextRecord& text);
    // Gives the batch the world-view and normal matrices of the draw it took last.
    void AddWorld(const D3D8DrawRecord& draw);
    // Issues the open batch; called before anything changes the GL state it was opened with.
    void FlushDraws();
    // Binds the vertices of a draw (its vertex buffer, or its copied vertices streamed) and points the
    // attributes at them; false when they cannot be drawn.
    bool BindVertices(const D3D8DrawRecord& draw);
    void PointAttributes(const D3D8VertexLayout& layout, UINT stride, size_t offset);

    // Textures (GlTextures.cpp).
    Texture* TextureOf(IDirect3DBaseTexture8* texture);
    void Upload(Texture& entry, IDirect3DBaseTexture8* texture);
    bool TextureCurrent(IDirect3DBaseTexture8* texture) const;

    // Buffers and the frames the GPU finished (GlBuffers.cpp).
    bool BufferCurrent(const HeadlessResource* resource, const HeadlessBufferStorage& storage) const;
    // Binds the buffer object holding a device buffer's bytes to target, with the bytes from `begin` to
    // `end` (those the draw reads) as the device buffer holds them now.
    GLuint BufferOf(const HeadlessResource* resource, const HeadlessBufferStorage& storage, GLenum target,
                    size_t begin, size_t end);
    // Copies bytes into the bound buffer at offset, where no queued draw reads.
    static void WriteUnsynchronised(GLenum target, size_t offset, const void* bytes, size_t size);
    // Takes storage for a dynamic buffer's rewrite: spare storage the GPU is done with, or new.
    void RenewStorage(Buffer& entry, GLenum target, size_t size);
    static void DeleteBuffer(Buffer& entry);
    // Marks the end of the frame for the GPU, and learns which frames it has finished.
    void FenceFrame();

    // The full-window video's program, texture and vertex array go (GlVideoFrame.cpp).
    void ReleaseVideoFrame();

    std::unique_ptr<GlContext> context_;
    std::unique_ptr<GlTextRenderer> text_;
    D3DPRESENT_PARAMETERS params_{};
    IDirect3DSurface8* backBuffer_ = nullptr;
    IDirect3DSurface8* currentDepth_ = nullptr;
    IDirect3DSurface8* lastTarget_ = nullptr;
    GLuint backFbo_ = 0, backColor_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    GLuint backDepthAttached_ = 0;
    int samples_ = 0;
    bool anisotropic_ = false; // the driver takes GL_TEXTURE_MAX_ANISOTROPY
    GlFilterCaps filterCaps_;
    DWORD anisotropyLimit_ = ~0u;
    GLuint vao_ = 0, vbo_ = 0;
    size_t vboSize_ = 0, vboOffset_ = 0;
    std::unordered_map<std::string, Program> programs_;
    std::unordered_map<const void*, Texture> textures_;
    std::unordered_map<const void*, Framebuffer> framebuffers_;
    std::unordered_map<const void*, Renderbuffer> renderbuffers_;
    std::unordered_map<const void*, Buffer> buffers_;
    Sampler samplers_[D3DTSS_STAGE_COUNT];
    GLuint boundTextures_[D3DTSS_STAGE_COUNT] = {};
    GLuint currentProgram_ = 0, currentFbo_ = ~0u;
    uint64_t fixedStateKey_ = ~0ull;
    uint64_t frameNumber_ = 0;
    uint64_t framesDone_ = 0;                         // frames before this one the GPU has finished
    std::vector<std::pair<GLsync, uint64_t>> fences_; // the ends of frames not known finished, oldest first
    Stats frame_, lastFrame_;
    GlDrawBatch batch_;
    GlRepeatedFrame repeated_;
    uint64_t repeatedFrames_ = 0;
    GLuint fragmentQuery_ = 0;
    bool countsFragments_ = false, counting_ = false;
    bool joinsDraws_ = true;
    int perDrawWorld_ = 0; // world-view matrices a program takes, one per draw of a multi-draw (0: one)
    GLuint videoProgram_ = 0, videoTexture_ = 0, videoVao_ = 0;
};
