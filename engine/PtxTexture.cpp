/*
 * Loads PTX files into managed Direct3D 8 textures. A header of four little-endian words gives the
 * flags (bit 0 compressed, the bit depth from bit 8 up), the width, the height, and a word whose
 * low byte is the level count and whose upper 24 bits are returned as the average colour. Each
 * level follows as an 8-byte chunk header, whose first word is the data length, and then that
 * data. LoadTexture builds the path for ReadPtxTexture.
 */
#include "engine/PtxTexture.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/GameFile.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

uint32_t Le32(const uint8_t* p) {
    // Assembled byte by byte, so the result does not depend on the host's byte order and needs no
    // alignment.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Bytes of a locked level: its rows (block rows for DXT) at the locked pitch.
uint64_t LevelBytes(IDirect3DTexture8* texture, UINT level, const D3DLOCKED_RECT& locked) {
    D3DSURFACE_DESC desc;
    if (FAILED(texture->GetLevelDesc(level, &desc))) return 0;
    const bool blocks = desc.Format == D3DFMT_DXT1 || desc.Format == D3DFMT_DXT5;
    // DXT stores 4 x 4 blocks, so rows are counted in block rows rounded up: height 64 gives 16
    // and height 2 gives 1. A failed GetLevelDesc or a negative pitch gives 0 bytes.
    const uint64_t rows = blocks ? std::max<UINT>(1, (desc.Height + 3) / 4) : desc.Height;
    return rows * static_cast<uint64_t>(std::max<INT>(locked.Pitch, 0));
}

} // namespace

D3DFORMAT PtxFormat(uint32_t bits, bool compressed) {
    if (compressed) {
        // 16 and 24 bits both map to DXT1; any depth other than 16, 24 or 32 gives D3DFMT_UNKNOWN.
        if (bits == 16 || bits == 24) return D3DFMT_DXT1;
        if (bits == 32) return D3DFMT_DXT5;
        return D3DFMT_UNKNOWN;
    }
    switch (bits) {
    case 16:
        return D3DFMT_X1R5G5B5;
    case 24:
        return D3DFMT_X8R8G8B8;
    case 32:
        return D3DFMT_A8R8G8B8;
    default:
        return D3DFMT_UNKNOWN;
    }
}

IDirect3DTexture8* ReadPtxTexture(const char* path, uint32_t* averageColour) {
    GameFile* file = OpenGameFile(path);
    if (!file) return nullptr;
    uint8_t header[16] = {};
    if (StreamRead(header, sizeof header, file) < sizeof header) {
        StreamClose(file);
        return nullptr;
    }
    const uint32_t flags = Le32(header), width = Le32(header + 4), height = Le32(header + 8);
    const uint32_t levelWord = Le32(header + 12);
    const UINT levels = levelWord & 0xFF;
    const D3DFORMAT format = PtxFormat(flags >> 8, (flags & 1) != 0);
    if (averageColour) *averageColour = levelWord >> 8;

    IDirect3DTexture8* texture = nullptr;
    if (!g_Device ||
        FAILED(g_Device->CreateTexture(width, height, levels, 0, format, D3DPOOL_MANAGED, &texture))) {
        StreamClose(file);
        return nullptr;
    }
    auto fail = [&]() -> IDirect3DTexture8* {
        StreamClose(file);
        texture->Release();
        return nullptr;
    };
    for (UINT i = 0; i < levels; ++i) {
        uint8_t chunk[8] = {};
        // Only a read of zero bytes fails, and only the chunk's first word is used.
        if (StreamRead(chunk, sizeof chunk, file) == 0) return fail();
        const uint32_t count = Le32(chunk);
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(i, &locked, nullptr, 0))) return fail();
        // The chunk is copied as far as the level holds it: a longer chunk's rest is skipped, the part of
        // the level a shorter chunk leaves is zeroed.
        const uint64_t room = LevelBytes(texture, i, locked);
        const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(count, room));
        const uint32_t got = take ? StreamRead(locked.pBits, take, file) : 0;
        // e.g. a 5000-byte chunk into a 4096-byte level copies 4096 and skips 904; a 1000-byte
        // chunk copies 1000 and zeroes the other 3096.
        if (got < room)
            std::memset(static_cast<uint8_t*>(locked.pBits) + got, 0, static_cast<size_t>(room - got));
        texture->UnlockRect(i);
        // The level is unlocked before failing, so the texture is released while unlocked.
        if (got == 0) return fail();
        // Skipping the rest leaves the stream at the next level's chunk header.
        if (count > take) StreamSkip(count - take, file);
    }
    StreamClose(file);
    return texture;
}

IDirect3DTexture8* LoadTexture(const char* name, const char* folder, int32_t ignored,
                               uint32_t* averageColour) {
    (void)ignored;
    if (!name) return nullptr;
    // Without a folder the name is used as given; ChangeExtension then applies "PTX" to the path.
    std::string path = folder ? std::string(folder) + "\\" + name : std::string(name);
    ChangeExtension(path, "PTX");
    return ReadPtxTexture(path.c_str(), averageColour);
}

uint32_t NextPowerOfTwo(uint32_t n) {
    // 0, 1 and 2 all give 2. Above 2^31 no 32-bit power fits, so 0 is returned, which also keeps
    // the shift loop from running forever. E.g. 3 gives 4, 64 gives 64 and 65 gives 128.
    if (n < 3) return 2;
    if (n > 0x80000000u) return 0;
    uint32_t p = 2;
    while (p < n)
        p <<= 1;
    return p;
}
