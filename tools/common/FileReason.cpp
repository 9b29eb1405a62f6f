/*
 * Turns a file that could not be used into the words of its message. UnreadableFileReason probes a
 * disk path with stat and then fopen. The two game-path functions map the path to the disk with
 * ResolveGamePath, and fall back to their own words when that disk file reads.
 */
#include "tools/common/FileReason.h"

#include "engine/GameFile.h"
#include "platform/PathResolve.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

std::string UnreadableFileReason(const std::string& hostPath) {
    const auto systemReason = [](int error) {
        if (error == EACCES || error == EPERM) return std::string("access to it is denied");
        return "it cannot be read (" + std::string(std::strerror(error)) + ")";
    };
    struct stat info {};
    // stat runs first, so a missing path or a folder gets its own words before fopen is tried.
    if (::stat(hostPath.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? "there is no such file" : systemReason(errno);
    if (S_ISDIR(info.st_mode)) return "it is a folder, not a file";
    std::FILE* file = std::fopen(hostPath.c_str(), "rb");
    if (!file) return systemReason(errno);
    std::fclose(file);
    return std::string();
}

std::string DataSetFaultReason(const std::string& gamePath) {
    const std::string reason = UnreadableFileReason(ResolveGamePath(gamePath));
    return reason.empty() ? "it is not a data set: its tables cannot be read" : reason;
}

std::string RefusedFileReason(const std::string& gamePath, const std::string& whenReadable) {
    // The game reads a file from its folder's archive before the disk: a file that opens there is the
    // loader's to refuse, whatever the disk holds.
    if (GameFile* file = OpenGameFile(gamePath.c_str())) {
        StreamClose(file);
        return whenReadable;
    }
    const std::string reason = UnreadableFileReason(ResolveGamePath(gamePath));
    if (!reason.empty()) return reason;
    // The file reads on the disk, yet OpenGameFile failed: a path of kGameFileMaxPath characters
    // or more is blamed on its length.
    return gamePath.size() >= kGameFileMaxPath ? "its path is longer than the game reads"
                                               : "its entry in the folder's archive cannot be unpacked";
}
