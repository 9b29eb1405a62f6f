#include "platform/CurrentDirectory.h"

#include "platform/PathResolve.h"

#include <cstring>
#include <filesystem>
#include <unistd.h>

DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer) {
    std::error_code ec;
    std::string dir = std::filesystem::current_path(ec).string();
    if (ec || dir.empty()) return 0;
    if (!buffer || dir.size() + 1 > bufferLength) return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}

BOOL SetCurrentDirectory(const char* path) {
    if (!path || !*path) return FALSE;
    return ::chdir(ResolveGamePath(path).c_str()) == 0 ? TRUE : FALSE;
}
