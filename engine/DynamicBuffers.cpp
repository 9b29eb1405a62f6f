/*
 * Creates, releases and locks the two dynamic vertex buffers, using each append state to track
 * where the current batch starts and how many vertices it holds. Each lock first moves the batch
 * start past the vertices appended since the previous lock, so batches follow one another in the
 * buffer. ResetVertexAppendStates, which CreateDynamicBuffers also runs, puts both batches back at
 * vertex 0.
 */
#include "engine/DynamicBuffers.h"

#include "engine/Direct3DDevice.h"
#include "engine/PtxTexture.h"

#include <algorithm>

IDirect3DVertexBuffer8* g_OverlayVB = nullptr;
IDirect3DVertexBuffer8* g_WorldVB = nullptr;
VertexAppendState g_OverlayAppend;
VertexAppendState g_WorldAppend;

namespace {

// The buffer is never discarded and never wraps within a frame: each batch follows the previous one, and
// a lock without room left fails instead of handing out a pointer past the end.
bool LockBatch(IDirect3DVertexBuffer8* buffer, VertexAppendState& state, uint32_t vertexSize,
               uint32_t capacity) {
    // Both clamps keep the new start within capacity even when Appended is over-reported. For
    // example, an overlay start of 16000 with 500 appended gives min(16384, 16500) = 16384, and
    // the lock below then fails as full.
    state.BatchStart = std::min(capacity, state.BatchStart + std::min(state.Appended, capacity));
    state.Appended = 0;
    state.Write = nullptr;
    if (!buffer || state.BatchStart >= capacity) return false;
    BYTE* data = nullptr;
    // Only the first batch (start 0) locks without flags. Later batches pass D3DLOCK_NOOVERWRITE,
    // promising not to touch vertices that earlier draws may still read. The whole buffer is
    // locked (offset and size 0), so the write pointer is offset by hand below.
    if (FAILED(buffer->Lock(0, 0, &data, state.BatchStart > 0 ? D3DLOCK_NOOVERWRITE : 0)) || !data)
        return false;
    state.Write = data + static_cast<size_t>(state.BatchStart) * vertexSize;
    return true;
}

uint32_t VerticesLeft(IDirect3DVertexBuffer8* buffer, const VertexAppendState& state, uint32_t capacity) {
    if (!buffer) return 0;
    // The sum is taken in 64 bits so that a huge Appended cannot wrap around and report room that
    // is not there.
    const uint64_t used = static_cast<uint64_t>(state.BatchStart) + state.Appended;
    return used >= capacity ? 0 : static_cast<uint32_t>(capacity - used);
}

} // namespace

void ResetVertexAppendStates() {
    g_OverlayAppend = VertexAppendState{};
    g_WorldAppend = VertexAppendState{};
}

// Nulling both pointers first means that without a device they stay null, which the lock and count
// functions treat as no buffer.
void CreateDynamicBuffers() {
    g_OverlayVB = nullptr;
    g_WorldVB = nullptr;
    if (g_Device) {
        g_Device->CreateVertexBuffer(kOverlayBufferBytes, D3DUSAGE_DYNAMIC, kOverlayFVF, D3DPOOL_DEFAULT,
                                     &g_OverlayVB);
        g_Device->CreateVertexBuffer(kWorldBufferBytes, D3DUSAGE_DYNAMIC, kWorldFVF, D3DPOOL_DEFAULT,
                                     &g_WorldVB);
    }
    ResetVertexAppendStates();
}

void ReleaseDynamicBuffers() {
    SafeRelease(g_OverlayVB);
    g_OverlayVB = nullptr;
    SafeRelease(g_WorldVB);
    g_WorldVB = nullptr;
}

bool LockOverlayVertices() {
    return LockBatch(g_OverlayVB, g_OverlayAppend, kOverlayVertexSize, kOverlayVertexCapacity);
}
bool LockWorldVertices() {
    return LockBatch(g_WorldVB, g_WorldAppend, kWorldVertexSize, kWorldVertexCapacity);
}
uint32_t OverlayVerticesLeft() {
    return VerticesLeft(g_OverlayVB, g_OverlayAppend, kOverlayVertexCapacity);
}
uint32_t WorldVerticesLeft() {
    return VerticesLeft(g_WorldVB, g_WorldAppend, kWorldVertexCapacity);
}
