/*
 * Serves one static GameFile record, filled either from an archive entry unpacked whole into
 * memory or from a loose file read through a shared buffer. OpenGameFile takes the mutex (or, on
 * the thread already holding it, closes that thread's previous file instead). It then tries the
 * entry of the archive named by SplitArchivePath and falls back to the loose file. StreamRead
 * copies from memory or refills the buffer from disk, and StreamClose frees the file and the
 * mutex. The archive handle and its directory persist across opens and are reread only when the
 * archive path or working directory changes.
 */
#include "engine/GameFile.h"

#include "engine/EngineDebugPrint.h"
#include "engine/Lzss.h"
#include "engine/VdrArchive.h"
#include "platform/FileSystem.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

// Same values as ResetRecord leaves.
GameFile g_file = {INVALID_HANDLE_VALUE, 0, 0, 0, nullptr, 0, 0, 0, 0, 0};
std::unique_ptr<uint8_t[]> g_entryData; // the unpacked archive entry behind g_file.buffer

// Archive state, kept across opens.
std::string g_archivePath;   // the last archive tried
std::string g_archiveFolder; // the working directory it was tried from
HANDLE g_archive = INVALID_HANDLE_VALUE;
uint64_t g_archiveSize = 0;
VdrEntry g_directory[kVdrMaxEntries];
uint32_t g_entryCount = 0;

// The shared read buffer of loose files, allocated at the first loose open and kept for the run.
std::unique_ptr<uint8_t[]> g_readBuffer;

// One file at a time: held from OpenGameFile to StreamClose.
std::mutex g_lock;
// Atomic so that a thread can compare it with its own id without holding the lock. The id equals a
// thread's own only after that thread stored it, so relaxed ordering suffices.
std::atomic<std::thread::id> g_owner{};
bool g_isOpen = false;

// Does not close the handle or free the entry data, so it must run only after CloseCurrent or when
// nothing was opened.
void ResetRecord() {
    g_file.size = g_file.remaining = g_file.position = 0;
    g_file.bufferPos = g_file.bufferFill = g_file.fileLeft = 0;
    g_file.readError = g_file.inMemory = 0;
    g_file.handle = INVALID_HANDLE_VALUE;
    g_file.buffer = nullptr;
}

// Closes the current file's resources; the lock stays with the caller.
void CloseCurrent() {
    if (g_file.handle != INVALID_HANDLE_VALUE) CloseHandle(g_file.handle);
    g_file.handle = INVALID_HANDLE_VALUE;
    g_entryData.reset();
    g_file.inMemory = 0;
    g_file.buffer = nullptr;
    g_isOpen = false;
}

// The owner is cleared before unlocking, so the next lock holder never sees this thread's id.
void Release() {
    g_owner.store(std::thread::id(), std::memory_order_relaxed);
    g_lock.unlock();
}

void CloseArchive() {
    if (g_archive != INVALID_HANDLE_VALUE) CloseHandle(g_archive);
    g_archive = INVALID_HANDLE_VALUE;
    g_entryCount = 0;
    g_archiveSize = 0;
}

void SwitchArchive(const char* archivePath) {
    // The path is relative: after a change of working directory it names another archive.
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    // Same archive from the same folder: the open handle and directory are kept. This also holds
    // after a failed open, so a missing or unreadable archive is not retried until the path or
    // folder changes.
    if (g_archivePath == archivePath && g_archiveFolder == folder) return;
    CloseArchive();
    g_archivePath = archivePath;
    g_archiveFolder = std::move(folder);
    g_archive =
        CreateFileA(archivePath, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (g_archive == INVALID_HANDLE_VALUE) return;
    DWORD high = 0;
    DWORD low = GetFileSize(g_archive, &high);
    g_archiveSize = (static_cast<uint64_t>(high) << 32) | low;
    // INVALID_FILE_SIZE without an error is a real low word; only a failed query leaves the size
    // 0.
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) g_archiveSize = 0;
    // An unreadable directory closes the archive, so FindEntry finds nothing and the loose file is
    // tried instead.
    if (!ReadVdrDirectory(g_archive, g_directory, kVdrMaxEntries, &g_entryCount)) CloseArchive();
}

const VdrEntry* FindEntry(const char* name) {
    if (g_archive == INVALID_HANDLE_VALUE) return nullptr;
    for (uint32_t i = 0; i < g_entryCount; ++i)
        if (VdrEntryNameEquals(g_directory[i], name)) return &g_directory[i];
    return nullptr;
}

bool OpenEntry(const VdrEntry& entry) {
    if (!VdrEntryInsideArchive(entry, g_archiveSize)) return false;
    // Allocating at least one byte lets a zero-sized entry still get a buffer, so a null pointer
    // means only that memory ran out.
    std::unique_ptr<uint8_t[]> unpacked(new (std::nothrow)
                                            uint8_t[entry.unpackedSize ? entry.unpackedSize : 1]);
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[entry.packedSize ? entry.packedSize : 1]);
    if (!unpacked || !packed) return false;
    LONG high = 0;
    // INVALID_SET_FILE_POINTER is also a valid low position word, so GetLastError decides whether
    // the seek failed.
    if (SetFilePointer(g_archive, static_cast<LONG>(entry.offset), &high, FILE_BEGIN) ==
            INVALID_SET_FILE_POINTER &&
        GetLastError() != ERROR_SUCCESS)
        return false;
    DWORD got = 0;
    // A short read fails the open rather than unpacking a partial entry.
    if (!ReadFile(g_archive, packed.get(), entry.packedSize, &got, nullptr) || got < entry.packedSize)
        return false;
    if (!UnpackLzss(packed.get(), unpacked.get(), entry.packedSize, entry.unpackedSize)) return false;
    // The previous entry data is replaced only once unpacking has succeeded.
    g_entryData = std::move(unpacked);
    g_file.buffer = g_entryData.get();
    g_file.size = g_file.remaining = g_file.fileLeft = entry.unpackedSize;
    g_file.inMemory = 1;
    return true;
}

bool OpenLoose(const char* path) {
    if (!g_readBuffer) {
        g_readBuffer.reset(new (std::nothrow) uint8_t[kGameFileReadBufferSize]);
        if (!g_readBuffer) return false;
    }
    // The file is read without the system cache, which is why Refill asks for whole sectors.
    HANDLE h = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    // Files of 4 GB or more (high word set) are refused.
    if (high != 0 || (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)) {
        CloseHandle(h);
        return false;
    }
    g_file.handle = h;
    g_file.buffer = g_readBuffer.get();
    g_file.size = g_file.remaining = g_file.fileLeft = size;
    return true;
}

// Refills the shared buffer with the next sector-rounded block; false (and the error flag) when the
// read fails or brings nothing.
bool Refill(GameFile* file) {
    // Rounds the unread rest up to whole sectors, capped by the buffer. For example, fileLeft 5000
    // asks for 6144 bytes (three sectors), and fileLeft 300000 asks for 131072. The last read
    // returns only what the file still holds.
    uint64_t want = (static_cast<uint64_t>(file->fileLeft) + kGameFileSectorSize - 1) / kGameFileSectorSize *
                    kGameFileSectorSize;
    if (want > kGameFileReadBufferSize) want = kGameFileReadBufferSize;
    DWORD got = 0;
    if (!ReadFile(file->handle, file->buffer, static_cast<DWORD>(want), &got, nullptr) || got == 0) {
        file->readError = 1;
        EngineDebugPrint("ReadError ?\n");
        return false;
    }
    // The clamp keeps fileLeft at 0 if a read brings more than was left.
    file->fileLeft = got >= file->fileLeft ? 0 : file->fileLeft - got;
    file->bufferFill = got;
    file->bufferPos = 0;
    return true;
}

} // namespace

GameFile* OpenGameFile(const char* path) {
    if (g_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        // This thread still holds the previous file: close it and keep the lock.
        CloseCurrent();
    } else {
        g_lock.lock();
        g_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    ResetRecord();
    // A null path counts as empty and is refused with the lock released.
    size_t len = path ? std::strlen(path) : 0;
    if (len == 0 || len >= kGameFileMaxPath) {
        Release();
        return nullptr;
    }
    char archivePath[kGameFileMaxPath];
    const char* fileName = nullptr;
    bool opened = false;
    if (SplitArchivePath(path, archivePath, sizeof archivePath, &fileName)) {
        SwitchArchive(archivePath);
        if (const VdrEntry* entry = FindEntry(fileName)) {
            // The entry decides: when it cannot be unpacked, the loose file is not tried.
            opened = OpenEntry(*entry);
            if (!opened) {
                ResetRecord();
                Release();
                return nullptr;
            }
        }
    }
    // Reached with opened false when the path has no archive part, the archive is not open, or it
    // has no such entry.
    if (!opened && !OpenLoose(path)) {
        ResetRecord();
        Release();
        return nullptr;
    }
    g_isOpen = true;
    return &g_file;
}

uint32_t StreamRead(void* destination, uint32_t n, GameFile* file) {
    if (!file || !destination) return 0;
    if (file->inMemory) {
        // Memory reads never fail; they are bounded only by remaining.
        uint32_t count = n < file->remaining ? n : file->remaining;
        if (count == 0) return 0;
        std::memcpy(destination, file->buffer + file->position, count);
        file->position += count;
        file->remaining -= count;
        return count;
    }
    if (file->handle == INVALID_HANDLE_VALUE || file->readError) return 0;
    // Clamping to remaining keeps the sector padding read past the file's end from being
    // delivered.
    if (n > file->remaining) n = file->remaining;
    auto* out = static_cast<uint8_t*>(destination);
    uint32_t delivered = 0;
    while (delivered < n) {
        // The buffer is refilled only once it is used up; a failed refill ends the copy.
        if (file->bufferFill <= file->bufferPos && !Refill(file)) break;
        uint32_t held = file->bufferFill - file->bufferPos;
        uint32_t take = n - delivered < held ? n - delivered : held;
        std::memcpy(out + delivered, file->buffer + file->bufferPos, take);
        file->bufferPos += take;
        delivered += take;
    }
    file->position += delivered;
    file->remaining -= delivered;
    // A read error during this call makes it return 0, although the bytes copied before the error
    // still count in position and remaining.
    return file->readError ? 0 : delivered;
}

void StreamSkip(uint32_t n, GameFile* file) {
    if (!file || n == 0) return;
    uint8_t scratch[1024];
    while (n > 0) {
        uint32_t block = n < sizeof scratch ? n : static_cast<uint32_t>(sizeof scratch);
        uint32_t got = StreamRead(scratch, block, file);
        // 0 means the end of the file or a read error; either ends the skip.
        if (got == 0) return;
        n -= got;
    }
}

void StreamClose(GameFile* file) {
    if (!file) return;
    // Refuses a record other than the static one, a thread that does not hold the lock, or a file
    // already closed, so the mutex is unlocked only by its holder.
    if (file != &g_file || g_owner.load(std::memory_order_relaxed) != std::this_thread::get_id() ||
        !g_isOpen) {
        EngineDebugPrint("StreamClose: no open file of this thread\n");
        return;
    }
    CloseCurrent();
    Release();
}
