#include "tools/common/WholeFile.h"

#include "tools/common/FileReason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool ReadWholeFile(const std::string& path, std::string* out, std::string* reason) {
    std::string unused;
    if (!reason) reason = &unused;
    // Opened once (a pipe's data is read by this open alone); asked why only when that fails.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int error = errno;
        *reason = UnreadableFileReason(path);
        if (reason->empty()) *reason = "it cannot be read (" + std::string(std::strerror(error)) + ")";
        return false;
    }
    // A folder opens on this system and would fail only at its first read.
    struct stat info {};
    if (::fstat(::fileno(f), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::fclose(f);
        *reason = UnreadableFileReason(path);
        return false;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out->append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) *reason = "a read failed (" + std::string(std::strerror(error)) + ")";
    return !failed;
}
