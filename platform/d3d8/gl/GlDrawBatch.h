#pragma once
// Consecutive draws that read the same buffers with the same state in force, gathered into one OpenGL
// multi-draw call. The renderer opens a batch with the GL state of its first draw bound, adds the draws
// that match it, and issues the batch before anything changes what the batched draws read or how they are
// drawn (state, buffer storage, texture contents, the target) and before the frame is shown or read back.
// Where the program takes a world-view matrix per draw (PerDrawWorld), draws with other world transforms
// join too: the batch sets each draw's matrices before it issues the call.
#include "platform/d3d8/D3D8FrameSink.h"

#include <epoxy/gl.h>
#include <vector>

// Whether two snapshots hold the same state: every transform (but the world transform when `anyWorld`),
// viewport, render and stage state, texture, material, light, shader and target.
bool SameDrawState(const D3D8StateSnapshot& a, const D3D8StateSnapshot& b, bool anyWorld = false);

class GlDrawBatch {
public:
    bool Open() const { return open_; }
    size_t Size() const { return counts_.size(); }
    static constexpr int kPerDrawWorld = 32; // draws a batch with a world-view matrix per draw holds
    // Whether the draw reads the open batch's buffers the same way with the same state.
    bool Matches(const D3D8DrawRecord& draw) const;
    // Opens a batch with the draw (its GL state is bound now) or adds a matching draw to the open one.
    void Add(const D3D8DrawRecord& draw, GLenum mode, GLenum indexType);
    // The program in use takes a world-view and a normal matrix per draw at these uniforms (set before the
    // first draw is added; -1: it does not).
    void PerDrawWorld(GLint worldView, GLint normalMat) { worldViewAt_ = worldView, normalAt_ = normalMat; }
    // The matrices of the draw added last.
    void SetWorld(const float worldView[16], const float normalMat[9]);
    // Issues the batch as one GL call with the state bound now; false when none was open.
    bool Issue();

private:
    bool open_ = false;
    bool indexed_ = false;
    GLenum mode_ = GL_TRIANGLES, indexType_ = GL_UNSIGNED_SHORT;
    D3DPRIMITIVETYPE type_ = D3DPT_TRIANGLELIST;
    const void* vertexBuffer_ = nullptr;
    const void* indexBuffer_ = nullptr;
    UINT stride_ = 0;
    D3D8VertexLayout layout_;
    D3D8StateSnapshot state_;
    std::vector<GLsizei> counts_;
    std::vector<GLint> firsts_;        // first vertices (arrays) or base vertices (indexed)
    std::vector<const void*> offsets_; // byte offsets into the index buffer (indexed)
    GLint worldViewAt_ = -1, normalAt_ = -1;
    std::vector<float> worldViews_, normalMats_; // 16 and 9 floats per draw
};
