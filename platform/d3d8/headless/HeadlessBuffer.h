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
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }

private:
    std::vector<BYTE> bytes_;
    DWORD usage_;
    std::atomic<int> locks_{0};
    std::atomic<uint64_t> generation_{0};
};

class HeadlessVertexBuffer final : public ComObject<IDirect3DVertexBuffer8>, public HeadlessResource {
public:
    HeadlessVertexBuffer(std::shared_ptr<HeadlessDeviceCore> core, UINT length, DWORD usage, DWORD fvf,
                         D3DPOOL pool)
        : HeadlessResource(std::move(core), D3DRTYPE_VERTEXBUFFER, pool, usage), storage_(length, usage),
          fvf_(fvf) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        return storage_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }
    const HeadlessBufferStorage& Storage() const { return storage_; }
    DWORD FVF() const { return fvf_; }

private:
    HeadlessBufferStorage storage_;
    DWORD fvf_;
};

class HeadlessIndexBuffer final : public ComObject<IDirect3DIndexBuffer8>, public HeadlessResource {
public:
    HeadlessIndexBuffer(std::shared_ptr<HeadlessDeviceCore> core, UINT length, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool)
        : HeadlessResource(std::move(core), D3DRTYPE_INDEXBUFFER, pool, usage), storage_(length, usage),
          format_(format) {}
    HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override {
        return storage_.Lock(offset, size, data, flags);
    }
    HRESULT Unlock() override { return storage_.Unlock(); }
    const HeadlessBufferStorage& Storage() const { return storage_; }
    D3DFORMAT Format() const { return format_; }
    UINT IndexSize() const { return format_ == D3DFMT_INDEX32 ? 4 : 2; }

private:
    HeadlessBufferStorage storage_;
    D3DFORMAT format_;
};
