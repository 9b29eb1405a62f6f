/*
 * Decides which draws may share one GL call and then issues that call. Matches compares a draw's
 * buffers, stride, primitive type, vertex layout and whole state snapshot with those of the
 * batch's first draw. Add opens a batch from its first draw, then records each draw's count, first
 * or base vertex and index offset. SetWorld stores per-draw matrices, and Issue uploads them and
 * makes one draw call. Issue then resets everything, including the uniform locations, so
 * PerDrawWorld applies to a single batch only.
 */
#include "platform/d3d8/gl/GlDrawBatch.h"

#include <cstring>

namespace {

// Compares raw bytes, so any padding bytes inside T count as well.
template <class T> bool SameBytes(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool SameLayout(const D3D8VertexLayout& a, const D3D8VertexLayout& b) {
    return a.stride == b.stride && a.position == b.position && a.transformed == b.transformed &&
           a.normal == b.normal && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.texSets == b.texSets && SameBytes(a.texOffset, b.texOffset) &&
           SameBytes(a.texDimension, b.texDimension);
}

} // namespace

// Transforms are compared as raw bytes. Lights are compared by count, then slot by slot on index,
// enabled flag and light bytes.
bool SameDrawState(const D3D8StateSnapshot& a, const D3D8StateSnapshot& b, bool anyWorld) {
    static_assert(D3DTS_WORLD == 0);
    // The static_assert makes the world transform element 0, so starting at 1 skips exactly that
    // transform.
    const size_t from = anyWorld ? 1 : 0;
    // The cheap comparisons come first, and the whole-array byte comparison runs only when they
    // all agree.
    if (a.renderTarget != b.renderTarget || a.depthStencil != b.depthStencil || a.textures != b.textures ||
        a.vertexShader != b.vertexShader || a.pixelShader != b.pixelShader ||
        a.renderStates != b.renderStates || a.stageStates != b.stageStates ||
        std::memcmp(a.transforms.data() + from, b.transforms.data() + from,
                    (a.transforms.size() - from) * sizeof(D3DMATRIX)) != 0 ||
        !SameBytes(a.viewport, b.viewport) || !SameBytes(a.material, b.material) ||
        a.lights.size() != b.lights.size())
        return false;
    for (size_t i = 0; i < a.lights.size(); ++i) {
        const D3D8LightSlot &x = a.lights[i], &y = b.lights[i];
        if (x.index != y.index || x.enabled != y.enabled || !SameBytes(x.light, y.light)) return false;
    }
    return true;
}

bool GlDrawBatch::Matches(const D3D8DrawRecord& draw) const {
    // Draws of copied vertices are streamed one by one; only draws from the device's buffers join.
    if (!open_ || !draw.vertexBuffer || !draw.vertices.empty()) return false;
    // A draw of its own matrices needs a place in the program's arrays.
    const bool perDraw = worldViewAt_ >= 0;
    // A batch with per-draw matrices holds at most kPerDrawWorld draws. With 32, the 33rd draw is
    // refused and starts a new batch.
    if (perDraw && counts_.size() >= size_t(kPerDrawWorld)) return false;
    // The world transform may differ only when matrices are set per draw and the draw is not
    // pre-transformed.
    const bool anyWorld = perDraw && !draw.layout.transformed;
    return draw.vertexBuffer == vertexBuffer_ && draw.indexBuffer == indexBuffer_ && draw.stride == stride_ &&
           draw.type == type_ && SameLayout(draw.layout, layout_) &&
           SameDrawState(draw.state, state_, anyWorld);
}

void GlDrawBatch::Add(const D3D8DrawRecord& draw, GLenum mode, GLenum indexType) {
    if (!open_) {
        open_ = true;
        // The batch's kind is fixed by its first draw. Matches requires the same index buffer, so
        // every later draw is indexed the same way.
        indexed_ = draw.indexBuffer != nullptr;
        mode_ = mode;
        indexType_ = indexType;
        type_ = draw.type;
        vertexBuffer_ = draw.vertexBuffer;
        indexBuffer_ = draw.indexBuffer;
        stride_ = draw.stride;
        layout_ = draw.layout;
        state_ = draw.state;
    }
    counts_.push_back(GLsizei(draw.vertexCount));
    if (indexed_) {
        const size_t indexSize = indexType_ == GL_UNSIGNED_INT ? 4 : 2;
        // The index offset is in bytes. For example, startIndex 30 with 16-bit indices gives
        // offset 60.
        offsets_.push_back(reinterpret_cast<const void*>(size_t(draw.startIndex) * indexSize));
        // The device checked every index against the vertex buffer, so the base vertex fits a GLint.
        firsts_.push_back(GLint(draw.baseVertex));
    } else {
        firsts_.push_back(GLint(draw.firstVertex));
    }
}

// Without a per-draw uniform this does nothing, so worldViews_ holds 16 floats per draw only when
// every draw called it.
void GlDrawBatch::SetWorld(const float worldView[16], const float normalMat[9]) {
    if (worldViewAt_ < 0) return;
    worldViews_.insert(worldViews_.end(), worldView, worldView + 16);
    normalMats_.insert(normalMats_.end(), normalMat, normalMat + 9);
}

bool GlDrawBatch::Issue() {
    if (!open_) return false;
    const GLsizei n = GLsizei(counts_.size());
    // The first draw's matrices are set already (the program holds them as every draw's first).
    if (n > 1 && worldViewAt_ >= 0 && worldViews_.size() == size_t(n) * 16) {
        glUniformMatrix4fv(worldViewAt_, n, GL_FALSE, worldViews_.data());
        if (normalAt_ >= 0) glUniformMatrix3fv(normalAt_, n, GL_FALSE, normalMats_.data());
    }
    // A batch of one draw uses the single-draw call.
    if (indexed_ && n == 1)
        glDrawElementsBaseVertex(mode_, counts_[0], indexType_, offsets_[0], firsts_[0]);
    else if (indexed_)
        glMultiDrawElementsBaseVertex(mode_, counts_.data(), indexType_, offsets_.data(), n, firsts_.data());
    else if (n == 1)
        glDrawArrays(mode_, firsts_[0], counts_[0]);
    else
        glMultiDrawArrays(mode_, firsts_.data(), counts_.data(), n);
    open_ = false;
    counts_.clear();
    firsts_.clear();
    offsets_.clear();
    worldViews_.clear();
    normalMats_.clear();
    // The uniform locations are cleared too, so DrawNow must call PerDrawWorld again for each new
    // batch.
    worldViewAt_ = normalAt_ = -1;
    vertexBuffer_ = indexBuffer_ = nullptr;
    return true;
}
