/*
 * Keeps the current save folder and does the file work around it: checking names and paths,
 * creating, finding and deleting folder trees, testing that a folder can be written, and reading
 * or writing whole files inside it. CreateDirectoryTree and FindFiles set the folder record and
 * clear m_setupFailed on success. On failure they leave the record empty and the flag set, and
 * ReadWholeFile and WriteWholeFile refuse to work while it is set. Problems with game files are
 * passed on to the user-message helpers.
 */
#include "player/FileUtil.h"

#include "engine/UserMessage.h"
#include "platform/FileSystem.h"
#include "platform/Handle.h"
#include "platform/LastError.h"
#include "platform/Time.h"

#include <cstring>

// This is the one shared instance, and FileList writes its listing here.
FileUtil g_FileUtil;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

bool Exists(const std::string& path, WIN32_FIND_DATAA* data) {
    HANDLE search = FindFirstFileA(path.c_str(), data);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

std::string StripTrailingSeparators(std::string path) {
    while (path.size() > 1 && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

} // namespace

// Accepts a relative path with no drive colon, no leading separator, no ".." component and no more
// than kMaxPath characters.
bool FileUtil::IsSafeRelativePath(const std::string& path) {
    if (path.empty() || path.size() > kMaxPath) return false;
    if (IsSeparator(path[0]) || path.find(':') != std::string::npos) return false;
    size_t start = 0;
    // Using <= size lets the last component be checked too, even an empty one after a trailing
    // separator.
    while (start <= path.size()) {
        size_t stop = start;
        while (stop < path.size() && !IsSeparator(path[stop]))
            ++stop;
        // Only a whole ".." component fails: "a\..\b" is refused, while "a..b" and "..a" pass.
        if (path.compare(start, stop - start, "..") == 0 && stop - start == 2) return false;
        start = stop + 1;
    }
    return true;
}

bool FileUtil::IsSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxPath) return false;
    // Rejects separators, the drive colon, wildcards and the other characters Windows refuses in
    // names.
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string FileUtil::Join(const std::string& a, const std::string& b) {
    // Puts one backslash between the parts unless a already ends in a separator; an empty a gives
    // b alone.
    if (a.empty() || IsSeparator(a.back())) return a + b;
    return a + "\\" + b;
}

void FileUtil::ResetRecord() {
    m_record = FolderRecord();
}

void FileUtil::Clear() {
    ResetRecord();
    m_records.clear();
    m_listing.clear();
    m_setupFailed = false;
}

uint32_t FileUtil::CreateDirectoryTree(const std::string& base, const std::string& name, uint8_t flag,
                                       const std::string&) {
    ResetRecord();
    // The flag is set before any check, so each early return leaves reads and writes refused.
    m_setupFailed = true;
    if (!IsSafeRelativePath(base) || !IsSafeName(name)) return 0;
    const std::string path = Join(base, name);
    // The extra character allows for the backslash that the record's path gets.
    if (path.size() + 1 > kMaxPath) return 0;
    // Only the last level of the base is created, so its parent folders must already exist.
    if (!CreateDirectoryA(base.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return 0;
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
        if (GetLastError() != ERROR_ALREADY_EXISTS) return 0;
        IsFolderWritable(path);
    }
    // The path ends in a backslash so file names can be appended to it directly.
    m_record = FolderRecord{base, name, path + "\\", flag};
    m_setupFailed = false;
    return 1;
}

uint32_t FileUtil::FindFiles(const std::string& base, const std::string& name, uint8_t flag) {
    ResetRecord();
    m_setupFailed = true;
    if (!IsSafeRelativePath(base) || !IsSafeName(name)) return 0;
    const std::string path = Join(base, name);
    WIN32_FIND_DATAA data;
    if (path.size() + 1 > kMaxPath || !Exists(path, &data)) return 0;
    m_record = FolderRecord{base, name, path + "\\", flag};
    m_setupFailed = false;
    return 1;
}

uint32_t FileUtil::DeleteDirectoryTree(const std::string& base, const std::string& name, uint8_t) {
    ResetRecord();
    if (base.empty() || !IsSafeRelativePath(base) || !IsSafeName(name)) return 0;
    m_setupFailed = false;
    const std::string path = Join(base, name);
    if (path.size() + 1 > kMaxPath) return 0;
    WIN32_FIND_DATAA data;
    // A folder that is already gone counts as deleted.
    if (!Exists(path, &data)) return 1;
    // A reparse point is deleted as an entry rather than walked, so the tree behind the link is
    // left alone.
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        DeleteFileA(path.c_str());
    else
        DeleteTree(path + "\\");
    return 1;
}

// Deletes the folder's contents depth first, then the folder itself; the result says only whether
// the folder itself was removed.
bool FileUtil::DeleteTree(const std::string& folder) {
    const std::string path = StripTrailingSeparators(folder);
    if (path.empty() || path.size() > kMaxPath) return false;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA((path + "\\*.*").c_str(), &data);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string item = path + "\\" + data.cFileName;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                DeleteFileA(item.c_str());
            } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                // "." and ".." are skipped because walking them would lead back to the folder and
                // its parent.
                if (std::strcmp(data.cFileName, ".") != 0 && std::strcmp(data.cFileName, "..") != 0)
                    DeleteTree(item);
            } else {
                DeleteFileA(item.c_str());
            }
        } while (FindNextFileA(search, &data));
        FindClose(search);
    }
    Sleep(10);
    return RemoveDirectoryA(path.c_str()) != FALSE;
}

bool FileUtil::IsFolderWritable(const std::string& folder) {
    char name[MAX_PATH] = {};
    // With a unique value of 0, GetTempFileNameA creates an empty file with a fresh name in the
    // folder.
    if (GetTempFileNameA(Join(folder, "").c_str(), "tst", 0, name) == 0) return false;
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        static const char kText[] = "kill me!";
        DWORD written = 0;
        WriteFile(file, kText, sizeof kText - 1, &written, nullptr);
        CloseHandle(file);
    }
    // The test passes when the file can be deleted again.
    return DeleteFileA(name) != FALSE;
}

// Returns 0 when the file was read in full into bytes; otherwise returns 1 and leaves bytes
// untouched.
uint32_t FileUtil::ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, uint32_t) {
    // After a failed save-folder set-up the folder path is empty: the bare name would read (and a write
    // overwrite) a file of the working folder, the game's own, instead of the save game asked for.
    if (m_setupFailed || !IsSafeRelativePath(name)) return 1;
    const std::string path = m_record.path + name;
    if (path.size() > kMaxPath) return 1;
    HANDLE file =
        CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    DWORD high = 0;
    const DWORD low = GetFileSize(file, &high);
    // The high part is kept so that a file over 4 GiB fails the kMaxWholeFile check instead of
    // being cut to its low 32 bits.
    const uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    uint32_t result = 1;
    if (size <= kMaxWholeFile) {
        std::vector<uint8_t> content(static_cast<size_t>(size));
        DWORD read = 0;
        if (ReadFile(file, content.data(), static_cast<DWORD>(size), &read, nullptr) && read == size) {
            // The swap hands over the buffer without a copy, and only after a full read.
            bytes.swap(content);
            result = 0;
        }
    }
    CloseHandle(file);
    return result;
}

bool FileUtil::WriteWholeFile(const std::string& name, const uint8_t* first, const uint8_t* end) {
    // As ReadWholeFile: nothing lands in the working folder after a failed save-folder set-up.
    if (m_setupFailed || !IsSafeRelativePath(name) || end < first) return false;
    const std::string path = m_record.path + name;
    if (path.size() > kMaxPath) return false;
    // Earlier versions wrote through "<name>.part"; one a killed copy left behind goes with this write.
    DeleteFileA((path + ".part").c_str());
    // The size comes from the two pointers, so an empty range gives a size of 0.
    return WriteAllBytes(path, first, static_cast<size_t>(end - first));
}

void FileUtil::NoteTablesNotLoaded(const std::string& name) {
    // Reports the file with a fixed reason text.
    NoteFileGoneWithout(name, "not loaded: the menus keep their defaults");
}

void FileUtil::NoteTablesLeftOut(const std::string& name, const std::string& what) {
    ReportFileFaultOnce(name, what);
}

void FileUtil::NoteNotSaved(const std::string& name, const std::string& why) {
    // The reason is prefixed with "not saved: ".
    ReportFileFault(name, "not saved: " + why);
}

void FileUtil::Nop(const std::string&, uint32_t, uint32_t, uint32_t) {}
