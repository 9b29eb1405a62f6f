/*
 * Lists the sub-folders of a save base folder with each one's last-write time in local time, and
 * copies the result into the shared FileUtil listing. A required file name can narrow the list to
 * folders that hold a matching file, which HoldsFile checks folder by folder. FormatSize makes the
 * fixed size text that every entry shows.
 */
#include "player/FileList.h"

#include "platform/FileSystem.h"
#include "player/FileUtil.h"

#include <cstring>

namespace {

// Whether a file (not a folder) directly inside the folder matches the name.
bool HoldsFile(const std::string& folder, const std::string& name) {
    // A name with a separator or ".." could reach outside the folder, so it matches nothing.
    if (name.find_first_of("\\/") != std::string::npos || name.find("..") != std::string::npos) return false;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((folder + "\\" + name).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        found = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    } while (!found && FindNextFileA(search, &data));
    FindClose(search);
    return found;
}

std::string TwoDigits(uint32_t value) {
    std::string text = std::to_string(value);
    // "5" becomes "05"; values with two or more digits stay as they are.
    return text.size() < 2 ? "0" + text : text;
}

} // namespace

std::string FileList::FormatSize(uint32_t size) {
    std::string text = std::to_string(size > 50000 ? 50000 : size);
    if (text.size() > 3) {
        const size_t whole = text.size() - 3;
        // 4711 becomes "4.711", 60000 is capped to "50.000+", and 999 stays "999".
        text = text.substr(0, whole).append(".").append(text, whole, 3);
    }
    if (size > 50000) text += "+";
    return text;
}

void FileList::ListDirectory(const std::string& base, std::vector<FileListEntry>& out,
                             const std::string& requiredFile) {
    out.clear();
    // The shared listing is emptied first, so every early return leaves it empty.
    g_FileUtil.Listing().clear();
    if (base.empty()) return;
    WIN32_FIND_DATAA data;
    // The base itself must exist before its contents are searched.
    HANDLE probe = FindFirstFileA(base.c_str(), &data);
    if (probe == INVALID_HANDLE_VALUE) return;
    FindClose(probe);
    // Joining with an empty name leaves the base with one trailing backslash, ready for "*.*".
    const std::string folder = FileUtil::Join(base, "");
    HANDLE search = FindFirstFileA((folder + "*.*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
                std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
                continue;
            FileListEntry entry;
            entry.name = data.cFileName;
            entry.sizeValue = kEntrySize;
            entry.sizeText = FormatSize(kEntrySize);
            FILETIME local;
            SYSTEMTIME time{};
            FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
            FileTimeToSystemTime(&local, &time);
            entry.year = time.wYear;
            entry.month = time.wMonth;
            entry.day = time.wDay;
            entry.hour = time.wHour;
            entry.minute = time.wMinute;
            entry.second = time.wSecond;
            entry.minuteText = TwoDigits(time.wMinute);
            // The required-file check runs last, after the entry is filled, and skips the folder
            // when no file matches.
            if (!requiredFile.empty() && !HoldsFile(folder + entry.name, requiredFile)) continue;
            out.push_back(entry);
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    g_FileUtil.Listing() = out;
}
