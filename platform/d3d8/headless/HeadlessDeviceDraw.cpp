// Draw calls of the headless device: checked as Direct3D checks them and recorded with the vertices as
// drawn and the full state in force.
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include <cstring>
#include <new>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Reads index i as a 32-bit value when size is 4 and as a 16-bit value otherwise; memcpy keeps the
// read free of alignment demands. With size 2 and i 3 it reads bytes 6 and 7.
uint32_t ReadIndex(const BYTE* indices, UINT size, size_t i) {
    if (size == 4) {
        uint32_t v;
        std::memcpy(&v, indices + i * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, indices + i * 2, 2);
    return v;
}

// The highest of `count` indices from `first` on.
template <class Index> uint32_t HighestOf(const BYTE* indices, size_t first, UINT count) {
    // The caller picks Index to match the buffer's index size; a count of 0 gives 0, but the
    // indexed draw only calls this after rejecting a zero vertex count.
    Index highest = 0;
    for (size_t i = first; i < first + count; ++i) {
        Index v;
        std::memcpy(&v, indices + i * sizeof(Index), sizeof(Index));
        highest = v > highest ? v : highest;
    }
    return highest;
}

// Fills in what a draw call was, before the record is submitted.
void Describe(D3D8DrawRecord& record, D3D8DrawRecord::Call call, D3DPRIMITIVETYPE type, UINT primitiveCount,
              UINT vertexCount, UINT stride) {
    // Called only once every check has passed, just before Submit, so a draw that fails any check
    // leaves no half-described record.
    record.call = call;
    record.type = type;
    record.primitiveCount = primitiveCount;
    record.vertexCount = vertexCount;
    record.stride = stride;
}

} // namespace

// Odd values are handles from CreateVertexShader, which hands out only odd ones; even nonzero
// values are taken as FVF codes, and 0 (nothing set) fails. The stride may exceed the layout's own
// stride, leaving padding, but not fall short of it: a 24-byte layout accepts a stride of 32 and
// rejects 20.
HRESULT HeadlessDevice::CurrentLayout(UINT stride, D3D8VertexLayout* layout) const {
    DWORD shader = state_.vertexShader;
    if (shader & 1) {
        auto found = shaders_.find(shader);
        if (found == shaders_.end()) return D3DERR_INVALIDCALL;
        *layout = found->second;
    } else if (shader == 0 || !D3D8LayoutFromFVF(shader, layout)) {
        return D3DERR_INVALIDCALL;
    }
    return stride >= layout->stride ? D3D_OK : D3DERR_INVALIDCALL;
}

void HeadlessDevice::SetKeepsCopies(bool keep) {
    Guard lock(core_->mutex);
    keepsCopies_ = keep;
}

// Only stored, under the mutex, so a renderer on another thread reads a whole value through
// AnisotropyLimit.
void HeadlessDevice::SetAnisotropyLimit(DWORD limit) {
    Guard lock(core_->mutex);
    anisotropyLimit_ = limit;
}

DWORD HeadlessDevice::AnisotropyLimit() const {
    Guard lock(core_->mutex);
    return anisotropyLimit_;
}

// The state is captured now, at the draw, so later state changes do not alter the record. Callers
// hold the mutex, so the sink's OnDraw runs under it and sees the record before it is moved into
// the frame.
void HeadlessDevice::Submit(D3D8DrawRecord&& record) {
    record.state = Snapshot();
    if (setup_.sink) setup_.sink->OnDraw(record);
    frame_.draws.push_back(std::move(record));
}

HRESULT HeadlessDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    Guard lock(core_->mutex);
    // DrawsRecorded is true only in the Ok state, so a device that is not yet reset drops its
    // draws too, still returning D3D_OK.
    if (!DrawsRecorded()) return D3D_OK; // a lost device drops its draws
    if (!inScene_ || !stream0_ || primitiveCount > setup_.caps.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
    UINT count = D3DPrimitiveVertexCount(type, primitiveCount);
    // A zero primitive count succeeds without a record, but only after the scene, binding and
    // limit checks above have passed.
    if (primitiveCount == 0) return D3D_OK;
    if (count == 0) return D3DERR_INVALIDCALL;
    D3D8DrawRecord record;
    if (FAILED(CurrentLayout(stream0Stride_, &record.layout))) return D3DERR_INVALIDCALL;
    const auto& bytes = stream0_->Storage().Bytes();
    // Offsets are computed in 64 bits so start vertex times stride cannot wrap. With start vertex
    // 10, stride 32 and a vertex count of 6, the draw reads bytes 320 up to 512, so the buffer
    // must hold at least 512 bytes.
    uint64_t first = uint64_t(startVertex) * stream0Stride_;
    uint64_t size = uint64_t(count) * stream0Stride_;
    if (first + size > bytes.size()) return D3DERR_INVALIDCALL;
    record.vertexBuffer = stream0_;
    record.firstVertex = startVertex;
    // The range is checked even when no copy is kept, since the record still names the buffer and
    // first vertex for a renderer to draw from. A failed allocation returns E_OUTOFMEMORY and
    // submits nothing.
    try {
        if (keepsCopies_) record.vertices.assign(bytes.begin() + first, bytes.begin() + (first + size));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    Describe(record, D3D8DrawRecord::Call::Primitive, type, primitiveCount, count, stream0Stride_);
    Submit(std::move(record));
    return D3D_OK;
}

HRESULT HeadlessDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT /*minIndex*/, UINT /*numVertices*/,
                                             UINT startIndex, UINT primitiveCount) {
    Guard lock(core_->mutex);
    if (!DrawsRecorded()) return D3D_OK;
    if (!inScene_ || !stream0_ || !indices_ || primitiveCount > setup_.caps.MaxPrimitiveCount)
        return D3DERR_INVALIDCALL;
    UINT count = D3DPrimitiveVertexCount(type, primitiveCount);
    if (primitiveCount == 0) return D3D_OK;
    if (count == 0) return D3DERR_INVALIDCALL;
    D3D8DrawRecord record;
    if (FAILED(CurrentLayout(stream0Stride_, &record.layout))) return D3DERR_INVALIDCALL;
    const auto& indexBytes = indices_->Storage().Bytes();
    const auto& vertexBytes = stream0_->Storage().Bytes();
    UINT indexSize = indices_->IndexSize();
    // The index range is checked before any index is read: with 16-bit indices, start index 5 and
    // 6 vertices, the buffer needs 22 bytes. minIndex and numVertices are ignored; the indices
    // themselves are checked against the vertex buffer.
    if ((uint64_t(startIndex) + count) * indexSize > indexBytes.size()) return D3DERR_INVALIDCALL;
    record.vertexBuffer = stream0_;
    record.indexBuffer = indices_;
    record.startIndex = startIndex;
    record.baseVertex = baseVertex_;
    if (!keepsCopies_) {
        // Drawn from the buffers: only check that every vertex read lies inside the vertex buffer.
        const uint32_t highest = indexSize == 4 ? HighestOf<uint32_t>(indexBytes.data(), startIndex, count)
                                                : HighestOf<uint16_t>(indexBytes.data(), startIndex, count);
        // Each index is offset by the base vertex, so the last vertex read is base plus the
        // highest index: base 100, highest index 9 and stride 20 need 2200 bytes.
        if ((uint64_t(baseVertex_) + highest + 1) * stream0Stride_ > vertexBytes.size())
            return D3DERR_INVALIDCALL;
        Describe(record, D3D8DrawRecord::Call::IndexedPrimitive, type, primitiveCount, count, stream0Stride_);
        Submit(std::move(record));
        return D3D_OK;
    }
    try {
        record.vertices.resize(size_t(count) * stream0Stride_);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // With copies kept the draw is de-indexed: vertex i of the copy is the vertex named by index
    // startIndex + i, so a vertex used by several indices is copied once per use. Any index
    // outside the buffer fails the whole draw and drops the record.
    for (UINT i = 0; i < count; ++i) {
        uint64_t vertex =
            uint64_t(baseVertex_) + ReadIndex(indexBytes.data(), indexSize, size_t(startIndex) + i);
        uint64_t offset = vertex * stream0Stride_;
        if (offset + stream0Stride_ > vertexBytes.size()) return D3DERR_INVALIDCALL;
        std::memcpy(record.vertices.data() + size_t(i) * stream0Stride_, vertexBytes.data() + offset,
                    stream0Stride_);
    }
    Describe(record, D3D8DrawRecord::Call::IndexedPrimitive, type, primitiveCount, count, stream0Stride_);
    Submit(std::move(record));
    return D3D_OK;
}

HRESULT HeadlessDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                                        UINT vertexStride) {
    Guard lock(core_->mutex);
    if (!DrawsRecorded()) return D3D_OK;
    if (!inScene_ || !vertexData || primitiveCount > setup_.caps.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
    UINT count = D3DPrimitiveVertexCount(type, primitiveCount);
    if (primitiveCount == 0) return D3D_OK;
    if (count == 0) return D3DERR_INVALIDCALL;
    D3D8DrawRecord record;
    if (FAILED(CurrentLayout(vertexStride, &record.layout))) return D3DERR_INVALIDCALL;
    const BYTE* data = static_cast<const BYTE*>(vertexData);
    try {
        // Copied whatever SetKeepsCopies says, since the caller's memory is only lent for this
        // call; its size cannot be checked, so count times vertexStride bytes are taken as given.
        record.vertices.assign(data, data + size_t(count) * vertexStride);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    Describe(record, D3D8DrawRecord::Call::PrimitiveUP, type, primitiveCount, count, vertexStride);
    Submit(std::move(record));
    // A draw from user memory leaves stream 0 unbound.
    SetStreamSource(0, nullptr, 0);
    return D3D_OK;
}

HRESULT HeadlessDevice::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex,
                                               UINT numVertexIndices, UINT primitiveCount,
                                               const void* indexData, D3DFORMAT indexFormat,
                                               const void* vertexData, UINT vertexStride) {
    Guard lock(core_->mutex);
    if (!DrawsRecorded()) return D3D_OK;
    if (!inScene_ || !indexData || !vertexData || primitiveCount > setup_.caps.MaxPrimitiveCount ||
        (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    UINT count = D3DPrimitiveVertexCount(type, primitiveCount);
    if (primitiveCount == 0) return D3D_OK;
    if (count == 0) return D3DERR_INVALIDCALL;
    D3D8DrawRecord record;
    if (FAILED(CurrentLayout(vertexStride, &record.layout))) return D3DERR_INVALIDCALL;
    const BYTE* indices = static_cast<const BYTE*>(indexData);
    const BYTE* vertices = static_cast<const BYTE*>(vertexData);
    UINT indexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Held in 64 bits so the sum cannot wrap; with minVertexIndex 4 and numVertexIndices 10,
    // indices 4 to 13 are accepted.
    uint64_t vertexLimit = uint64_t(minVertexIndex) + numVertexIndices;
    try {
        record.vertices.resize(size_t(count) * vertexStride);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    for (UINT i = 0; i < count; ++i) {
        // Indices are read from the start of indexData; this call has no start index.
        uint32_t vertex = ReadIndex(indices, indexSize, i);
        // Only the vertices the caller said it passes may be read.
        if (vertex < minVertexIndex || vertex >= vertexLimit) return D3DERR_INVALIDCALL;
        std::memcpy(record.vertices.data() + size_t(i) * vertexStride,
                    vertices + size_t(vertex) * vertexStride, vertexStride);
    }
    Describe(record, D3D8DrawRecord::Call::IndexedPrimitiveUP, type, primitiveCount, count, vertexStride);
    Submit(std::move(record));
    // A draw from user memory leaves stream 0 and the indices unbound.
    SetStreamSource(0, nullptr, 0);
    SetIndices(nullptr, 0);
    return D3D_OK;
}
