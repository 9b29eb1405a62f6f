#pragma once
// Consecutive draws that read the same buffers with the same state in force, gathered into one OpenGL
// multi-draw call. The renderer opens a batch with the GL state of its first draw bound, adds the draws
// that match it, and issues the batch before anything changes what the batched draws read or how they are
// drawn (state, buffer storage, texture contents, the target) and before the frame is shown or read back.
#include "platform/d3d8/D3D8FrameSink.h"

#include <epoxy/gl.h>
#include <vector>

// Whether two snapshots hold the same state: every transform, viewport, render and stage state, texture,
// material, light, shader and target.
bool SameDrawState(const D3D8StateSnapshot& a, const D3D8StateSnapshot& b);

class GlDrawBatch {
public:
    bool Open() const { return open_; }
    size_t Size() const { return counts_.size(); }
    // Whether the draw reads the open batch's buffers the same way with the same state.
    bool Matches(const D3D8DrawRecord& draw) const;
    // Opens a batch with the draw (its GL state is bound now) or adds a matching draw to the open one.
    void Add(const D3D8DrawRecord& draw, GLenum mode, GLenum indexType);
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
};
