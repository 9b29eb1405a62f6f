#pragma once
// The engine's one current file. A file is looked up first in the packed archive of its own folder
// ("<folder>\<last component>.VDR", kept open while files come from the same folder) and otherwise read
// from disk, unbuffered, in sector-sized blocks through one shared 128 KB buffer.
//
// One file at a time: OpenGameFile takes the file layer's lock and StreamClose releases it (a failed
// open releases it at once), so loading threads take turns. Always pair OpenGameFile with StreamClose on
// the same thread.
#include "platform/WinTypes.h"

#include <cstdint>

struct GameFile {
    HANDLE handle;       // the loose file; INVALID_HANDLE_VALUE for an archive entry or when nothing is open
    uint32_t size;       // file size (unpacked size of an archive entry)
    uint32_t remaining;  // bytes not yet delivered
    uint32_t position;   // bytes delivered so far
    uint8_t* buffer;     // the entry's unpacked bytes, or the shared read buffer of a loose file
    uint32_t bufferPos;  // next unread byte in the read buffer
    uint32_t bufferFill; // bytes held in the read buffer
    uint32_t fileLeft;   // bytes of the loose file not yet read from disk
    uint8_t readError;   // a disk read failed or returned nothing: every later read returns 0
    uint8_t inMemory;    // the file is an unpacked archive entry held in buffer
};

constexpr uint32_t kGameFileReadBufferSize = 0x20000;
constexpr uint32_t kGameFileSectorSize = 2048;
// Longest game path, terminating NUL included; longer paths are refused.
constexpr uint32_t kGameFileMaxPath = 256;

// Opens a file (a game path relative to the working directory, with backslashes). Null for an empty or
// over-long path, a missing file, an archive entry that cannot be unpacked, or when memory runs out.
GameFile* OpenGameFile(const char* path);
// Copies up to n bytes to destination; the number delivered, 0 at the end and after a read error.
uint32_t StreamRead(void* destination, uint32_t n, GameFile* file);
// Skips n bytes (reading them in blocks of at most 1024 bytes); stops early at the end.
void StreamSkip(uint32_t n, GameFile* file);
// Closes the file and releases the file layer for the next open. The archive stays open.
void StreamClose(GameFile* file);
