/*
 * Keeps saved replays as files under the "Replays" folder: one MAIN file per place, plus side
 * files named by swapping its extension. A place counts as taken when its MAIN file exists, and
 * FirstFreeReplaySlot and ReadSavedReplayInfo look only at that file. CopyReplayToSlot checks the
 * source MAIN file with CheckReplayMain before it touches the place, and it writes the MAIN file
 * last. DeleteSavedReplay removes every stream of a place. ReadSavedReplayInfo runs the same check
 * on the stored header to decide whether a place is playable.
 */
#include "race/replay/SavedReplays.h"

#include "platform/FileSystem.h"
#include "race/replay/ReplayFormatCheck.h"
#include "race/replay/ReplayRecordState.h"

#include <cstring>

namespace {

constexpr const char* kSavedReplayFolder = "Replays";

bool ValidSlot(int32_t slot) {
    return slot >= 1 && slot <= kSavedReplaySlots;
}

// Everything after the last dot is replaced, so "Replays\Replay3.rpy" with the "rps" stream gives
// "Replays\Replay3.rps". A path without a dot keeps its whole text, because substr with npos takes
// the full string, and gets the extension appended after a dot.
std::string StreamPath(const std::string& mainPath, int stream) {
    return mainPath.substr(0, mainPath.find_last_of('.')) + "." + kReplayStreamExtensions[stream];
}

// A directory with the file's name does not count as present.
bool Exists(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

std::string SavedReplayPath(int32_t slot) {
    return std::string(kSavedReplayFolder) + "\\Replay" + std::to_string(slot) + ".rpy";
}

// Places are tried in order, so a gap left by a deletion is filled before any higher place.
int32_t FirstFreeReplaySlot() {
    for (int32_t slot = 1; slot <= kSavedReplaySlots; ++slot)
        if (!Exists(SavedReplayPath(slot))) return slot;
    return 0;
}

bool CopyReplayToSlot(const std::string& mainPath, int32_t slot) {
    if (!ValidSlot(slot)) return false;
    std::string streams[kReplayStreams];
    bool present[kReplayStreams] = {};
    // The MAIN file is read and checked against its own length before any side file is read. A
    // refused source leaves the place as it was.
    present[kReplayMain] = ReadAllBytes(mainPath, &streams[kReplayMain]);
    ReplayMainCheck check;
    if (!present[kReplayMain] || !CheckReplayMain(Bytes(streams[kReplayMain]), streams[kReplayMain].size(),
                                                  streams[kReplayMain].size(), &check))
        return false;
    // A missing side file is not an error; present records it, so the writing loop deletes any old
    // file of that stream instead.
    for (int s = kReplaySkid; s < kReplayStreams; ++s)
        present[s] = ReadAllBytes(StreamPath(mainPath, s), &streams[s]);

    // The result is not checked here, for example when the folder already exists; a folder that is
    // really missing makes the writes below fail.
    CreateDirectoryA(kSavedReplayFolder, nullptr);
    const std::string target = SavedReplayPath(slot);
    // The side files first and the MAIN file last: the place counts as taken only once it is whole. A side
    // file the source lacks must not stay behind from an older replay of this place.
    bool ok = true;
    for (int s = kReplayStreams - 1; ok && s >= 0; --s) {
        const std::string path = StreamPath(target, s);
        // For an absent stream, the comma expression deletes any old file and succeeds only if the
        // file is really gone.
        ok = present[s] ? WriteAllBytes(path, streams[s]) : (DeleteFileA(path.c_str()), !Exists(path));
    }
    // Any failed step removes every stream of the place, including the ones already written.
    if (!ok) DeleteSavedReplay(slot);
    return ok;
}

bool DeleteSavedReplay(int32_t slot) {
    if (!ValidSlot(slot)) return false;
    bool gone = true;
    // Every stream is tried even after one fails; the result is false if any file survives.
    for (int s = 0; s < kReplayStreams; ++s) {
        const std::string path = StreamPath(SavedReplayPath(slot), s);
        DeleteFileA(path.c_str());
        gone = gone && !Exists(path);
    }
    return gone;
}

bool ReadSavedReplayInfo(int32_t slot, SavedReplayInfo* info) {
    *info = SavedReplayInfo{};
    if (!ValidSlot(slot)) return false;
    const std::string path = SavedReplayPath(slot);
    WIN32_FIND_DATAA found{};
    const HANDLE search = FindFirstFileA(path.c_str(), &found);
    // A missing MAIN file means an empty place; for a valid slot this is the only false result.
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    FILETIME local{};
    FileTimeToLocalFileTime(&found.ftLastWriteTime, &local);
    FileTimeToSystemTime(&local, &info->Saved);

    // The header is all that is read: the checks need the file's length besides.
    std::string head(kReplayMaxHeaderSize, '\0');
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    // From here on the place counts as present. A file that cannot be opened or fails the checks
    // keeps Playable false, which ListReplays shows as "DAMAGED".
    if (file == INVALID_HANDLE_VALUE) return true;
    DWORD read = 0, sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file, &sizeHigh);
    // At most kReplayMaxHeaderSize bytes are read. read holds how many arrived, so a short file
    // passes the smaller length to the check.
    ReadFile(file, head.data(), DWORD(head.size()), &read, nullptr);
    CloseHandle(file);
    const uint64_t fileSize = (uint64_t(sizeHigh) << 32) | sizeLow;
    ReplayMainCheck check;
    if (!CheckReplayMain(Bytes(head), read, fileSize, &check)) return true;
    const ReplayHeader& h = check.Header;
    info->Playable = true;
    // The names are fixed-size fields that need not end in a zero; strnlen keeps each copy inside
    // its field.
    info->TrackName.assign(h.TrackName, strnlen(h.TrackName, sizeof h.TrackName));
    info->Track = int32_t(h.Track);
    info->RaceMode = int32_t(h.RaceMode);
    info->Cars = int32_t(h.CarCount);
    const char* type = h.Cars[h.PlayerCar].TypeName;
    info->PlayerCarType.assign(type, strnlen(type, sizeof h.Cars[0].TypeName));
    return true;
}
