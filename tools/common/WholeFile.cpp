#include "tools/common/WholeFile.h"

#include "tools/common/FileReason.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool ReadWholeFile(const std::string& path, std::string* out, std::string* reason) {
    std::string unused;
    if (!reason) reason = &unused;
    // Asked first: a folder opens on this system and would fail only at its first read.
    *reason = UnreadableFileReason(path);
    if (!reason->empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *reason = "it cannot be read (" + std::string(std::strerror(errno)) + ")";
        return false;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        out->append(buffer, n);
    const int error = std::ferror(f) ? errno : 0;
    std::fclose(f);
    if (error) *reason = "a read failed (" + std::string(std::strerror(error)) + ")";
    return error == 0;
}
