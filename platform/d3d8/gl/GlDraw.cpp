// The OpenGL renderer's draws: clears, draws joined into batches where they can be, their vertices
// streamed or taken from device buffers, and text.
#include "platform/d3d8/gl/GlRenderer.h"
#include "platform/d3d8/gl/GlRendererParts.h"
#include "platform/d3d8/gl/GlTextRenderer.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"

#include <algorithm>

namespace {

// D3DPT_TRIANGLELIST, and any value not listed, map to GL_TRIANGLES.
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

} // namespace

// Binds one of two vertex sources. An unstreamed draw on a device vertex buffer binds that
// buffer's GL copy. Streamed vertex bytes are instead appended to the shared stream buffer vbo_.
// It returns false only when the buffer is not a HeadlessVertexBuffer, and DrawNow then drops the
// draw.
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
        // Attribute offsets start at 0 because the buffer's own storage is bound from its start.
        PointAttributes(draw.layout, draw.stride, 0);
        return true;
    }
    size_t bytes = draw.vertices.size();
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A draw larger than the buffer grows it to exactly the draw's size. This also gives it fresh
    // storage, so writing restarts at 0.
    if (bytes > vboSize_) {
        vboSize_ = bytes;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW);
        vboOffset_ = 0;
    } else if (vboOffset_ + bytes > vboSize_) {
        // When the draw does not fit after the current offset, fresh storage of the same size is
        // requested. The old storage stays with the draws already queued, and writing restarts at
        // 0.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vboSize_), nullptr, GL_STREAM_DRAW); // orphan
        vboOffset_ = 0;
    }
    // Appended behind what queued draws read, so nothing waits for them.
    WriteUnsynchronised(GL_ARRAY_BUFFER, vboOffset_, draw.vertices.data(), bytes);
    PointAttributes(draw.layout, draw.stride, vboOffset_);
    // The offset advances by the byte count rounded up to 64, so each draw starts 64-byte aligned.
    // For example, 100 bytes at offset 0 leave the next draw at 128.
    vboOffset_ += (bytes + 63) & ~size_t(63);
    return true;
}

// Attribute slots are fixed: 0 position, 1 the float after a pre-transformed position, 2 normal, 3
// diffuse, 4 specular, and 5 onward the texture sets. A negative layout offset disables its slot.
void GlRenderer::PointAttributes(const D3D8VertexLayout& l, UINT stride, size_t offset) {
    auto attrib = [&](GLuint index, int at, GLint size, GLenum type, GLboolean norm) {
        // An attribute is enabled only if its offset is non-negative and 4 bytes from it fit in
        // the stride. With stride 16, an attribute at 12 is enabled, but one at 16 is disabled.
        if (at >= 0 && at + 4 <= int(stride)) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, size, type, norm, GLsizei(stride),
                                  reinterpret_cast<const void*>(offset + size_t(at)));
        } else {
            glDisableVertexAttribArray(index);
        }
    };
    attrib(0, l.position, 3, GL_FLOAT, GL_FALSE);
    // For pre-transformed vertices, the extra float sits 12 bytes after the position, which holds
    // three floats.
    attrib(1, l.transformed ? l.position + 12 : -1, 1, GL_FLOAT, GL_FALSE);
    attrib(2, l.normal, 3, GL_FLOAT, GL_FALSE);
    // A size of GL_BGRA reads each D3DCOLOR's four bytes in BGRA order, normalised to the range 0
    // to 1.
    attrib(3, l.diffuse, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    attrib(4, l.specular, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE);
    // Sets beyond texSets are disabled. A texture dimension of 0 is read as 2 components.
    for (int i = 0; i < D3D8VertexLayout::kMaxTexSets; ++i)
        attrib(GLuint(5 + i), i < l.texSets ? l.texOffset[i] : -1, l.texDimension[i] ? l.texDimension[i] : 2,
               GL_FLOAT, GL_FALSE);
}

// Any open batch is issued first, so draws queued before the clear land before it.
void GlRenderer::ClearNow(const D3D8ClearRecord& clear) {
    context_->MakeCurrent();
    FlushDraws();
    CountFragments();
    int w, h;
    // A clear held for a repeated frame is drawn later, when another depth surface may be bound.
    IDirect3DSurface8* depth = clear.depthStencil ? clear.depthStencil : currentDepth_;
    // If the target cannot be bound, the clear is dropped.
    if (!BindTarget(clear.renderTarget, depth, &w, &h)) return;
    GLbitfield bits = 0;
    if (clear.flags & D3DCLEAR_TARGET) {
        float c[4];
        GlColour(clear.color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear honours the write masks and the scissor, so the masks are fully opened here and
        // the scissor is set for each rectangle.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (clear.flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(clear.z);
        glDepthMask(GL_TRUE);
        // The depth mask was changed here, so fixedStateKey_ is reset to all ones, as TextNow does
        // after it changes GL state.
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
    // Each rectangle is clipped to the viewport. With viewport 0,0,640,480, the rectangle
    // 600,400,700,500 clears only 600–640 by 400–480.
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, LONG(vp.X));
        y1 = std::max<LONG>(y1, LONG(vp.Y));
        x2 = std::min<LONG>(x2, LONG(vp.X + vp.Width));
        y2 = std::min<LONG>(y2, LONG(vp.Y + vp.Height));
        // A rectangle left empty by clipping is skipped rather than passed to glScissor.
        if (x2 <= x1 || y2 <= y1) return;
        glScissor(x1, y1, x2 - x1, y2 - y1);
        glClear(bits);
    };
    // No rectangles means the whole viewport is cleared.
    if (clear.rects.empty()) clearRect(LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height));
    for (const D3DRECT& r : clear.rects)
        clearRect(r.x1, r.y1, r.x2, r.y2);
    // The scissor test is turned off again so later draws are not clipped to the last rectangle.
    glDisable(GL_SCISSOR_TEST);
}

// A draw either joins the open batch without binding anything, or it issues that batch, binds its
// own program, textures, uniforms and fixed state, and opens a new batch that later draws may
// join.
void GlRenderer::DrawNow(const D3D8DrawRecord& draw) {
    context_->MakeCurrent();
    CountFragments();
    ++frame_.deviceDraws;
    // Triangles are counted only for lists, strips and fans, the primitive types ordered from
    // D3DPT_TRIANGLELIST on.
    if (draw.type >= D3DPT_TRIANGLELIST) frame_.triangles += draw.primitiveCount;
    // A joining draw binds no program, texture or state, because Joins found its state equal to
    // that of the batch's first draw. The static_cast below relies on Joins having checked the
    // buffer type already.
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
            // The index range uses vertexCount as the index count. For 16-bit indices with
            // startIndex 30 and 6 indices, this gives bytes 60 to 72.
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
    // If the target cannot be bound, the draw is dropped after the batch has been issued.
    if (!BindTarget(st.renderTarget, st.depthStencil, &w, &h)) return;
    uint8_t kinds[D3DTSS_STAGE_COUNT] = {};
    Texture* textures[D3DTSS_STAGE_COUNT] = {};
    for (DWORD s = 0; s < D3DTSS_STAGE_COUNT; ++s) {
        // Stages are scanned up to the first one whose colour operation is disabled, and textures
        // after it are ignored. kinds holds 0 for no texture, 1 for a non-cube texture and 2 for a
        // cube map.
        if (st.StageState(s, D3DTSS_COLOROP) == D3DTOP_DISABLE) break;
        if (!st.textures[s]) continue;
        textures[s] = TextureOf(st.textures[s]);
        if (textures[s]) kinds[s] = textures[s]->target == GL_TEXTURE_CUBE_MAP ? 2 : 1;
    }
    GlShaderKey key = MakeShaderKey(st, draw.layout, kinds);
    Program& program = ProgramFor(key);
    // glUseProgram is called only when the program changes. Each switch counts as a state change.
    if (currentProgram_ != program.id) {
        glUseProgram(program.id);
        currentProgram_ = program.id;
        ++frame_.stateChanges;
    }
    for (DWORD s = 0; s < key.stageCount; ++s) {
        if (!textures[s]) continue;
        // boundTextures_ caches each stage's texture to skip repeated binds. TextNow sets every
        // entry to ~0u, so the next draw binds all its textures again.
        if (boundTextures_[s] != textures[s]->id) {
            glActiveTexture(GL_TEXTURE0 + s);
            glBindTexture(textures[s]->target, textures[s]->id);
            boundTextures_[s] = textures[s]->id;
            ++frame_.stateChanges;
        }
        // The sampler is applied on every draw, even when the texture was already bound.
        ApplySampler(s, st, GLuint(st.textures[s]->GetLevelCount()));
    }
    SetUniforms(program, st, key);
    ApplyFixedState(st, key.transformed);
    const D3DVIEWPORT8& vp = st.viewport;
    glViewport(GLint(vp.X), GLint(vp.Y), GLsizei(vp.Width), GLsizei(vp.Height));
    // Pre-transformed vertices carry their final depth, so they use the full 0–1 range instead of
    // the viewport's MinZ and MaxZ.
    if (key.transformed)
        glDepthRange(0.0, 1.0);
    else
        glDepthRange(vp.MinZ, vp.MaxZ);
    // If the vertices cannot be bound, the draw is dropped after its state has been set.
    if (!BindVertices(draw)) return;
    const GLenum mode = Primitive(draw.type);
    // Streamed draws, and draws with no vertex buffer, are drawn at once from vertex 0 and never
    // batched. Their attribute pointers already include the stream offset.
    if (!draw.vertexBuffer || !draw.vertices.empty()) {
        glDrawArrays(mode, 0, GLsizei(draw.vertexCount));
        ++frame_.draws;
        return;
    }
    GLenum indexType = GL_UNSIGNED_SHORT;
    if (draw.indexBuffer) {
        auto* indices = dynamic_cast<HeadlessIndexBuffer*>(draw.indexBuffer);
        // An index buffer that is not a HeadlessIndexBuffer drops the draw.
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
    // With joining off, the one-draw batch is issued immediately.
    if (!joinsDraws_) FlushDraws();
}

// Besides matching the batch, every texture through the enabled stages and both buffers must pass
// TextureCurrent and BufferCurrent. A draw that fails any check issues the batch and is bound
// afresh.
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

// Appends the world-view and normal matrices of the draw added last. It does nothing for
// pre-transformed draws or when matrices are not set per draw.
void GlRenderer::AddWorld(const D3D8DrawRecord& draw) {
    if (!perDrawWorld_ || draw.layout.transformed) return;
    D3DXMATRIX wv;
    float nm[9];
    GlWorldMatrices(draw.state, &wv, nm);
    batch_.SetWorld(&wv.m[0][0], nm);
}

// The draw count grows only when a batch was actually open.
void GlRenderer::FlushDraws() {
    if (batch_.Issue()) ++frame_.draws;
}

void GlRenderer::TextNow(const D3D8TextRecord& text) {
    context_->MakeCurrent();
    FlushDraws();
    CountFragments();
    int w, h;
    // Text goes to the last render target, or to the back buffer if none has been bound yet.
    IDirect3DSurface8* target = lastTarget_ ? lastTarget_ : backBuffer_;
    if (!BindTarget(target, currentDepth_, &w, &h)) return;
    glViewport(0, 0, w, h);
    text_->Draw(text, w, h);
    // The text renderer's GL use is not tracked by these caches, so the program, the fixed state,
    // every stage's texture and the vertex array are all marked unknown or rebound.
    currentProgram_ = 0;
    fixedStateKey_ = ~0ull;
    for (GLuint& b : boundTextures_)
        b = ~0u;
    glBindVertexArray(vao_);
}
