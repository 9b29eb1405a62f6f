#include "platform/CurrentDirectory.h"

#include "platform/CodePage1252.h"
#include "platform/LastError.h"

#include <cstring>
#include <filesystem>

DWORD GetCurrentDirectory(DWORD bufferLength, char* buffer) {
    std::error_code ec;
    const std::string disk = std::filesystem::current_path(ec).string();
    std::string dir;
    if (ec || disk.empty()) return 0;
    if (!Utf8ToWindows1252Exact(disk, &dir)) {
        // The game could not name this folder: it holds a character Windows-1252 cannot show.
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (!buffer || dir.size() + 1 > bufferLength) return static_cast<DWORD>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<DWORD>(dir.size());
}
