/*
 * Implements the kernel's file calls over POSIX. Game paths go through ResolveGamePath to host
 * paths, open files and searches become KernelObjects registered as handles, and errno is mapped
 * to the kernel's error codes. A search reads the whole folder in FindFirstFileA and then hands
 * out the sorted entries one at a time. WriteAllBytes replaces a file in these steps: it sweeps
 * temporaries left by writers that are gone, writes and syncs a new temporary beside the target,
 * renames it over the target and syncs the folder. Test hooks observe opens and reads. They can
 * also arm a one-shot fault, or a lasting kill that refuses writes, creations, renames and
 * deletions with ERROR_DISK_FULL.
 */
#include "platform/FileSystem.h"

#include "platform/CodePage1252.h"
#include "platform/GameName.h"
#include "platform/PathResolve.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <set>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// An open file. Close, or failing that the destructor, closes the owned descriptor. access and
// flags keep the CreateFileA arguments that ReadFile, WriteFile and Close check.
struct FileObject : KernelObject {
    // Set to -1 once closed, so Close and the destructor never close the same descriptor twice.
    int fd = -1;
    DWORD access = 0;
    DWORD flags = 0;
    DWORD Close() override;
    ~FileObject() override {
        if (fd >= 0) ::close(fd);
    }
};

// A search whose matches are all gathered by FindFirstFileA. next is the index FindNextFileA
// returns; it starts at 1 because the first entry goes out with FindFirstFileA.
struct FindObject : KernelObject {
    std::vector<WIN32_FIND_DATAA> entries;
    size_t next = 0;
};

// The armed write fault (test hook): its kind, read without the lock on every call, and its countdown.
std::atomic<int> g_faultKind{int(FileWriteFault::kNone)};
// Calls of the armed kind still to pass before it fires: a countdown of 1 fires at the next call.
// Guarded by g_faultMutex.
int g_faultCountdown = 0;
std::mutex g_faultMutex;

// Whether the armed fault of this kind fires now; it is cleared when it does.
bool FaultFires(FileWriteFault kind) {
    // A cheap check without the lock comes first. The kind is read again under the lock, because
    // another thread may have fired or rearmed it in between.
    if (g_faultKind.load(std::memory_order_relaxed) != int(kind)) return false;
    std::lock_guard<std::mutex> lock(g_faultMutex);
    // Example: armed with nth 3, the first two calls of this kind lower the countdown to 2 and 1
    // and pass; the third lowers it to 0 and fires.
    if (g_faultKind.load(std::memory_order_relaxed) != int(kind) || --g_faultCountdown > 0) return false;
    // One-shot: with the kind cleared, later calls pass until SetFileWriteFault arms again.
    g_faultKind.store(int(FileWriteFault::kNone), std::memory_order_relaxed);
    return true;
}

// Whether the armed kill has come: from its nth change to the disk on, the process counts as killed and
// every change is refused. It stays until the fault is cleared.
bool Killed() {
    // The countdown is shared by every change to the disk, whatever its kind. Example: armed with
    // nth 2, the first change lowers 2 to 1 and passes; the second and every later one count as
    // killed.
    if (g_faultKind.load(std::memory_order_relaxed) != int(FileWriteFault::kKill)) return false;
    std::lock_guard<std::mutex> lock(g_faultMutex);
    if (g_faultKind.load(std::memory_order_relaxed) != int(FileWriteFault::kKill)) return false;
    if (g_faultCountdown > 1) {
        --g_faultCountdown;
        return false;
    }
    // Unlike FaultFires, the kind is left armed, so the kill lasts until SetFileWriteFault disarms
    // it.
    g_faultCountdown = 0;
    return true;
}

// Whether a change to the disk fails: the armed fault of its kind fires, or the process counts as killed.
bool ChangeFails(FileWriteFault kind) {
    // When the armed kind is kKill, FaultFires never matches, so Killed does all the counting.
    return FaultFires(kind) || Killed();
}

std::mutex g_observerMutex;
FileOpenObserver g_openObserver;
FileReadObserver g_readObserver;

// Observers are copied under the lock and called outside it, so an observer may call the file
// functions or replace itself without deadlock.
void NotifyOpen(const char* name, HANDLE result) {
    FileOpenObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_openObserver;
    }
    if (observer) observer(name, result);
}

void NotifyRead(HANDLE file, DWORD requested, DWORD delivered) {
    FileReadObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_readObserver;
    }
    if (observer) observer(file, requested, delivered);
}

bool IsDirectory(const std::string& hostPath) {
    struct stat st;
    return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Examples: "a/b/c" gives "a/b", "/x" gives "/" and "x" gives ".".
std::string ParentOf(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return hostPath.substr(0, slash);
}

// Maps errno of a failed call on hostPath to the kernel's error code.
DWORD ErrorFromErrno(int error, const std::string& hostPath) {
    switch (error) {
    case ENOENT:
        // ENOENT is split as the kernel splits it: the file is missing when its folder exists, the
        // path when it does not. Callers with no path pass "", whose parent is "." (the current
        // folder), so they get ERROR_FILE_NOT_FOUND.
        return IsDirectory(ParentOf(hostPath)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Closes the descriptor once; later calls return ERROR_SUCCESS. The close fault is consulted only
// for files opened for writing, and it reports ERROR_DISK_FULL after the descriptor has already
// been closed.
DWORD FileObject::Close() {
    if (fd < 0) return ERROR_SUCCESS;
    const int result = ::close(fd);
    // errno is saved before anything else can overwrite it.
    const int error = errno;
    fd = -1;
    if ((access & GENERIC_WRITE) && FaultFires(FileWriteFault::kClose)) return ERROR_DISK_FULL;
    // After EINTR the descriptor is closed all the same, and retrying could close another file's.
    return result == 0 || error == EINTR ? ERROR_SUCCESS : ErrorFromErrno(error, "");
}

// Sets the last error and returns FALSE so that failure paths fit on one line. Functions that
// return bool also use it, and FALSE converts to false.
BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

bool ValidName(const char* name) {
    return name && name[0] != '\0';
}

// Counts 100-nanosecond ticks from the FILETIME epoch, and times before that epoch clamp to 0.
// Example: tv_sec 0 with tv_nsec 500 gives 11644473600 × 10^7 + 5 ticks, which are split into low
// and high DWORDs.
FILETIME ToFileTime(const struct timespec& ts) {
    // Seconds between 1601-01-01 and 1970-01-01.
    constexpr int64_t kEpochDelta = 11644473600LL;
    int64_t secs = static_cast<int64_t>(ts.tv_sec) + kEpochDelta;
    uint64_t ticks =
        secs < 0 ? 0 : static_cast<uint64_t>(secs) * 10000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

// There are three outcomes: a directory; a read-only file when this process lacks write
// permission; a normal file otherwise.
DWORD AttributesOf(const std::string& hostPath, const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return ::access(hostPath.c_str(), W_OK) == 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

bool FillFindData(const std::string& hostPath, const std::string& name, WIN32_FIND_DATAA* data) {
    // A symbolic link is listed with what it points to and marked as a reparse point; a dangling one
    // with its own data.
    struct stat linkSt;
    // An entry that vanished since it was listed fails here and is left out of the search.
    if (::lstat(hostPath.c_str(), &linkSt) != 0) return false;
    const bool isLink = S_ISLNK(linkSt.st_mode);
    struct stat st;
    if (!isLink || ::stat(hostPath.c_str(), &st) != 0) st = linkSt;
    // A name of MAX_PATH bytes or more would not fit cFileName with its zero, so the entry is
    // dropped rather than shortened.
    if (name.size() >= MAX_PATH) return false;
    std::memset(data, 0, sizeof *data);
    data->dwFileAttributes = AttributesOf(hostPath, st) | (isLink ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    data->ftCreationTime = ToFileTime(st.st_ctim);
    data->ftLastAccessTime = ToFileTime(st.st_atim);
    data->ftLastWriteTime = ToFileTime(st.st_mtim);
    // Folders report a size of 0.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFFu);
    std::memcpy(data->cFileName, name.c_str(), name.size() + 1);
    return true;
}

// Matching ignores case under the code page's lower-casing. After a mismatch past a star, the star
// takes one more character of the name and matching resumes. Example: "a*c" against "abxc": the
// star first takes nothing and fails at 'b', then takes "b" and fails at 'x', then takes "bx", and
// 'c' matches the end.
bool GlobMatch(const char* pattern, const char* name) {
    // Iterative '*' / '?' matching with backtracking to the last star.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = pattern++;
            starName = name;
        } else if (*pattern == '?' || (*pattern && LowerCase1252(*pattern) == LowerCase1252(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern + 1;
            name = ++starName;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "abc*" matches "abc".
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// The system's wildcard rules: "*" and "*.*" match every name, and a trailing ".*" also matches a name
// without an extension.
bool WildcardMatch(const std::string& pattern, const std::string& name) {
    if (pattern == "*" || pattern == "*.*") return true;
    if (GlobMatch(pattern.c_str(), name.c_str())) return true;
    // Example: "readme.*" matches "readme" through a second try with "readme". A name that holds
    // any dot gets no second try.
    if (pattern.size() > 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return GlobMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

std::string LowerCopy(std::string s) {
    for (char& c : s)
        c = LowerCase1252(c);
    return s;
}

// A directory entry as the search lists it: its disk name and the game's name for it.
struct FoundName {
    // disk is the host name used to reach the entry in its folder; game is the name that is
    // reported and matched against the pattern.
    std::string disk;
    std::string game;
};

} // namespace

// Replaces the observer, and an empty one turns notifications off. A call already running keeps
// the copy it took.
void SetFileOpenObserver(FileOpenObserver observer) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_openObserver = std::move(observer);
}

void SetFileReadObserver(FileReadObserver observer) {
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_readObserver = std::move(observer);
}

// Arms one fault with a fresh countdown, replacing any fault armed before. An nth below 1 counts
// as 1, so the fault fires at the next matching call. Passing kNone disarms, since no caller
// checks for that kind.
void SetFileWriteFault(FileWriteFault fault, int nth) {
    std::lock_guard<std::mutex> lock(g_faultMutex);
    g_faultCountdown = nth < 1 ? 1 : nth;
    g_faultKind.store(int(fault), std::memory_order_relaxed);
}

HANDLE CreateFileA(const char* name, DWORD access, DWORD /*shareMode*/, void* /*security*/, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    // Failures also reach the open observer, so it hears every CreateFileA call with its result.
    auto failed = [name](DWORD error) {
        SetLastError(error);
        NotifyOpen(name, INVALID_HANDLE_VALUE);
        return INVALID_HANDLE_VALUE;
    };
    if (!ValidName(name)) return failed(ERROR_PATH_NOT_FOUND);
    const bool reading = (access & GENERIC_READ) != 0;
    const bool writing = (access & GENERIC_WRITE) != 0;
    // Once the process counts as killed, opens that could change the disk (write access, or a
    // disposition that may create or truncate) are refused. Plain reads of existing files still
    // work.
    if ((writing || disposition != OPEN_EXISTING) && Killed()) return failed(ERROR_DISK_FULL);
    int oflags = O_CLOEXEC;
    if (reading && writing)
        oflags |= O_RDWR;
    else if (writing)
        oflags |= O_WRONLY;
    else
        oflags |= O_RDONLY;

    std::string host = ResolveGamePath(name);
    // Folders cannot be opened as files.
    if (IsDirectory(host)) return failed(ERROR_ACCESS_DENIED);
    // Existence is checked before the open so that a successful CREATE_ALWAYS or OPEN_ALWAYS can
    // report ERROR_ALREADY_EXISTS afterwards.
    const bool existed = ::access(host.c_str(), F_OK) == 0;
    switch (disposition) {
    case CREATE_NEW:
        oflags |= O_CREAT | O_EXCL;
        break;
    case CREATE_ALWAYS:
        oflags |= O_CREAT | O_TRUNC;
        break;
    case OPEN_EXISTING:
        break;
    case OPEN_ALWAYS:
        oflags |= O_CREAT;
        break;
    case TRUNCATE_EXISTING:
        // Only TRUNCATE_EXISTING requires the caller's write access; CREATE_ALWAYS truncates
        // without it.
        if (!writing) return failed(ERROR_INVALID_PARAMETER);
        oflags |= O_TRUNC;
        break;
    default:
        return failed(ERROR_INVALID_PARAMETER);
    }
    if ((oflags & O_TRUNC) && !writing) {
        // Emptying needs write access on our side even when the caller only reads.
        oflags = (oflags & ~O_ACCMODE) | O_RDWR;
    }
    // New files get mode 0666, narrowed by the process umask.
    int fd = ::open(host.c_str(), oflags, 0666);
    if (fd < 0) {
        // CREATE_NEW on an existing file reports ERROR_FILE_EXISTS, which GetTempFileNameA relies
        // on to move to the next number.
        if (errno == EEXIST) return failed(ERROR_FILE_EXISTS);
        return failed(ErrorFromErrno(errno, host));
    }
    auto* object = new FileObject;
    object->fd = fd;
    object->access = access;
    object->flags = flagsAndAttributes;
    HANDLE handle = RegisterHandle(object);
    // Success sets the last error as well: ERROR_ALREADY_EXISTS when CREATE_ALWAYS or OPEN_ALWAYS
    // found the file, ERROR_SUCCESS otherwise.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    NotifyOpen(name, handle);
    return handle;
}

// Loops until the request is filled or the end of the file is reached, so a short count means end
// of file. Every call that gets past the handle check reaches the read observer with the bytes
// delivered.
BOOL ReadFile(HANDLE file, void* buffer, DWORD bytesToRead, DWORD* bytesRead, void* /*overlapped*/) {
    if (bytesRead) *bytesRead = 0;
    auto* object = LookupHandleAs<FileObject>(file);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    auto refused = [&](DWORD error) {
        NotifyRead(file, bytesToRead, 0);
        return Fail(error);
    };
    if (!(object->access & GENERIC_READ)) return refused(ERROR_ACCESS_DENIED);
    if (bytesToRead > 0 && !buffer) return refused(ERROR_INVALID_PARAMETER);
    // Files opened with FILE_FLAG_NO_BUFFERING accept only whole multiples of
    // UNBUFFERED_SECTOR_SIZE, even though the host read below is an ordinary one.
    if ((object->flags & FILE_FLAG_NO_BUFFERING) && bytesToRead % UNBUFFERED_SECTOR_SIZE != 0)
        return refused(ERROR_INVALID_PARAMETER);
    DWORD total = 0;
    auto* out = static_cast<char*>(buffer);
    while (total < bytesToRead) {
        ssize_t n = ::read(object->fd, out + total, bytesToRead - total);
        if (n < 0) {
            // An interrupted read is retried.
            if (errno == EINTR) continue;
            // On an error, the bytes already read are still reported.
            if (bytesRead) *bytesRead = total;
            NotifyRead(file, bytesToRead, total);
            return Fail(ErrorFromErrno(errno, ""));
        }
        // End of file ends the loop with success. A read at the end returns TRUE with 0 bytes.
        if (n == 0) break;
        total += static_cast<DWORD>(n);
    }
    if (bytesRead) *bytesRead = total;
    NotifyRead(file, bytesToRead, total);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

// Loops over short writes until every byte is out. Unlike ReadFile, success leaves the last error
// as it was and no observer is told.
BOOL WriteFile(HANDLE file, const void* buffer, DWORD bytesToWrite, DWORD* bytesWritten,
               void* /*overlapped*/) {
    if (bytesWritten) *bytesWritten = 0;
    auto* object = LookupHandleAs<FileObject>(file);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    if (!(object->access & GENERIC_WRITE)) return Fail(ERROR_ACCESS_DENIED);
    if (bytesToWrite > 0 && !buffer) return Fail(ERROR_INVALID_PARAMETER);
    // The fault is checked before any byte is written, so a fault that fires leaves the file
    // unchanged.
    if (ChangeFails(FileWriteFault::kWrite)) return Fail(ERROR_DISK_FULL);
    DWORD total = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (total < bytesToWrite) {
        ssize_t n = ::write(object->fd, in + total, bytesToWrite - total);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (bytesWritten) *bytesWritten = total;
            return Fail(ErrorFromErrno(errno, ""));
        }
        total += static_cast<DWORD>(n);
    }
    if (bytesWritten) *bytesWritten = total;
    return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD moveMethod) {
    auto* object = LookupHandleAs<FileObject>(file);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // With distanceHigh, the two LONGs form one signed 64-bit distance; without it, distance alone
    // is sign-extended. Example: *distanceHigh 1 with distance 0 moves 0x100000000 bytes.
    int64_t move = distance;
    if (distanceHigh)
        move = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                    static_cast<uint32_t>(distance));
    int whence = moveMethod == FILE_BEGIN ? SEEK_SET : moveMethod == FILE_CURRENT ? SEEK_CUR : SEEK_END;
    // Methods above FILE_END are refused here, before the SEEK_END picked for them above is used.
    if (moveMethod > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The target is computed here and passed with SEEK_SET, so a move before the start of the file
    // ends as ERROR_NEGATIVE_SEEK instead of reaching lseek. Example: at position 10, FILE_CURRENT
    // with distance -20 has -move 20 > base 10.
    off_t base = whence == SEEK_SET ? 0 : ::lseek(object->fd, 0, whence);
    if (base < 0 || (move < 0 && -move > static_cast<int64_t>(base))) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t pos = ::lseek(object->fd, static_cast<off_t>(base + move), SEEK_SET);
    if (pos < 0) {
        SetLastError(ErrorFromErrno(errno, ""));
        return INVALID_SET_FILE_POINTER;
    }
    uint64_t upos = static_cast<uint64_t>(pos);
    // Only with distanceHigh does the upper half come back. Without it, a position past 4 GiB
    // returns just its low 32 bits.
    if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<uint32_t>(upos >> 32));
    // ERROR_SUCCESS lets callers tell a real position whose low half equals
    // INVALID_SET_FILE_POINTER from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(upos & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE file, DWORD* sizeHigh) {
    auto* object = LookupHandleAs<FileObject>(file);
    struct stat st;
    if (!object || ::fstat(object->fd, &st) != 0) {
        SetLastError(object ? ErrorFromErrno(errno, "") : ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size >> 32);
    // As in SetFilePointer, ERROR_SUCCESS marks a low half equal to INVALID_FILE_SIZE as a real
    // size. ReadAllBytes depends on this.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE file) {
    auto* object = LookupHandleAs<FileObject>(file);
    if (!object) return Fail(ERROR_INVALID_HANDLE);
    // The flush fault or the kill is checked before fsync, so a fault that fires syncs nothing.
    if (ChangeFails(FileWriteFault::kFlush)) return Fail(ERROR_DISK_FULL);
    if (::fsync(object->fd) != 0) return Fail(ErrorFromErrno(errno, ""));
    return TRUE;
}

BOOL DeleteFileA(const char* name) {
    if (!ValidName(name)) return Fail(ERROR_PATH_NOT_FOUND);
    if (Killed()) return Fail(ERROR_DISK_FULL);
    std::string host = ResolveGamePath(name);
    // A link goes itself, even one that points to a folder.
    struct stat linkSt;
    const bool isLink = ::lstat(host.c_str(), &linkSt) == 0 && S_ISLNK(linkSt.st_mode);
    // A real folder is refused with ERROR_ACCESS_DENIED; folders go through RemoveDirectoryA.
    if (!isLink && IsDirectory(host)) return Fail(ERROR_ACCESS_DENIED);
    if (::unlink(host.c_str()) != 0) return Fail(ErrorFromErrno(errno, host));
    return TRUE;
}

BOOL MoveFileExA(const char* existing, const char* target, DWORD flags) {
    if (!ValidName(existing) || !ValidName(target)) return Fail(ERROR_PATH_NOT_FOUND);
    // The rename fault is checked before the paths are even resolved, so it fires on a move of a
    // missing file too.
    if (ChangeFails(FileWriteFault::kRename)) return Fail(ERROR_DISK_FULL);
    std::string from = ResolveGamePath(existing);
    std::string to = ResolveGamePath(target);
    struct stat src;
    // lstat lets a source that is itself a link be moved as the link.
    if (::lstat(from.c_str(), &src) != 0) return Fail(ErrorFromErrno(errno, from));
    if (from == to) {
        // The same entry under another case: rename it to the spelling given.
        std::string given = target;
        std::replace(given.begin(), given.end(), '\\', '/');
        size_t slash = given.find_last_of('/');
        // DiskNameOf gives the disk spelling of the given leaf, while the folder part comes from
        // the resolved path.
        std::string leaf = DiskNameOf(slash == std::string::npos ? given : given.substr(slash + 1));
        std::string parent = ParentOf(from);
        // A bare name in the current folder stays bare, so it compares equal to from. Example:
        // "save.dat" renamed to "SAVE.DAT" sets to to the disk form of "SAVE.DAT"; when that
        // equals from, nothing needs renaming.
        to = parent == "." && from.find('/') == std::string::npos ? leaf : parent + "/" + leaf;
        if (to == from) return TRUE;
    } else {
        struct stat dst;
        // stat follows links. An existing target needs MOVEFILE_REPLACE_EXISTING, and when a
        // target is replaced, neither side may be a folder.
        if (::stat(to.c_str(), &dst) == 0) {
            if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
            if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode)) return Fail(ERROR_ACCESS_DENIED);
        }
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return TRUE;
    // Across file systems rename fails with EXDEV. With MOVEFILE_COPY_ALLOWED, a regular file is
    // then copied and its source unlinked, and any failure in that path reports
    // ERROR_ACCESS_DENIED.
    if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(src.st_mode)) {
        std::error_code ec;
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec || ::unlink(from.c_str()) != 0) return Fail(ERROR_ACCESS_DENIED);
        return TRUE;
    }
    // to is passed so that a missing target folder reads as ERROR_PATH_NOT_FOUND.
    return Fail(ErrorFromErrno(errno, to));
}

BOOL CreateDirectoryA(const char* name, void* /*security*/) {
    if (!ValidName(name)) return Fail(ERROR_PATH_NOT_FOUND);
    if (Killed()) return Fail(ERROR_DISK_FULL);
    std::string host = ResolveGamePath(name);
    if (::mkdir(host.c_str(), 0777) != 0) {
        // mkdir's ENOENT means part of the parent path is missing, so it maps to
        // ERROR_PATH_NOT_FOUND without ErrorFromErrno's folder test.
        if (errno == ENOENT) return Fail(ERROR_PATH_NOT_FOUND);
        return Fail(ErrorFromErrno(errno, host));
    }
    return TRUE;
}

BOOL RemoveDirectoryA(const char* name) {
    if (!ValidName(name)) return Fail(ERROR_PATH_NOT_FOUND);
    if (Killed()) return Fail(ERROR_DISK_FULL);
    std::string host = ResolveGamePath(name);
    if (::rmdir(host.c_str()) != 0) {
        // Removing a file this way gives ERROR_DIRECTORY.
        if (errno == ENOTDIR) return Fail(ERROR_DIRECTORY);
        return Fail(ErrorFromErrno(errno, host));
    }
    return TRUE;
}

DWORD GetFileAttributesA(const char* name) {
    if (!ValidName(name)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string host = ResolveGamePath(name);
    struct stat st;
    // stat follows links: a link reports what it points to, and a dangling one fails.
    if (::stat(host.c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, host));
        return INVALID_FILE_ATTRIBUTES;
    }
    // Success leaves the last error untouched.
    return AttributesOf(host, st);
}

// Builds "<path>\<up to 3 prefix characters><4 hex digits>.tmp". With a nonzero unique, the name
// is only formed, never created, and unique's low 16 bits are returned. With 0, the file is
// created so the name is reserved.
UINT GetTempFileNameA(const char* path, const char* prefix, UINT unique, char* tempFileName) {
    if (!path || !tempFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string folder = path;
    // A separator is added unless path is empty or already ends in one. An empty path gives a bare
    // name in the current folder.
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
    std::string pre = prefix ? std::string(prefix).substr(0, 3) : std::string();
    auto nameFor = [&](UINT number) {
        char hex[16];
        // Only the low 16 bits reach the name: unique 0x12345 gives "2345".
        std::snprintf(hex, sizeof hex, "%04X", number & 0xFFFFu);
        return folder + pre + hex + ".tmp";
    };
    auto store = [&](const std::string& name) {
        if (name.size() >= MAX_PATH) return false;
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    if (unique != 0) {
        if (!store(nameFor(unique))) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        return unique & 0xFFFFu;
    }
    // Mixing the time with the process id makes concurrent processes tend to try different numbers
    // first.
    UINT start = (static_cast<UINT>(std::time(nullptr)) ^ static_cast<UINT>(::getpid())) & 0xFFFFu;
    for (UINT i = 0; i < 0xFFFFu; ++i) {
        // Numbers run from 1 to 0xFFFF, never 0, and wrap around from start. Example: start 0xFFFE
        // tries 0xFFFF first, then 1, 2 and so on, covering every number once.
        UINT number = (start + i) % 0xFFFFu + 1;
        std::string name = nameFor(number);
        HANDLE h =
            CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            // Only a taken name moves on to the next number. Any other failure ends the search
            // with CreateFileA's last error.
            if (GetLastError() == ERROR_FILE_EXISTS) continue;
            return 0;
        }
        CloseHandle(h);
        // A name too long for MAX_PATH is deleted again, so no file is left behind whose name was
        // not returned.
        if (!store(name)) {
            DeleteFileA(name.c_str());
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return 0;
        }
        return number;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
    if (!ValidName(pattern) || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string p = pattern;
    // Both separators are accepted, and the part after the last one is the pattern.
    std::replace(p.begin(), p.end(), '\\', '/');
    size_t slash = p.find_last_of('/');
    std::string folder = slash == std::string::npos ? "" : p.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? p : p.substr(slash + 1);
    // A pattern without a folder searches the current folder.
    std::string hostFolder = folder.empty() ? "." : ResolveGamePath(folder);

    auto* search = new FindObject;
    // A leaf without wildcards is looked up as that one entry, without reading the folder.
    if (leaf.find_first_of("*?") == std::string::npos) {
        std::string host = ResolveGamePath(p);
        size_t hostSlash = host.find_last_of('/');
        std::string onDisk = hostSlash == std::string::npos ? host : host.substr(hostSlash + 1);
        WIN32_FIND_DATAA entry;
        // An empty leaf, from a pattern that ends in a separator, finds nothing.
        if (!leaf.empty() && FillFindData(host, GameNameOf(onDisk), &entry)) search->entries.push_back(entry);
    } else {
        DIR* dir = ::opendir(hostFolder.c_str());
        if (!dir) {
            delete search;
            SetLastError(ERROR_PATH_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // Every disk name is listed, under its game name (escaped where Windows-1252 has no exact form).
        std::vector<FoundName> names;
        // readdir also yields "." and "..", and they are kept whenever their game names match the
        // pattern.
        while (dirent* e = ::readdir(dir)) {
            FoundName found{e->d_name, {}};
            found.game = GameNameOf(found.disk);
            if (WildcardMatch(leaf, found.game)) names.push_back(std::move(found));
        }
        ::closedir(dir);
        // Sorting ignores case and breaks ties by exact bytes, so names that differ only in case
        // keep a fixed order.
        std::sort(names.begin(), names.end(), [](const FoundName& a, const FoundName& b) {
            std::string la = LowerCopy(a.game), lb = LowerCopy(b.game);
            return la != lb ? la < lb : a.game < b.game;
        });
        for (const FoundName& name : names) {
            WIN32_FIND_DATAA entry;
            // Entries whose FillFindData fails (vanished since readdir, or name too long) are
            // dropped.
            std::string host = hostFolder == "/" ? "/" + name.disk : hostFolder + "/" + name.disk;
            if (FillFindData(host, name.game, &entry)) search->entries.push_back(entry);
        }
    }
    if (search->entries.empty()) {
        // An empty result tells a missing folder (ERROR_PATH_NOT_FOUND) from no match
        // (ERROR_FILE_NOT_FOUND). No handle is created in either case.
        bool folderMissing = !folder.empty() && !IsDirectory(hostFolder);
        delete search;
        SetLastError(folderMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search->entries[0];
    // The first entry has gone out now, so FindNextFileA continues from index 1.
    search->next = 1;
    SetLastError(ERROR_SUCCESS);
    return RegisterHandle(search);
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
    auto* search = LookupHandleAs<FindObject>(handle);
    if (!search) return Fail(ERROR_INVALID_HANDLE);
    if (!data) return Fail(ERROR_INVALID_PARAMETER);
    // Once the list is used up, this and every later call fail with ERROR_NO_MORE_FILES.
    if (search->next >= search->entries.size()) return Fail(ERROR_NO_MORE_FILES);
    *data = search->entries[search->next++];
    return TRUE;
}

BOOL FindClose(HANDLE handle) {
    // Handles that are not searches are refused, so a file handle cannot be closed through this
    // call.
    if (!LookupHandleAs<FindObject>(handle)) return Fail(ERROR_INVALID_HANDLE);
    return CloseHandle(handle);
}

// Shifts the time by the local zone's offset at that instant, taken from localtime_r's tm_gmtoff.
// If the conversion fails the time comes back unshifted, and a result below zero clamps to 0.
// Example: an offset of +3600 s adds 36,000,000,000 ticks.
BOOL FileTimeToLocalFileTime(const FILETIME* utc, FILETIME* local) {
    if (!utc || !local) return Fail(ERROR_INVALID_PARAMETER);
    uint64_t ticks = (static_cast<uint64_t>(utc->dwHighDateTime) << 32) | utc->dwLowDateTime;
    constexpr int64_t kEpochDelta = 11644473600LL;
    // Sub-second ticks are dropped only while finding the offset; the result keeps them.
    time_t secs = static_cast<time_t>(static_cast<int64_t>(ticks / 10000000ULL) - kEpochDelta);
    struct tm tmLocal;
    int64_t offset = ::localtime_r(&secs, &tmLocal) ? tmLocal.tm_gmtoff : 0;
    int64_t shifted = static_cast<int64_t>(ticks) + offset * 10000000LL;
    uint64_t result = shifted < 0 ? 0 : static_cast<uint64_t>(shifted);
    local->dwLowDateTime = static_cast<DWORD>(result & 0xFFFFFFFFu);
    local->dwHighDateTime = static_cast<DWORD>(result >> 32);
    return TRUE;
}

bool ReadAllBytes(const std::string& name, std::string* bytes) {
    if (!bytes) return false;
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD high = 0;
    DWORD size = GetFileSize(h, &high);
    // A size whose low half equals INVALID_FILE_SIZE is valid when the last error is
    // ERROR_SUCCESS. Only a real failure sets high to 1, so that the read is refused.
    if (size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) high = 1;
    std::string data;
    // Files of 4 GiB or more (high nonzero) are refused, because a single ReadFile takes a DWORD
    // count.
    bool ok = high == 0;
    if (ok) {
        data.resize(size);
        DWORD got = 0;
        // A short read counts as a failure.
        ok = ReadFile(h, data.data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(h);
    // *bytes is left unchanged on any failure.
    if (ok) *bytes = std::move(data);
    return ok;
}

namespace {

// The temporaries of replacing writes under way in this process, so that the sweep spares them.
std::mutex g_replacingMutex;
// Paths are stored lower-cased, so two spellings that differ only in case count as the same
// temporary.
std::set<std::string> g_replacing;
// Numbers this process's temporaries. Together with the pid, it keeps concurrent writes of one
// name on different temporaries.
std::atomic<uint32_t> g_replaceNumber{0};

void SetReplacing(const std::string& temporary, bool underWay) {
    std::lock_guard<std::mutex> lock(g_replacingMutex);
    if (underWay)
        g_replacing.insert(LowerCopy(temporary));
    else
        g_replacing.erase(LowerCopy(temporary));
}

bool IsReplacing(const std::string& temporary) {
    std::lock_guard<std::mutex> lock(g_replacingMutex);
    return g_replacing.count(LowerCopy(temporary)) != 0;
}

// The process id in a temporary's name tail "~<pid>.<number>.tmp"; 0 when the tail has another form.
long TemporaryOwner(const std::string& tail) {
    unsigned long pid = 0, number = 0;
    int used = 0;
    // %n together with the length check requires the whole tail to match. Example: "~123.4.tmp"
    // gives 123, while "~123.4.tmp.bak" and "~0.4.tmp" give 0.
    if (std::sscanf(tail.c_str(), "~%lu.%lu.tmp%n", &pid, &number, &used) != 2 ||
        used != static_cast<int>(tail.size()) || pid == 0 || pid > 0x7FFFFFFFul)
        return 0;
    return static_cast<long>(pid);
}

// The name its temporaries are named after: the name, its leaf cut where needed to leave room for the
// longest tail ".~<pid>.<number>.tmp" (27 bytes) within the disk's 255 bytes of a name.
std::string TemporaryStem(const std::string& name) {
    constexpr size_t kStemBytes = 255 - 27;
    const size_t slash = name.find_last_of("\\/");
    const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = name;
    // Bytes are dropped from the end until the leaf's DiskNameOf form fits. At least one byte of
    // the leaf is always kept.
    while (stem.size() > leaf + 1 && DiskNameOf(std::string_view(stem).substr(leaf)).size() > kStemBytes)
        stem.pop_back();
    return stem;
}

// Removes the temporaries "<stem>.~<pid>.<number>.tmp" whose writer is gone: a process that no longer
// runs, or this one when no write of it is under way.
void RemoveStaleTemporaries(const std::string& stem) {
    const size_t slash = stem.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : stem.substr(0, slash + 1);
    const size_t leafSize = stem.size() - folder.size();
    WIN32_FIND_DATAA data;
    // The wildcard search ignores case and may match names beyond the stem, so each hit is checked
    // again below.
    HANDLE search = FindFirstFileA((stem + ".~*.tmp").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> stale;
    do {
        const std::string found = data.cFileName;
        // Only entries that are not folders are kept, and only when their leaf starts with the
        // stem's leaf (case ignored) followed by a separator and a tail. TemporaryOwner checks the
        // form of the tail.
        if (found.size() <= leafSize + 1 || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            LowerCopy(found.substr(0, leafSize)) != LowerCopy(stem.substr(folder.size())))
            continue;
        const long pid = TemporaryOwner(found.substr(leafSize + 1));
        if (pid == 0) continue;
        const std::string path = folder + found;
        // A temporary of this process is stale when no write has it registered. Another process's
        // temporary is stale only when kill with signal 0 reports ESRCH, so a process that merely
        // may not be signalled (EPERM) keeps its files.
        const bool gone = pid == static_cast<long>(::getpid())
                              ? !IsReplacing(path)
                              : ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        if (gone) stale.push_back(path);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    // Deletion waits until the search handle is closed, and failures to delete are ignored.
    for (const std::string& path : stale)
        DeleteFileA(path.c_str());
}

// Writes and closes the temporary; false with the last error set.
bool WriteTemporary(const std::string& temporary, const void* data, DWORD size) {
    HANDLE h =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = WriteFile(h, data, size, &written, nullptr) != FALSE;
    // A write that returns fewer bytes without an error is reported as a full disk.
    if (ok && written != size) {
        SetLastError(ERROR_DISK_FULL);
        ok = false;
    }
    // The data is flushed before the rename, so that after the rename the target's name points at
    // bytes already synced.
    ok = ok && FlushFileBuffers(h);
    if (!ok) {
        // The error is saved because CloseHandle may overwrite it.
        const DWORD error = GetLastError();
        CloseHandle(h);
        SetLastError(error);
        return false;
    }
    // A failing close, such as an armed close fault, fails the write as well.
    return CloseHandle(h) != FALSE;
}

} // namespace

// Syncs the folder that holds name so that a rename in it is recorded. This counts as a change to
// the disk, so it is refused once the process counts as killed.
bool SyncFolderOf(const std::string& name) {
    if (!ValidName(name.c_str())) return Fail(ERROR_PATH_NOT_FOUND);
    if (Killed()) return Fail(ERROR_DISK_FULL);
    const int fd = ::open(ParentOf(ResolveGamePath(name)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true; // a folder that cannot be opened cannot be synced either
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    // File systems without folder syncs say so with EINVAL (or EROFS where nothing can change).
    if (synced || error == EINVAL || error == EROFS || error == ENOTSUP) return true;
    return Fail(ErrorFromErrno(error, ""));
}

bool WriteAllBytes(const std::string& name, const void* data, size_t size) {
    // A size above 0xFFFFFFFF cannot pass through one WriteFile.
    if (size > 0xFFFFFFFFu || (size > 0 && !data) || !ValidName(name.c_str())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::string stem = TemporaryStem(name);
    // The sweep runs first, so leftovers of writers that died do not pile up beside the file.
    RemoveStaleTemporaries(stem);
    struct stat old;
    const std::string host = ResolveGamePath(name);
    // Only a regular file counts as existing, and its permission bits pass on to the replacement.
    const bool existed = ::stat(host.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A target without write permission is refused up front, because the rename would otherwise
    // replace it whatever its mode.
    if (existed && ::access(host.c_str(), W_OK) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Example: in process 4242, with two earlier writes in this process, the third write uses
    // "save.dat.~4242.3.tmp".
    const std::string temporary = stem + ".~" + std::to_string(::getpid()) + "." +
                                  std::to_string(g_replaceNumber.fetch_add(1) + 1) + ".tmp";
    // The temporary is registered before it is created, so a concurrent sweep in this process
    // spares it.
    SetReplacing(temporary, true);
    bool ok = WriteTemporary(temporary, data, static_cast<DWORD>(size));
    // Test hook: stops after the temporary is written and leaves it on disk unregistered, as a
    // killed process would. The next write's sweep removes it.
    if (ok && FaultFires(FileWriteFault::kKillBeforeRename)) {
        SetReplacing(temporary, false);
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    // The old file's permission bits are copied onto the temporary so that the replacement keeps
    // them.
    if (ok && existed) ::chmod(ResolveGamePath(temporary).c_str(), old.st_mode & 07777);
    ok = ok && MoveFileExA(temporary.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING);
    // A failed sync fails the write, though the file already holds the new bytes: they may not outlast a
    // power cut.
    ok = ok && SyncFolderOf(name);
    // On failure the temporary is deleted and the first error is restored. After a successful
    // rename, that delete finds nothing.
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileA(temporary.c_str());
        SetLastError(error);
    }
    // Unregistration comes last, once the temporary has been renamed or removed.
    SetReplacing(temporary, false);
    return ok;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    if (!fileTime || !systemTime) return Fail(ERROR_INVALID_PARAMETER);
    uint64_t ticks = (static_cast<uint64_t>(fileTime->dwHighDateTime) << 32) | fileTime->dwLowDateTime;
    // Ticks at or above 2^63 are refused.
    if (ticks >= 0x8000000000000000ULL) return Fail(ERROR_INVALID_PARAMETER);
    // Days since 1601-01-01 to a civil date (proleptic Gregorian).
    int64_t days = static_cast<int64_t>(ticks / 864000000000ULL);
    // A day has 864,000,000,000 ticks (86,400 s × 10^7).
    uint64_t inDay = ticks % 864000000000ULL;
    // Shift to days since 0000-03-01, the start of a 400-year era.
    int64_t z = days + 584694;
    // z is never negative here, so plain division gives the era. yoe is the year within the era
    // (0–399), doy the day of that year counted from March, and mp the month counted from March (0
    // to 11).
    int64_t era = z / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next civil year, because the shifted year starts in
    // March.
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    systemTime->wYear = static_cast<WORD>(year);
    systemTime->wMonth = static_cast<WORD>(month);
    systemTime->wDay = static_cast<WORD>(day);
    systemTime->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    // Example: an inDay of 162,000,000,000 ticks (4.5 hours) gives hour 4, minute 30, second 0 and
    // milliseconds 0.
    systemTime->wHour = static_cast<WORD>(inDay / 36000000000ULL);
    systemTime->wMinute = static_cast<WORD>(inDay / 600000000ULL % 60);
    systemTime->wSecond = static_cast<WORD>(inDay / 10000000ULL % 60);
    systemTime->wMilliseconds = static_cast<WORD>(inDay / 10000ULL % 1000);
    return TRUE;
}
