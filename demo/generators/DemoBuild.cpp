/*
 * Builds the demo game folder. RunDemoBuild runs each selected group in list order; when packing
 * is requested, each group's pack folders are swapped for a VDR archive, and the files are then
 * written, or hard-linked for variants. The run stops with exit status 1 at the first failure.
 * Afterwards BuildManifest lists every file under the folder with its size and SHA-256 in
 * MANIFEST.txt.
 */
#include "tools/formats/Sha256.h"
#include "platform/PrintableText.h"
#include "tools/formats/VdrWriter.h"
#include "demo/generators/DemoContent.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

const std::vector<DemoGroup>& DemoGroups() {
    // The order of this list is the order in which RunDemoBuild builds the groups.
    static const std::vector<DemoGroup> groups = {
        {"config", BuildConfigGroup},     {"stdstuff", BuildStdStuffGroup}, {"clouds", BuildCloudsGroup},
        {"media", BuildMediaGroup},       {"dirs", BuildDirsGroup},         {"dataset", BuildDataSetGroup},
        {"frontend", BuildFrontEndGroup}, {"race", BuildRaceGroup},         {"sounds", BuildSoundsGroup},
        {"music", BuildMusicGroup},       {"videos", BuildVideosGroup},     {"scenario", BuildScenarioGroup},
        {"car", BuildCarGroup},
    };
    return groups;
}

namespace {

bool WriteBytes(const fs::path& path, const std::string& bytes) {
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Success is judged by the stream's state after flushing; an error in making the folders shows
    // up here as a failed write.
    return static_cast<bool>(out.flush());
}

// Makes path a hard link to target when target was written loose; false leaves path to be written.
bool LinkBytes(const fs::path& target, const fs::path& path) {
    std::error_code error;
    // If the target is not a regular file, false is returned so the caller writes the bytes
    // itself.
    if (!fs::is_regular_file(target, error)) return false;
    fs::create_directories(path.parent_path(), error);
    // Any existing path is removed first, because create_hard_link fails when the link name
    // already exists.
    fs::remove(path, error);
    fs::create_hard_link(target, path, error);
    return !error;
}

std::string FolderOf(const std::string& path) {
    // "Autos/DemoCar/a.txt" gives "Autos/DemoCar"; a path without a slash gives an empty folder.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
    return path.substr(path.rfind('/') + 1);
}

// The archive of a folder lies inside it, named after the folder's last component.
std::string ArchivePathOf(const std::string& folder) {
    // For "Autos/DemoCar" this gives "Autos/DemoCar/DemoCar.VDR".
    return folder + "/" + NameOf(folder) + ".VDR";
}

// What the group leaves on disk: its files, with each packed folder's files replaced by the archive.
bool PackFolders(DemoGroupOutput& out, std::string* error) {
    for (const std::string& folder : out.packFolders) {
        std::vector<VdrSourceFile> entries;
        std::vector<DemoFile> kept;
        for (DemoFile& file : out.files) {
            // Only files directly in the folder match, so files in its subfolders stay loose.
            if (FolderOf(file.path) == folder)
                entries.push_back({NameOf(file.path), std::move(file.bytes)});
            else
                kept.push_back(std::move(file));
        }
        // Entries are sorted by name so the archive's order does not depend on the order the group
        // produced them.
        std::sort(entries.begin(), entries.end(),
                  [](const VdrSourceFile& a, const VdrSourceFile& b) { return a.name < b.name; });
        std::string archive;
        if (!BuildVdrArchive(entries, &archive, error)) return false;
        kept.push_back({ArchivePathOf(folder), std::move(archive)});
        out.files = std::move(kept);
    }
    return true;
}

} // namespace

bool BuildManifest(const std::string& folder, std::string* text) {
    std::error_code error;
    std::vector<std::pair<std::string, fs::path>> files;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string path = fs::relative(it->path(), folder, error).generic_string();
        // The manifest skips itself, so an old MANIFEST.txt from an earlier run is never listed.
        if (path == "MANIFEST.txt") continue;
        files.emplace_back(path, it->path());
    }
    // An error during the walk fails the whole manifest.
    if (error) return false;
    // Sorting by relative path keeps the manifest's order stable from run to run.
    std::sort(files.begin(), files.end());
    text->clear();
    for (const auto& [path, file] : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        *text += path + " " + std::to_string(bytes.size()) + " " + Sha256Hex(bytes) + "\n";
    }
    return true;
}

int RunDemoBuild(const DemoBuildOptions& options) {
    const fs::path root(options.folder);
    std::error_code error;
    fs::create_directories(root, error);
    if (!fs::is_directory(root, error)) {
        WriteMessage(stderr, "demo: cannot make the folder %s\n", options.folder.c_str());
        return 1;
    }
    uint64_t totalFiles = 0, totalBytes = 0;
    for (const DemoGroup& group : DemoGroups()) {
        // With a non-empty list, only the groups named in it are built.
        if (!options.only.empty() &&
            std::find(options.only.begin(), options.only.end(), group.name) == options.only.end())
            continue;
        DemoGroupOutput out;
        std::string message;
        if (!group.build(&out, &message) || (options.pack && !PackFolders(out, &message))) {
            WriteMessage(stderr, "%s: %s\n", group.name, message.c_str());
            return 1;
        }
        for (const std::string& folder : out.folders) {
            fs::create_directories(root / folder, error);
            if (!fs::is_directory(root / folder, error)) {
                WriteMessage(stderr, "%s: cannot make %s\n", group.name, folder.c_str());
                return 1;
            }
        }
        // Loose copies of packed folders and archives of unpacked ones would shadow or duplicate the
        // files just written.
        for (const std::string& folder : out.packFolders) {
            if (options.pack) {
                std::vector<fs::path> loose;
                for (const fs::directory_entry& e : fs::directory_iterator(root / folder, error))
                    if (e.is_regular_file(error) && e.path().filename() != NameOf(ArchivePathOf(folder)))
                        loose.push_back(e.path());
                for (const fs::path& path : loose)
                    fs::remove(path, error);
            } else {
                fs::remove(root / ArchivePathOf(folder), error);
            }
        }
        uint64_t bytes = 0;
        for (const DemoFile& file : out.files) {
            const auto same = out.sameAs.find(file.path);
            // A file is linked only when it has a sameAs entry, variants is "link" and LinkBytes
            // succeeds; otherwise it is written out.
            const bool linked = same != out.sameAs.end() && options.variants == "link" &&
                                LinkBytes(root / same->second, root / file.path);
            // A copy must not write through a link an earlier build made.
            if (!linked && same != out.sameAs.end()) fs::remove(root / file.path, error);
            if (!linked && !WriteBytes(root / file.path, file.bytes)) {
                WriteMessage(stderr, "%s: cannot write %s\n", group.name, file.path.c_str());
                return 1;
            }
            // Linked files are counted at full size too.
            bytes += file.bytes.size();
        }
        std::printf("group %s files %zu bytes %llu\n", group.name, out.files.size(),
                    static_cast<unsigned long long>(bytes));
        totalFiles += out.files.size();
        totalBytes += bytes;
    }
    std::string manifest;
    // The manifest covers everything in the folder, including files left by earlier runs or by
    // groups skipped this time.
    if (!BuildManifest(options.folder, &manifest) || !WriteBytes(root / "MANIFEST.txt", manifest)) {
        WriteMessage(stderr, "manifest: cannot write %s\n", (root / "MANIFEST.txt").string().c_str());
        return 1;
    }
    std::printf("total files %llu bytes %llu\n", static_cast<unsigned long long>(totalFiles),
                static_cast<unsigned long long>(totalBytes));
    return 0;
}
