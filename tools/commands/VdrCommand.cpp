// dravo-tool vdr pack <folder> [<archive>] | vdr list <archive>
#include "engine/VdrArchive.h"
#include "platform/CodePage1252.h"
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"
#include "tools/formats/VdrWriter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace vdr_command {
namespace {

// Compares the last four characters with ".vdr" regardless of case, so "A.VdR" matches. A name
// shorter than four characters never matches.
bool EndsWithVdr(const std::string& name) {
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".vdr";
}

// Names on the command line and in the folder are the disk's (UTF-8); archive entries and the game's file
// calls take Windows-1252. False (reported) for a name that has no Windows-1252 form.
bool GameName(const char* what, const std::string& disk, std::string* game) {
    // Succeeds only when every character has an exact Windows-1252 form. On failure it writes the
    // message and the caller exits with 1.
    if (Utf8ToWindows1252Exact(disk, game)) return true;
    WriteMessage(stderr, "vdr: %s has no Windows-1252 form: %s\n", what, disk.c_str());
    return false;
}

// Takes one or two positional words. The folder and archive names are turned into game names, the
// folder's regular files are listed, sorted and checked for name length and count, then all of
// them are read into memory before the archive is written. Any failure exits with 1 and a message.
int Pack(const std::vector<std::string>& words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(words, 1, 2)) return status;
    const std::vector<std::string>& args = parser.Positional();
    std::error_code ec;
    std::string folderGame;
    // The folder is converted to Windows-1252 first, and ResolveGamePath then works on that game
    // form.
    if (!GameName("folder", args[0], &folderGame)) return 1;
    fs::path folder = ResolveGamePath(folderGame);
    if (!fs::is_directory(folder, ec)) {
        // A path that names nothing is said to be missing; a file, to be no folder.
        if (!fs::exists(folder, ec))
            WriteMessage(stderr, "vdr pack: not a folder: %s: there is no such folder\n", args[0].c_str());
        else
            WriteMessage(stderr, "vdr pack: not a folder: %s\n", args[0].c_str());
        return 1;
    }
    std::string archiveGame;
    // An archive named on the command line is used as given, after conversion. Without one, the
    // archive is named after the folder and placed inside it.
    if (args.size() == 2) {
        if (!GameName("archive", args[1], &archiveGame)) return 1;
    } else {
        // Uses the last part of the folder's absolute, canonical path, so "." or "cars\" still
        // yields the folder's real name. For the folder "cars" this gives "cars\CARS.VDR". A path
        // with no last part, such as a drive root, gives an empty name and is refused.
        std::string last = fs::weakly_canonical(fs::absolute(folder, ec), ec).filename().string();
        if (last.empty()) {
            WriteMessage(stderr, "vdr pack: the folder has no name to name its archive after\n");
            return 1;
        }
        if (!GameName("folder", last, &last)) return 1;
        archiveGame = folderGame + "\\" + last + ".VDR";
    }
    // The archive's canonical path is kept so that a file at that same path (an archive being
    // rebuilt, even one without a .vdr ending) is left out of the listing below.
    fs::path archiveAbs = fs::weakly_canonical(fs::absolute(ResolveGamePath(archiveGame), ec), ec);

    std::vector<std::string> names;
    // Only regular files are packed, so subfolders are skipped. A single file name with no
    // Windows-1252 form stops the whole pack.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec)) continue;
        std::string name;
        if (!GameName("file name", e.path().filename().string(), &name)) return 1;
        // Files ending in .vdr are never packed, so archives already in the folder stay out of the
        // new one.
        if (EndsWithVdr(name)) continue;
        if (fs::weakly_canonical(fs::absolute(e.path(), ec), ec) == archiveAbs) continue;
        names.push_back(name);
    }
    // A listing error recorded in ec ends the pack before any file is read.
    if (ec) {
        WriteMessage(stderr, "vdr pack: cannot list %s\n", args[0].c_str());
        return 1;
    }
    // Sorting gives a fixed entry order. std::string compares bytes as unsigned, so bytes from
    // 0x80 sort after ASCII and capitals sort before small letters.
    std::sort(names.begin(), names.end());
    std::vector<VdrSourceFile> files;
    for (const std::string& name : names) {
        // A name must leave room for its terminating zero in the entry: with kVdrNameSize bytes,
        // at most kVdrNameSize - 1 characters are allowed. The first name that is too long stops
        // the pack.
        if (name.size() >= kVdrNameSize) {
            WriteMessage(stderr,
                         "vdr pack: file name too long for an archive entry (at most %u characters): %s\n",
                         kVdrNameSize - 1, Windows1252ToUtf8(name).c_str());
            return 1;
        }
    }
    // Too many files are refused before any of them is read.
    if (names.size() > kVdrMaxEntries) {
        WriteMessage(stderr, "vdr pack: %zu files, an archive holds at most %u\n", names.size(),
                     kVdrMaxEntries);
        return 1;
    }
    for (const std::string& name : names) {
        VdrSourceFile f{name, {}};
        // Reads through the game-form path. When no specific reason can be found, "a read failed"
        // is reported instead.
        if (!ReadAllBytes(folderGame + "\\" + name, &f.bytes)) {
            const std::string reason = UnreadableFileReason(ResolveGamePath(folderGame + "\\" + name));
            WriteMessage(stderr, "vdr pack: cannot read %s: %s\n", Windows1252ToUtf8(name).c_str(),
                         reason.empty() ? "a read failed" : reason.c_str());
            return 1;
        }
        files.push_back(std::move(f));
    }
    std::string error;
    // Writing is the last step, so the archive is only written once every file has been read. The
    // writer's error text is in Windows-1252 and is converted back to UTF-8 for the message.
    if (!WriteVdrArchive(archiveGame, files, &error)) {
        WriteMessage(stderr, "vdr pack: %s\n", Windows1252ToUtf8(error).c_str());
        return 1;
    }
    return 0;
}

// Opens the archive by its Windows-1252 name for shared reading and reads its directory into room
// for kVdrMaxEntries entries. It prints one line per entry: name, packed size and unpacked size,
// separated by tabs.
int List(const std::vector<std::string>& words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(words, 1)) return status;
    const std::vector<std::string>& args = parser.Positional();
    std::string archiveGame;
    if (!GameName("archive", args[0], &archiveGame)) return 1;
    HANDLE h = CreateFileA(archiveGame.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        WriteMessage(stderr, "vdr list: cannot open %s: %s\n", args[0].c_str(),
                     RefusedFileReason(archiveGame, "it cannot be opened").c_str());
        return 1;
    }
    std::vector<VdrEntry> entries(kVdrMaxEntries);
    uint32_t count = 0;
    bool ok = ReadVdrDirectory(h, entries.data(), kVdrMaxEntries, &count);
    CloseHandle(h);
    if (!ok) {
        WriteMessage(stderr, "vdr list: not a valid archive: %s\n", args[0].c_str());
        return 1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const VdrEntry& e = entries[i];
        // The name ends at its first zero byte, but never past kVdrNameSize bytes, so a name
        // filling the whole field with no zero is taken as it stands.
        std::string name(e.name, std::find(e.name, e.name + kVdrNameSize, '\0'));
        std::printf("%s\t%u\t%u\n", Windows1252ToUtf8(name).c_str(), e.packedSize, e.unpackedSize);
    }
    // A failed flush of standard output, such as a closed pipe, makes the exit status 1 even
    // though the lines were formatted.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

const ToolCommandRegistration kRegistration("vdr", "packs a folder into a VDR archive and lists archives");
const ToolSubcommandRegistration kPack("vdr", "pack", "<folder> [<archive>]", Pack);
const ToolSubcommandRegistration kList("vdr", "list", "<archive>", List);

} // namespace
} // namespace vdr_command
