#include "fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

namespace {

struct Folders {
    int home = -1;
    std::string scratch;
};

// Shared memory where the system has it: the game syncs every file it replaces to its disk, which costs
// far more than the rest of an input (readers that write their settings back ran a few inputs a second).
std::filesystem::path ScratchBase() {
    const char* memory = "/dev/shm";
    std::error_code ignored;
    if (std::filesystem::is_directory(memory, ignored) && ::access(memory, W_OK | X_OK) == 0) return memory;
    return std::filesystem::temp_directory_path();
}

const Folders& MakeFolders() {
    static const Folders folders = [] {
        Folders made;
        made.home = ::open(".", O_RDONLY | O_DIRECTORY);
        made.scratch = (ScratchBase() / "dravo-fuzz-XXXXXX").string();
        if (made.home < 0 || !::mkdtemp(made.scratch.data())) {
            std::perror("dravo fuzz: cannot make a scratch folder");
            std::abort();
        }
        return made;
    }();
    // The folder goes when the process ends normally; a crash leaves it for inspection.
    static const bool removeAtExit = std::atexit([] {
                                         std::error_code ignored;
                                         std::filesystem::remove_all(MakeFolders().scratch, ignored);
                                     }) == 0;
    (void)removeAtExit;
    return folders;
}

} // namespace

ScratchFolder::ScratchFolder() {
    if (::chdir(MakeFolders().scratch.c_str()) != 0) std::abort();
}

ScratchFolder::~ScratchFolder() {
    if (::fchdir(MakeFolders().home) != 0) std::abort();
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
