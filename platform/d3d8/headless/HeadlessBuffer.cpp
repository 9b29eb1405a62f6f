/*
 * Lock checks the flags and range, then counts the lock (and, without NOOVERWRITE, a rewrite) and
 * hands out a pointer into the byte vector. Unlock lowers the lock count without ever going below
 * zero and advances the generation.
 */
#include "platform/d3d8/headless/HeadlessBuffer.h"

HRESULT HeadlessBufferStorage::Lock(UINT offset, UINT size, BYTE** data, DWORD flags) {
    if (!data) return D3DERR_INVALIDCALL;
    if ((flags & D3DLOCK_NOOVERWRITE) && !(usage_ & D3DUSAGE_DYNAMIC)) return D3DERR_INVALIDCALL;
    UINT length = Length();
    // A size of 0 locks from offset to the end. The check compares against length - offset so
    // offset + size cannot overflow: offset 16 with size 8 on length 20 fails, since 8 > 4.
    if (offset > length || (size != 0 && size > length - offset)) return D3DERR_INVALIDCALL;
    if (!(flags & D3DLOCK_NOOVERWRITE)) rewrites_.fetch_add(1, std::memory_order_acq_rel);
    locks_.fetch_add(1, std::memory_order_acq_rel);
    *data = bytes_.data() + offset;
    return D3D_OK;
}

HRESULT HeadlessBufferStorage::Unlock() {
    int current = locks_.load(std::memory_order_acquire);
    // The compare-exchange loop keeps concurrent unlocks from taking the count below zero; an
    // Unlock with no lock outstanding fails.
    while (current > 0) {
        if (locks_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
            generation_.fetch_add(1, std::memory_order_acq_rel);
            return D3D_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}
