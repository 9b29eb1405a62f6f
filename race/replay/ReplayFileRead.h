#pragma once
// Positioned reads of replay streams through the platform file layer.
#include "platform/FileSystem.h"

#include <algorithm>
#include <cstdint>

// Reads up to size bytes at offset; returns the bytes read.
inline uint64_t ReadAt(HANDLE file, uint64_t offset, uint8_t* out, uint64_t size) {
    LONG high = LONG(offset >> 32);
    if (SetFilePointer(file, LONG(uint32_t(offset)), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        high < 0)
        return 0;
    uint64_t done = 0;
    while (done < size) {
        const DWORD chunk = DWORD(std::min<uint64_t>(size - done, 0x40000000u));
        DWORD got = 0;
        if (!ReadFile(file, out + done, chunk, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}
