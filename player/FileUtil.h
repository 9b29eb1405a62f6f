#pragma once
// The save-game folder work of the table commands: a current save folder (created, looked up or
// deleted), and whole files read and written inside it. Paths are game paths relative to the working
// directory; names that come from scripts are checked before they reach the disk.
#include "player/FileList.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FileUtil {
public:
    // Longest path the utilities build or accept.
    static constexpr size_t kMaxPath = 4096;
    // Largest file ReadWholeFile loads.
    static constexpr uint64_t kMaxWholeFile = 256ull * 1024 * 1024;

    // The current save folder: base, name, base\name\ and the flag given when it was set.
    struct FolderRecord {
        std::string base;
        std::string name;
        std::string path;
        uint32_t flag = 0;
    };

    // Creates base, then base\name (folders that exist are no error). 1 and the folder becomes the
    // current one, or 0.
    uint32_t CreateDirectoryTree(const std::string& base, const std::string& name, uint8_t flag,
                                 const std::string& unused);
    // 1 and base\name becomes the current folder when it exists, else 0.
    uint32_t FindFiles(const std::string& base, const std::string& name, uint8_t flag);
    // Deletes base\name with its content when it exists: 1, or 0 for an empty or refused base or name.
    uint32_t DeleteDirectoryTree(const std::string& base, const std::string& name, uint8_t flag);
    // Reads the file of the current folder whole into bytes: 0, or 1 (bytes unchanged) when the name is
    // refused, the last folder set-up failed, or the file is missing, unreadable or above kMaxWholeFile.
    uint32_t ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, uint32_t flag);
    // Replaces the file of the current folder with the bytes (WriteAllBytes): a failed or killed write
    // leaves the old file whole. False on any failure.
    bool WriteWholeFile(const std::string& name, const uint8_t* first, const uint8_t* end);
    void Nop(const std::string& text, uint32_t a, uint32_t b, uint32_t c);

    const FolderRecord& GetRecord() const { return m_record; }
    bool LastFolderSetupFailed() const { return m_setupFailed; }
    std::vector<FileListEntry>& Listing() { return m_listing; }
    // Records filled by other parts of the front end; only emptied here.
    std::vector<std::array<std::string, 5>>& Records() { return m_records; }
    // Empties the record, the listing and the failure mark.
    void Clear();

    // Whether a file can be made and deleted in the folder.
    static bool IsFolderWritable(const std::string& folder);
    // Deletes a folder and everything below it; a symbolic link is removed, never followed. A trailing
    // separator is ignored. The result is that of removing the folder itself.
    static bool DeleteTree(const std::string& path);
    // A data-set file whose tables the scripts could not load, so that the menus go on with their own: a
    // damaged one is named once on standard error, a missing one (a player's file before its first save)
    // once in the log.
    static void NoteTablesNotLoaded(const std::string& name);
    // A data-set file that holds tables the scripts do not take from it: named once on standard error with
    // what is left out.
    static void NoteTablesLeftOut(const std::string& name, const std::string& what);
    // A file the scripts could not write: named on standard error with why, at every failure.
    static void NoteNotSaved(const std::string& name, const std::string& why);
    // A relative path without ".." components, drive or root, at most kMaxPath bytes.
    static bool IsSafeRelativePath(const std::string& path);
    // One non-empty path component: not "." or "..", free of \ / : * ? " < > |.
    static bool IsSafeName(const std::string& name);
    // a + "\" + b, with no second separator when a already ends in one.
    static std::string Join(const std::string& a, const std::string& b);

private:
    void ResetRecord();

    std::vector<std::array<std::string, 5>> m_records;
    std::vector<FileListEntry> m_listing;
    FolderRecord m_record;
    bool m_setupFailed = false;
};

// The one file utility of the program.
extern FileUtil g_FileUtil;
