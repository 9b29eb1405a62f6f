/*
 * Reads a folder archive's header and directory into caller-supplied entries, lets callers find an
 * entry by exact name and check that its packed data fits in the archive, and builds the archive
 * path from a game path. ReadVdrDirectory reads sequentially from the handle's current position,
 * so the handle must stand at the archive's start.
 */
#include "engine/VdrArchive.h"

#include "engine/LittleEndian.h"
#include "engine/Lzss.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <cstring>

bool ReadVdrDirectory(HANDLE archive, VdrEntry* entries, uint32_t capacity, uint32_t* count) {
    // Zeroed first so every failure reports no entries, though some entries may already be filled.
    if (count) *count = 0;
    uint8_t header[kVdrHeaderSize];
    DWORD got = 0;
    if (!ReadFile(archive, header, kVdrHeaderSize, &got, nullptr) || got < kVdrHeaderSize) return false;
    if (std::memcmp(header, "VDR!", 4) != 0 || std::memcmp(header + 4, "v2.0", 4) != 0) return false;
    uint32_t n = ReadU32(header + 8);
    if (capacity > kVdrMaxEntries) capacity = kVdrMaxEntries;
    // Checked before any entry is written, so the array is never overrun; n = 0 succeeds with
    // count 0.
    if (n > capacity) return false;
    for (uint32_t i = 0; i < n; ++i) {
        uint8_t raw[kVdrEntrySize];
        if (!ReadFile(archive, raw, kVdrEntrySize, &got, nullptr) || got < kVdrEntrySize) return false;
        std::memcpy(entries[i].name, raw, kVdrNameSize);
        // Name in bytes 0 to 47, then offset, packed and unpacked size at 48, 52 and 56; bytes 60
        // to 63 are not read.
        entries[i].offset = ReadU32(raw + 48);
        entries[i].packedSize = ReadU32(raw + 52);
        entries[i].unpackedSize = ReadU32(raw + 56);
    }
    if (count) *count = n;
    return true;
}

bool VdrEntryNameEquals(const VdrEntry& entry, const char* name) {
    size_t len = std::strlen(name);
    if (len > kVdrNameSize) return false;
    if (std::memcmp(entry.name, name, len) != 0) return false;
    // "A.LVL" (len 5) matches only when name[5] is NUL, so it does not match "A.LVL2"; a
    // 48-character name matches with no NUL.
    return len == kVdrNameSize || entry.name[len] == '\0';
}

bool VdrEntryInsideArchive(const VdrEntry& entry, uint64_t archiveSize) {
    // Summed in 64 bits, so a large offset plus packed size cannot wrap past 2^32 and pass.
    if (static_cast<uint64_t>(entry.offset) + entry.packedSize > archiveSize) return false;
    return entry.unpackedSize <= LzssMaxUnpackedSize(entry.packedSize);
}

bool SplitArchivePath(const char* path, char* archivePath, size_t archiveCapacity, const char** fileName) {
    const char* lastSlash = std::strrchr(path, '\\');
    if (!lastSlash) return false;
    size_t folderLen = static_cast<size_t>(lastSlash - path);
    const char* folderStart = path;
    // folderStart ends after the backslash before the last folder, or stays at path for one
    // folder: "V1\x.lvl" gives "V1\V1.VDR".
    for (const char* p = path; p < lastSlash; ++p)
        if (*p == '\\') folderStart = p + 1;
    size_t lastLen = static_cast<size_t>(lastSlash - folderStart);
    int n = std::snprintf(archivePath, archiveCapacity, "%.*s\\%.*s.VDR", static_cast<int>(folderLen), path,
                          static_cast<int>(lastLen), folderStart);
    if (n < 0 || static_cast<size_t>(n) >= archiveCapacity) return false;
    *fileName = lastSlash + 1;
    return true;
}
