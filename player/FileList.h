#pragma once
// The listing of save-game folders: the sub-folders of a base folder with their last-write time.
#include <cstdint>
#include <string>
#include <vector>

struct FileListEntry {
    std::string name;
    uint32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    std::string sizeText;
    uint32_t sizeValue = 0;
    // The minute with two digits ("05").
    std::string minuteText;
};

class FileList {
public:
    // The size every entry shows.
    static constexpr uint32_t kEntrySize = 4711;

    // Lists the folders directly below base (not "." and "..") into out and into the stored listing.
    // With a required file name a folder is listed only when a file (not a folder) directly inside it
    // matches the name ('*' and '?' wildcards, case-insensitive); a name with a separator or ".." matches
    // nothing. An empty or missing base gives an empty list.
    static void ListDirectory(const std::string& base, std::vector<FileListEntry>& out,
                              const std::string& requiredFile);
    // The number capped at 50000, with "." before the last three digits and "+" when it was capped.
    static std::string FormatSize(uint32_t size);
};
