#include "platform/SingleInstance.h"

#include "platform/WinUser.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex g_instanceMutex; // guards the state below
std::string g_folderOverride;
std::string g_gameFolderOverride;
int g_lockFd = -1; // the game folder, opened and locked
std::string g_className;
std::string g_title;
std::atomic<int> g_raiseFd{-1}; // read end of the raise pipe while the lock is held

std::string FileKey(const char* className, const char* title) {
    std::string key = std::string(className ? className : "") + " - " + (title ? title : "");
    for (char& c : key) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '_' || c == '.';
        if (!keep) c = '_';
    }
    return key;
}

// "<what> (<the system's reason>)" for the failed call's errno.
std::string WithError(const std::string& what, int error) {
    return what + " (" + std::strerror(error) + ")";
}

// A folder of our own: created private when missing, refused when another user owns it or others may write
// in it (they could put their own pipe in place of ours); *why says what is wrong with it. Judged by owner
// and mode, whatever its name.
bool PrivateFolderOk(const std::string& folder, std::string* why) {
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = WithError("the folder " + folder + " cannot be made", errno);
        return false;
    }
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *why = folder + " is not a folder";
        return false;
    }
    if (st.st_uid == ::geteuid() && (st.st_mode & 0022) == 0) return true;
    *why = "the folder " + folder +
           " is not the user's own private folder (owned by the user, writable by no one "
           "else)";
    return false;
}

std::string DefaultFolder() {
    if (const char* dir = std::getenv("DRAVO_INSTANCE_DIR"); dir && *dir) return dir;
    if (const char* dir = std::getenv("XDG_RUNTIME_DIR"); dir && *dir) return dir;
    return "/tmp/dravosprint-" + std::to_string(::geteuid());
}

std::string FolderLocked() {
    return g_folderOverride.empty() ? DefaultFolder() : g_folderOverride;
}

std::string GameFolderLocked() {
    return g_gameFolderOverride.empty() ? "." : g_gameFolderOverride;
}

// The game folder's real path as 16 hex digits (64-bit FNV-1a): the raise pipe of each game folder has its
// own name, whatever path a copy was started by.
std::string GameFolderKey(const std::string& folder) {
    char* real = ::realpath(folder.c_str(), nullptr);
    const std::string path = real ? real : folder;
    std::free(real);
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : path)
        hash = (hash ^ c) * 1099511628211ull;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string RaisePathLocked(const char* className, const char* title) {
    return FolderLocked() + "/" + FileKey(className, title) + "-" + GameFolderKey(GameFolderLocked()) +
           ".raise";
}

// Opens the raise pipe for reading without blocking; -1 when it cannot be made.
int OpenRaisePipe(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && !S_ISFIFO(st.st_mode)) ::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0600) != 0 && errno != EEXIST) return -1;
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

void SetInstanceLockFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_folderOverride = folder;
}

std::string InstanceLockFolder() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return FolderLocked();
}

void SetInstanceGameFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    g_gameFolderOverride = folder;
}

std::string InstanceGameFolder() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return GameFolderLocked();
}

std::string InstanceRaisePath(const char* className, const char* title) {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    return RaisePathLocked(className, title);
}

InstanceLock AcquireInstanceLock(const char* className, const char* title, std::string* why) {
    std::string unused;
    if (!why) why = &unused;
    why->clear();
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_lockFd >= 0) return InstanceLock::Acquired;
    // The lock is the game folder's own, taken whatever the lock folder: any two copies in one folder meet.
    const std::string gameFolder = GameFolderLocked();
    int fd = ::open(gameFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        *why = WithError("the game folder " + gameFolder + " cannot be opened", errno);
        return InstanceLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return InstanceLock::HeldElsewhere;
        *why = WithError("the game folder " + gameFolder + " cannot be locked", err);
        return InstanceLock::Unavailable;
    }
    g_lockFd = fd;
    g_className = className ? className : "";
    g_title = title ? title : "";
    // The raise pipe only in a folder of the user's own: a refused lock folder costs a later start's
    // request to bring this window to the front, nothing more.
    if (PrivateFolderOk(FolderLocked(), why)) {
        const std::string pipe = RaisePathLocked(className, title);
        const int raise = OpenRaisePipe(pipe);
        const int err = errno;
        g_raiseFd.store(raise);
        if (raise < 0) *why = WithError("the pipe " + pipe + " cannot be made", err);
    }
    return InstanceLock::Acquired;
}

bool RequestInstanceRaise(const char* className, const char* title, std::string* why) {
    std::string unused;
    if (!why) why = &unused;
    why->clear();
    std::string folder, path;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        folder = FolderLocked();
        // A pipe in a folder others may write in could be anyone's: no request goes there.
        if (!PrivateFolderOk(folder, why)) return false;
        path = RaisePathLocked(className, title);
    }
    // Opening the write end fails at once (ENXIO) when no running copy reads the pipe.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int err = errno;
        *why = err == ENXIO || err == ENOENT ? "no copy listens for it in " + folder
                                             : WithError("the pipe " + path + " cannot be opened", err);
        return false;
    }
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::write(fd, "R", 1) == 1;
    if (!ok) *why = "the pipe " + path + " does not take the request";
    ::close(fd);
    return ok;
}

void ServiceInstanceRaiseRequest() {
    int fd = g_raiseFd.load();
    if (fd < 0) return;
    char buf[64];
    bool requested = false;
    while (::read(fd, buf, sizeof buf) > 0)
        requested = true;
    if (!requested) return;
    std::string className, title;
    {
        std::lock_guard<std::mutex> lock(g_instanceMutex);
        className = g_className;
        title = g_title;
    }
    if (HWND window = FindWindow(className.c_str(), title.c_str())) {
        SetForegroundWindow(window);
        BringWindowToTop(window);
    }
}

void ReleaseInstanceLock() {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    int raise = g_raiseFd.exchange(-1);
    if (raise >= 0) ::close(raise);
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
}
