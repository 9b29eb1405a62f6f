#pragma once
// Files and directories with the kernel's calls and semantics. Names are game paths (Windows-1252,
// backslashes, relative to the working directory, matched case-insensitively through ResolveGamePath);
// paths with '/' work too. Every name handed to the disk becomes UTF-8, and every name a search returns
// comes back as Windows-1252. A name too long for the disk once converted fails with
// ERROR_FILENAME_EXCED_RANGE; nothing is cut. Failures set the thread's last error (platform/LastError.h).
#include "platform/Handle.h"
#include "platform/LastError.h"
#include "platform/Time.h"
#include "platform/WinTypes.h"

#include <functional>
#include <string>

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD FILE_SHARE_DELETE = 0x4;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x2;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
// A symbolic link (the search lists it with its target's other attributes).
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFFu;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000u;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000u;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000u;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000u;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFFu;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFFu;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Handles opened with FILE_FLAG_NO_BUFFERING accept only reads whose size is a multiple of this sector
// size (others fail with ERROR_INVALID_PARAMETER), as unbuffered reads do on the game's target system.
constexpr DWORD UNBUFFERED_SECTOR_SIZE = 2048;

// 100-nanosecond intervals since 1 January 1601 (UTC unless converted to local time).
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    char cFileName[MAX_PATH];
    char cAlternateFileName[14];
};
using WIN32_FIND_DATA = WIN32_FIND_DATAA;

// Opens or creates a file. Access GENERIC_READ and/or GENERIC_WRITE; the share mode and security are
// accepted and not enforced; the flags FILE_FLAG_NO_BUFFERING (sector-sized reads, see above) and
// FILE_FLAG_SEQUENTIAL_SCAN are honoured as hints. CREATE_ALWAYS and OPEN_ALWAYS on an existing file
// succeed with the last error ERROR_ALREADY_EXISTS. Directories cannot be opened (ERROR_ACCESS_DENIED).
HANDLE CreateFileA(const char* name, DWORD access, DWORD shareMode, void* security, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE templateFile);
// Synchronous read at the file pointer. At the end of the file it succeeds with 0 bytes read.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* overlapped);
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten, void* overlapped);
// Moves the file pointer; with distanceHigh the distance is 64-bit and the high half of the new position
// is written back. INVALID_SET_FILE_POINTER (ERROR_NEGATIVE_SEEK) for a position before the start.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod);
// Low 32 bits of the size; the high half goes to sizeHigh when given.
DWORD GetFileSize(HANDLE file, DWORD* sizeHigh);
BOOL FlushFileBuffers(HANDLE file);

// Removes a file, or a symbolic link itself (also one to a folder); a folder fails with ERROR_ACCESS_DENIED.
BOOL DeleteFileA(const char* name);
// Renames a file or directory. Without MOVEFILE_REPLACE_EXISTING an existing target fails with
// ERROR_ALREADY_EXISTS; with it an existing file is replaced in one step.
BOOL MoveFileExA(const char* existing, const char* target, DWORD flags);
// ERROR_ALREADY_EXISTS when the folder exists, ERROR_PATH_NOT_FOUND when its parent does not.
BOOL CreateDirectoryA(const char* name, void* security);
BOOL RemoveDirectoryA(const char* name);
DWORD GetFileAttributesA(const char* name);
// Makes a unique file "<path><prefix><hex>.tmp" (prefix up to 3 characters) and returns its number; the
// file is created empty when unique is 0. The result buffer must hold MAX_PATH characters. 0 on failure.
UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* tempFileName);

// Directory search. The pattern's last component may hold the wildcards '*' and '?' ("*.*" matches every
// name, dotted or not); names compare case-insensitively; "." and ".." are found as the system lists them.
// Every disk name is listed under its game name (platform/GameName.h: escaped where it has no exact
// Windows-1252 form), which opens it, unless that name would not fit cFileName.
// Entries come in case-insensitive name order. INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing
// matches (ERROR_PATH_NOT_FOUND when the folder is missing).
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local);
// Calendar fields of a file time (years 1601..30827).
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);

inline BOOL DeleteFile(const char* name) {
    return DeleteFileA(name);
}
inline DWORD GetFileAttributes(const char* name) {
    return GetFileAttributesA(name);
}

// Whole-file helpers. ReadAllBytes fails on a missing file or a read error.
bool ReadAllBytes(const std::string& name, std::string* bytes);
// Creates or replaces the file with exactly the given bytes, never leaving half a file: the bytes go to a
// temporary file beside it ("<name>.~<process id>.<number>.tmp", the name cut short when the disk could
// not hold it whole), every write, the flush to the disk and
// the close are checked, and only then is the temporary renamed over the file, and the folder is synced
// (SyncFolderOf) so that the rename outlasts a power cut. On failure (last error set) the temporary is
// gone and the old file is as it was, unless only the folder's sync failed after the rename. Temporaries of
// the same name that an earlier write left behind when its process was killed are removed first. A read-only
// file is not replaced (ERROR_ACCESS_DENIED); the replacement keeps the old file's permissions.
bool WriteAllBytes(const std::string& name, const void* data, size_t size);
inline bool WriteAllBytes(const std::string& name, const std::string& bytes) {
    return WriteAllBytes(name, bytes.data(), bytes.size());
}

// Makes the entries of the folder that holds the file (names made, renamed or deleted there) durable on
// the disk. True where the folder cannot be opened or its file system cannot sync a folder; false with the
// last error set when the sync fails.
bool SyncFolderOf(const std::string& name);

// Test hooks: observers see every CreateFileA (the name as given and the resulting handle) and every
// ReadFile (bytes asked and delivered). Set them before the calls they are to see; null removes them.
using FileOpenObserver = std::function<void(const char* name, HANDLE result)>;
using FileReadObserver = std::function<void(HANDLE file, DWORD requested, DWORD delivered)>;
void SetFileOpenObserver(FileOpenObserver observer);
void SetFileReadObserver(FileReadObserver observer);

// Test hook for write failures, as a full disk gives them (ERROR_DISK_FULL). The fault fires once, at the
// nth call of its kind from now on (1: the next one), and is then cleared: a WriteFile (nothing written),
// a FlushFileBuffers, the close of a file opened for writing (CloseHandle), or a MoveFileExA.
// kKillBeforeRename stops the nth WriteAllBytes between its close and its rename as a killed process
// would: it fails and leaves its temporary file. kKill stops the process at its nth change to the disk (a
// file opened for writing, a WriteFile, FlushFileBuffers, MoveFileExA, DeleteFileA,
// CreateDirectoryA, RemoveDirectoryA or SyncFolderOf): that change and every later one fails with nothing
// done, as nothing more reaches the disk after a kill, until kNone clears the fault. kNone clears the fault.
enum class FileWriteFault { kNone, kWrite, kFlush, kClose, kRename, kKillBeforeRename, kKill };
void SetFileWriteFault(FileWriteFault fault, int nth = 1);
