#include "platform/SingleInstance.h"

#include "platform/WinUser.h"

#include <atomic>
#include <cerrno>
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
int g_lockFd = -1;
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

// A folder of our own: created private when missing, refused when it is someone else's or open to others;
// *why says what is wrong with it.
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
    if (st.st_uid == ::geteuid() && (st.st_mode & 0077) == 0) return true;
    *why = "the folder " + folder + " is not the user's own private folder (mode 0700)";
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

std::string RaisePath(const std::string& lockPath) {
    return lockPath + ".raise";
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

std::string InstanceLockPath(const char* className, const char* title) {
    return InstanceLockFolder() + "/" + FileKey(className, title) + ".lock";
}

InstanceLock AcquireInstanceLock(const char* className, const char* title, std::string* why) {
    std::string unused;
    if (!why) why = &unused;
    why->clear();
    std::string path = InstanceLockPath(className, title);
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (g_lockFd >= 0) return InstanceLock::Acquired;
    std::string folder = FolderLocked();
    // The shared temporary folder needs a private sub-folder; the other folders are the user's own.
    if (folder.rfind("/tmp/", 0) == 0 && !PrivateFolderOk(folder, why)) return InstanceLock::Unavailable;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        *why = WithError("the lock file " + path + " cannot be opened", errno);
        return InstanceLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return InstanceLock::HeldElsewhere;
        *why = WithError("the lock file " + path + " cannot be locked", err);
        return InstanceLock::Unavailable;
    }
    g_lockFd = fd;
    g_className = className ? className : "";
    g_title = title ? title : "";
    g_raiseFd.store(OpenRaisePipe(RaisePath(path)));
    return InstanceLock::Acquired;
}

bool RequestInstanceRaise(const char* className, const char* title) {
    // Opening the write end fails at once (ENXIO) when no running copy reads the pipe.
    int fd = ::open(RaisePath(InstanceLockPath(className, title)).c_str(),
                    O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::write(fd, "R", 1) == 1;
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
