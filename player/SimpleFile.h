#pragma once
// CSimpleFile: the thin file object of the front end's binary readers (the TGA loader, the sound table's
// WAV reader) over the kernel's handle-based file calls.
#include "platform/FileSystem.h"

#include <cstdint>

class CSimpleFile {
public:
    CSimpleFile() = default;
    ~CSimpleFile();
    CSimpleFile(const CSimpleFile&) = delete;
    CSimpleFile& operator=(const CSimpleFile&) = delete;

    // Mode 1 reads an existing file, 2 creates or empties one, 3 opens or creates one positioned at its
    // end. False for any other mode, when the file cannot be opened, or when this object is already open.
    bool Open(const char* name, uint32_t mode);
    // 0 when not open, else closes the file and returns 1.
    uint32_t Close();
    bool IsOpen() const { return m_File != INVALID_HANDLE_VALUE; }
    // Bytes read; 0 when closed or not opened for reading.
    uint32_t Read(void* buffer, uint32_t count);
    // Four bytes, little-endian; 0 when closed, not readable or nothing was read.
    uint32_t ReadU32();
    // The new position (FILE_BEGIN, FILE_CURRENT, FILE_END); 0xFFFFFFFF when closed or the move fails.
    uint32_t Seek(int32_t distance, uint32_t origin);

private:
    uint32_t m_Readable = 0;
    uint32_t m_Mode = 0;
    uint32_t m_LastRead = 0; // bytes transferred by the last read
    HANDLE m_File = INVALID_HANDLE_VALUE;
};
