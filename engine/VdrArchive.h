#pragma once
// The packed archive of one folder: "<folder>\<last component>.VDR", a 64-byte header ("VDR!", "v2.0",
// the entry count) followed by 64-byte directory entries and the LZSS-packed entry data.
#include "platform/WinTypes.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kVdrHeaderSize = 64;
constexpr uint32_t kVdrEntrySize = 64;
constexpr uint32_t kVdrNameSize = 48;
constexpr uint32_t kVdrMaxEntries = 512;

struct VdrEntry {
    char name[kVdrNameSize]; // NUL-terminated, or 48 bytes without a NUL
    uint32_t offset;         // of the packed data from the start of the archive
    uint32_t packedSize;
    uint32_t unpackedSize;
};

// Reads the header and directory from the start of an open archive. False for a short header, a wrong
// magic or version, more entries than capacity (at most kVdrMaxEntries) or a short directory.
bool ReadVdrDirectory(HANDLE archive, VdrEntry* entries, uint32_t capacity, uint32_t* count);

// Exact, case-sensitive comparison of an entry's name with a file name (within the entry's 48 bytes).
bool VdrEntryNameEquals(const VdrEntry& entry, const char* name);

// True when the entry's packed data lies within an archive of archiveSize bytes and its unpacked size is
// one LZSS can produce from its packed size.
bool VdrEntryInsideArchive(const VdrEntry& entry, uint64_t archiveSize);

// The archive path for a game path: "Scenarios\Name\V1\Name.lvl" gives "Scenarios\Name\V1\V1.VDR" and the
// file name "Name.lvl". False for a path without a folder.
bool SplitArchivePath(const char* path, char* archivePath, size_t archiveCapacity, const char** fileName);
