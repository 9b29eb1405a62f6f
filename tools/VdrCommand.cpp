// dravo-tool vdr pack <folder> [<archive>] | vdr list <archive>
#include "engine/VdrArchive.h"
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"
#include "tools/DravoTool.h"
#include "tools/VdrWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The suffix is compared case-insensitively, so "DATA.VDR" and "data.Vdr" both match, while names
// shorter than four characters never do.
bool EndsWithVdr(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".vdr";
}

// Takes regular files from the folder's top level only, sorted by name, and checks every name and
// the count before reading any file's bytes.
int Pack(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) {
        std::fprintf(stderr, "usage: dravo-tool vdr pack <folder> [<archive>]\n");
        return 2;
    }
    std::error_code ec;
    fs::path folder = ResolveGamePath(args[0]);
    if (!fs::is_directory(folder, ec)) {
        std::fprintf(stderr, "vdr pack: not a folder: %s\n", args[0].c_str());
        return 1;
    }
    fs::path archive;
    if (args.size() == 2) {
        archive = ResolveGamePath(args[1]);
    } else {
        // The default name comes from the canonical path, so "." or "cars/" still yields a last
        // component; folder "cars" gives "cars/cars.VDR", inside the folder being packed.
        std::string last = fs::weakly_canonical(fs::absolute(folder, ec), ec).filename().string();
        // A path with no last component, such as a root, leaves nothing to name the archive after.
        if (last.empty()) {
            std::fprintf(stderr, "vdr pack: the folder has no name to name its archive after\n");
            return 1;
        }
        archive = folder / (last + ".VDR");
    }
    // The canonical absolute form lets the archive be recognised among the folder's entries
    // however it was spelled, even when an explicit archive name lacks the .vdr extension.
    fs::path archiveAbs = fs::weakly_canonical(fs::absolute(archive, ec), ec);

    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string name = e.path().filename().string();
        if (EndsWithVdr(name)) continue;
        if (fs::weakly_canonical(fs::absolute(e.path(), ec), ec) == archiveAbs) continue;
        names.push_back(name);
    }
    if (ec) {
        std::fprintf(stderr, "vdr pack: cannot list %s\n", args[0].c_str());
        return 1;
    }
    // Sorting makes the entry order independent of the order the directory listing returns.
    std::sort(names.begin(), names.end());
    std::vector<VdrSourceFile> files;
    for (const std::string& name : names) {
        // A name must leave room for a terminating NUL in its kVdrNameSize field, so at most
        // kVdrNameSize - 1 characters fit.
        if (name.size() >= kVdrNameSize) {
            std::fprintf(stderr,
                         "vdr pack: file name too long for an archive entry (at most %u characters): %s\n",
                         kVdrNameSize - 1, name.c_str());
            return 1;
        }
    }
    // This check also runs before any file is read, so an oversized set fails without reading
    // data.
    if (names.size() > kVdrMaxEntries) {
        std::fprintf(stderr, "vdr pack: %zu files, an archive holds at most %u\n", names.size(),
                     kVdrMaxEntries);
        return 1;
    }
    for (const std::string& name : names) {
        VdrSourceFile f{name, {}};
        if (!ReadAllBytes((folder / name).string(), &f.bytes)) {
            std::fprintf(stderr, "vdr pack: cannot read %s\n", name.c_str());
            return 1;
        }
        files.push_back(std::move(f));
    }
    std::string error;
    if (!WriteVdrArchive(archive.string(), files, &error)) {
        std::fprintf(stderr, "vdr pack: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// Prints one tab-separated line per directory entry: name, packed size, unpacked size.
int List(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: dravo-tool vdr list <archive>\n");
        return 2;
    }
    HANDLE h = CreateFileA(args[0].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "vdr list: cannot open %s\n", args[0].c_str());
        return 1;
    }
    // The buffer is sized for the largest directory an archive may hold; count receives how many
    // entries were actually filled.
    std::vector<VdrEntry> entries(kVdrMaxEntries);
    uint32_t count = 0;
    bool ok = ReadVdrDirectory(h, entries.data(), kVdrMaxEntries, &count);
    // The handle is closed before the result is checked, so it is released on the failure path
    // too.
    CloseHandle(h);
    if (!ok) {
        std::fprintf(stderr, "vdr list: not a valid archive: %s\n", args[0].c_str());
        return 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const VdrEntry& e = entries[i];
        // The name field may fill all kVdrNameSize bytes with no NUL, so the copy stops at the
        // first NUL or at the field's end.
        std::string name(e.name, std::find(e.name, e.name + kVdrNameSize, '\0'));
        std::printf("%s\t%u\t%u\n", name.c_str(), e.packedSize, e.unpackedSize);
    }
    // Flushing surfaces a write error on stdout, such as a closed pipe, as exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Vdr(const std::vector<std::string>& args) {
    // The subcommand word is dropped before the rest is handed on.
    if (!args.empty() && args[0] == "pack") return Pack({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "list") return List({args.begin() + 1, args.end()});
    std::fprintf(stderr, "usage: dravo-tool vdr pack <folder> [<archive>] | vdr list <archive>\n");
    return 2;
}

const ToolCommandRegistration kRegistration("vdr", "vdr pack <folder> [<archive>] | vdr list <archive>", Vdr);

} // namespace
