/*
 * Wraps one Win32 file handle for the front end's binary readers. Open turns modes 1, 2 and 3 into
 * read-existing, create-or-empty and append-or-create. Read and ReadU32 work only after a mode-1
 * open. Close resets the handle, so the same object can be opened again.
 */
#include "player/SimpleFile.h"

namespace {

// Every open adds the sequential-scan hint, which tells the system cache that reads go front to
// back.
constexpr DWORD kOpenFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN;

} // namespace

CSimpleFile::~CSimpleFile() {
    Close();
}

bool CSimpleFile::Open(const char* name, uint32_t mode) {
    if (IsOpen()) return false;
    DWORD access = 0, disposition = 0;
    switch (mode) {
    case 1:
        access = GENERIC_READ;
        disposition = OPEN_EXISTING;
        break;
    case 2:
        access = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
        break;
    case 3:
        access = GENERIC_WRITE;
        disposition = OPEN_ALWAYS;
        break;
    default:
        return false;
    }
    m_File = CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition, kOpenFlags, nullptr);
    if (!IsOpen()) return false;
    m_Mode = mode;
    m_Readable = mode == 1 ? 1 : 0;
    // Mode 3 appends: the pointer starts at the file's end, so writes follow what the file already
    // held.
    if (mode == 3) SetFilePointer(m_File, 0, nullptr, FILE_END);
    return true;
}

uint32_t CSimpleFile::Close() {
    if (!IsOpen()) return 0;
    CloseHandle(m_File);
    m_File = INVALID_HANDLE_VALUE;
    m_Readable = 0;
    return 1;
}

uint32_t CSimpleFile::Read(void* buffer, uint32_t count) {
    m_LastRead = 0;
    if (!IsOpen() || !m_Readable || !buffer) return 0;
    DWORD read = 0;
    if (!ReadFile(m_File, buffer, count, &read, nullptr)) read = 0;
    m_LastRead = read;
    return read;
}

uint32_t CSimpleFile::ReadU32() {
    uint8_t bytes[4] = {};
    // A short read leaves the missing high bytes zero. Bytes 78 56 34 12 give 0x12345678.
    if (Read(bytes, sizeof bytes) == 0) return 0;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint32_t CSimpleFile::Seek(int32_t distance, uint32_t origin) {
    if (!IsOpen()) return 0xFFFFFFFFu;
    return SetFilePointer(m_File, distance, nullptr, origin);
}
