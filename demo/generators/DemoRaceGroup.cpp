// Group "race": the race the bundled menu starts (the oval, the car, its engine sound, the oval's path
// object sound and the keyboard's CtrlMappings.ini), as "fe demo" writes it; the race sounds in "Sounds"
// are group "sounds"'. The format writers write folders, so the group
// has them write into a private temporary folder and takes the files from there.
#include "tools/harness/RacePlayContent.h"
#include "demo/generators/DemoContent.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Removes the temporary folder however the group ends.
struct TempFolder {
    fs::path path;
    ~TempFolder() {
        std::error_code error;
        if (!path.empty()) fs::remove_all(path, error);
    }
};

} // namespace

bool BuildRaceGroup(DemoGroupOutput* out, std::string* error) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "dravo-race-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) {
        *error = "cannot make a temporary folder";
        return false;
    }
    TempFolder temp{pattern};
    std::string failed;
    if (!WriteDemoRaceContent(temp.path.string(), &failed)) {
        *error = "cannot write " + failed;
        return false;
    }
    // The race sounds of the same names come from group "sounds", so that each path is written once.
    const std::vector<std::string>& shared = DemoSoundsGroupRacePaths();
    std::vector<DemoFile> files;
    for (fs::recursive_directory_iterator it(temp.path, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string path = fs::relative(it->path(), temp.path, ec).generic_string();
        if (std::count(shared.begin(), shared.end(), path)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        DemoFile file{path,
                      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
        if (!in && !in.eof()) ec = std::make_error_code(std::errc::io_error);
        files.push_back(std::move(file));
    }
    if (ec) {
        *error = "cannot read back the race content";
        return false;
    }
    std::sort(files.begin(), files.end(),
              [](const DemoFile& a, const DemoFile& b) { return a.path < b.path; });
    out->files = std::move(files);
    return true;
}
