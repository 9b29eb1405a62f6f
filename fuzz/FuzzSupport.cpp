#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fuzz {

void EnterScratchFolder() {
    static bool entered = false;
    if (entered) return;
    std::string folder = (std::filesystem::temp_directory_path() / "dravo-fuzz-XXXXXX").string();
    if (!::mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) {
        std::perror("dravo fuzz: cannot make a scratch folder");
        std::abort();
    }
    // The folder goes when the process ends normally; a crash leaves it for inspection.
    static const std::string removeAtExit = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removeAtExit, ignored);
    });
    entered = true;
}

bool WriteScratchFile(const std::string& path, const uint8_t* data, size_t size) {
    const std::filesystem::path target(path);
    std::error_code ignored;
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

} // namespace fuzz
