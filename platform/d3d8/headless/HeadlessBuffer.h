#pragma once
// Vertex and index buffers of the headless backend: bytes in memory, locked in place. A NOOVERWRITE lock
// (dynamic buffers only) hands out the same memory with its earlier contents intact.
#include "platform/d3d8/headless/HeadlessResource.h"
#include <vector>

class HeadlessBufferStorage {
public:
    HeadlessBufferStorage(UINT length, DWORD usage) : bytes_(length, 0), usage_(usage) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags);
    HRESULT Unlock();
    const std::vector<BYTE>& Bytes() const { return bytes_; }
    UINT Length() const { return UINT(bytes_.size()); }
    bool Locked() const { return locks_.load(std::memory_order_acquire) > 0; }
    // Moves on at every unlock: the bytes may have changed.
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    // Moves on at every lock without D3DLOCK_NOOVERWRITE: any byte may change. Between two such locks, the
    // bytes a draw read stay as they were (what NOOVERWRITE promises), so a renderer need upload a dynamic
    // buffer's bytes only once between them, as draws come to read them.
    uint64_t Rewrites() const { return rewrites_.load(std::memory_order_acquire); }
    DWORD Usage() const { return usage_; }

private:
    std::vector<BYTE> bytes_;
    DWORD usage_;
    std::atomic<int> locks_{0};
    std::atomic<uint64_t> generation_{0};
    std::atomic<uint64_t> rewrites_{0};
};

// A vertex or an index buffer: the same storage behind either interface; Descriptor is what the buffer
// was created with beside its length (the FVF of vertices, the format of indices).
template <class Interface, D3DRESOURCETYPE Type, class Descriptor>
class HeadlessBuffer final : public ComObject<Interface>, public HeadlessResource {
public:
    HeadlessBuffer(std::shared_ptr<HeadlessDeviceCore> core, UINT length, DWORD usage, Descriptor descriptor,
                   D3DPOOL pool)
        : HeadlessResource(std::move(core), Type, pool, usage), storage_(length, usage),
          descriptor_(descriptor) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        return storage_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }
    const HeadlessBufferStorage& Storage() const { return storage_; }
    Descriptor Description() const { return descriptor_; }
    UINT IndexSize() const requires(Type == D3DRTYPE_INDEXBUFFER) {
        return descriptor_ == D3DFMT_INDEX32 ? 4 : 2;
    }

private:
    HeadlessBufferStorage storage_;
    Descriptor descriptor_;
};

using HeadlessVertexBuffer = HeadlessBuffer<IDirect3DVertexBuffer8, D3DRTYPE_VERTEXBUFFER, DWORD>;
using HeadlessIndexBuffer = HeadlessBuffer<IDirect3DIndexBuffer8, D3DRTYPE_INDEXBUFFER, D3DFORMAT>;
