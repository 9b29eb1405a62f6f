#include "QUIMCommon/NVQ/MusicDatabase.h"

#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"
#include "platform/ProfileIni.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <strings.h>
#include <vector>

namespace NVQ {

namespace {

const char kFolder[] = "MyMusic";
const char kAlbumFile[] = "MyMusic\\AlbUid_DB.ini";
constexpr size_t kShownLength = 24;
const char kEllipsis = '\x85';

// The numbers a number file gives, and the highest of them.
struct NumbersGiven {
    std::vector<bool> used;
    uint32_t highest = 0;
};

// The first file of a scan that could not be written, and why; the number files whose damaged counter the
// scan has named; and the numbers each number file gives, read once a scan and kept up to date as the scan
// gives new ones.
struct WriteFault {
    std::string file;
    DWORD error = 0;
    std::set<std::string> damagedCounters;
    std::map<std::string, NumbersGiven> numbers;
};

// Says on standard error that the numbers could not be kept; true when nothing failed.
bool TellWriteFault(const WriteFault& fault) {
    if (fault.file.empty()) return true;
    WriteUserLine("the music list is shown, but " + fault.file + " could not be written (" +
                  LastErrorReason(fault.error) + "): the songs' numbers are not kept for the next run");
    return false;
}

// A number fills its 16 bits of the song's id (album number high, song number low): after 65535 comes 1.
constexpr uint32_t kLargestNumber = 0xFFFF;

// The numbers the file's "UIDs" section gives, read as NumberOf reads them and cut to their 16 bits, and the
// highest of them.
std::vector<bool> NumbersInUse(const std::string& file, uint32_t* highest) {
    std::vector<char> keys(4096);
    for (;;) {
        const DWORD n =
            GetPrivateProfileString("UIDs", nullptr, "", keys.data(), DWORD(keys.size()), file.c_str());
        if (size_t(n) + 2 < keys.size() || keys.size() >= (64u << 20)) break;
        keys.assign(keys.size() * 2, '\0');
    }
    std::vector<bool> used(kLargestNumber + 1, false);
    *highest = 0;
    for (const char* key = keys.data(); *key; key += std::strlen(key) + 1) {
        char value[32] = {};
        GetPrivateProfileString("UIDs", key, "0", value, sizeof value, file.c_str());
        const uint32_t number = static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) & kLargestNumber;
        used[number] = true;
        *highest = std::max(*highest, number);
    }
    return used;
}

// "CurrentID" as the game writes it: decimal digits, a number no larger than a number can be.
bool ReadCounter(const std::string& text, uint32_t* counter) {
    if (text.empty()) {
        *counter = 0;
        return true;
    }
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *counter = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
    return *counter <= kLargestNumber;
}

// Names a damaged counter on standard error, once per file in a scan (the new number written back mends it
// for the scans after).
void TellDamagedCounter(const std::string& file, const std::string& text, const char* what,
                        WriteFault& scan) {
    if (!scan.damagedCounters.insert(file).second) return;
    const std::string damage =
        text.empty() ? "its counter CurrentID is missing" : "its counter CurrentID=" + text + " is damaged";
    WriteUserLine(file + ": " + damage + ": the new " + what +
                  " are numbered after the highest number in use");
}

// A new number for the file: the one after its "CurrentID", passing over numbers already given. A counter
// that is not a number, lies beyond the numbers or below one already given would repeat a number: it is
// named, and the numbers go on after the highest one in use.
uint32_t NewNumber(const std::string& file, const char* what, WriteFault& scan) {
    char buffer[32] = {};
    GetPrivateProfileString("Current", "CurrentID", "", buffer, sizeof buffer, file.c_str());
    const std::string text = buffer;
    auto [given, fresh] = scan.numbers.try_emplace(file);
    NumbersGiven& numbers = given->second;
    if (fresh) numbers.used = NumbersInUse(file, &numbers.highest);
    uint32_t number = 0;
    if (!ReadCounter(text, &number) || number < numbers.highest) {
        TellDamagedCounter(file, text, what, scan);
        number = numbers.highest;
    }
    for (uint32_t tries = 0; tries < kLargestNumber; ++tries) {
        number = number % kLargestNumber + 1;
        if (!numbers.used[number]) break;
    }
    numbers.used[number] = true;
    numbers.highest = std::max(numbers.highest, number);
    return number;
}

// The number of key in the file; a missing one is given a new number (NewNumber), which is written back with
// the file's "CurrentID" (the first file whose write fails goes into fault).
uint32_t NumberOf(const char* key, const std::string& file, const char* what, WriteFault& fault) {
    char buffer[32] = {};
    GetPrivateProfileString("UIDs", key, "0", buffer, sizeof buffer, file.c_str());
    uint32_t number = static_cast<uint32_t>(std::strtoul(buffer, nullptr, 10));
    if (number != 0) return number;
    number = NewNumber(file, what, fault);
    const std::string text = std::to_string(static_cast<int32_t>(number));
    if ((!WritePrivateProfileString("Current", "CurrentID", text.c_str(), file.c_str()) ||
         !WritePrivateProfileString("UIDs", key, text.c_str(), file.c_str())) &&
        fault.file.empty()) {
        fault.error = GetLastError();
        fault.file = file;
    }
    return number;
}

void PrepareColumn(CF_NDTabelle& table, uint32_t id, const char* label) {
    if (table.GetColumn(id).IsEmptyColumn()) {
        TableColumn column;
        column.SetId(id);
        table.SetColumn(id, column);
    }
    TableColumn& column = table.GetColumn(id);
    column.Resize(1);
    column.SetLabel(label);
}

const uint32_t kSongColumns[5] = {1, 2, 3, 4, 6};

// ScanSongs, with the write fault kept for the whole scan.
void ScanSongsInto(CF_NDTabelle& table, const char* album, WriteFault& fault);

} // namespace

bool MusicDatabase::SplitExtension(const std::string& fileName, std::string& extension) {
    const size_t dot = fileName.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || fileName.size() - dot > 6) return false;
    extension = fileName.substr(dot);
    return true;
}

// Compared ignoring case: an exact comparison with the upper-case forms would leave out "song.mp3", and
// most music files on Linux are named in lower case.
bool MusicDatabase::IsMusicFile(const std::string& extension) {
    static const char* const kExtensions[] = {".WAV", ".WMA", ".MP3", ".MP2",
                                              ".OGG", ".AC3", ".AIF", ".AIFF"};
    for (const char* known : kExtensions)
        if (strcasecmp(extension.c_str(), known) == 0) return true;
    return false;
}

bool MusicDatabase::ScanAlbums(CF_NDTabelle& table) {
    if (table.IsEmptyTable()) return true;
    PrepareColumn(table, 1, "album");
    PrepareColumn(table, 2, "titel");
    PrepareColumn(table, 3, "PlayTime");
    PrepareColumn(table, 4, "id");
    PrepareColumn(table, 6, "File");
    for (uint32_t id : {1u, 2u, 3u, 6u})
        table.GetCell(id, 0).SetText("");
    table.GetCell(4, 0).SetLong(0);
    WriteFault fault;
    ScanSongsInto(table, nullptr, fault);

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA("MyMusic\\*.*", &data);
    if (search == INVALID_HANDLE_VALUE) return TellWriteFault(fault);
    std::vector<std::string> albums;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(data.cFileName, ".") != 0 &&
            std::strcmp(data.cFileName, "..") != 0)
            albums.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    for (const std::string& album : albums)
        ScanSongsInto(table, album.c_str(), fault);
    return TellWriteFault(fault);
}

bool MusicDatabase::ScanSongs(CF_NDTabelle& table, const char* album) {
    WriteFault fault;
    ScanSongsInto(table, album, fault);
    return TellWriteFault(fault);
}

namespace {

void ScanSongsInto(CF_NDTabelle& table, const char* album, WriteFault& fault) {
    std::string albumName = kFolder;
    std::string pattern = "MyMusic\\*.*";
    uint32_t albumNumber = 0;
    if (album) {
        if (strcasecmp(album, kFolder) == 0) return;
        albumName = album;
        pattern = std::string(kFolder) + "\\" + album + "\\*.*";
        albumNumber = NumberOf(album, kAlbumFile, "albums", fault);
    }
    const std::string songFile = std::string(kFolder) + "\\" + albumName + "_SongUid_DB.ini";

    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::string> songs;
    do {
        std::string extension;
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
            MusicDatabase::SplitExtension(data.cFileName, extension) && MusicDatabase::IsMusicFile(extension))
            songs.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);

    const std::string shownAlbum =
        albumName.size() <= kShownLength ? albumName : albumName.substr(0, kShownLength) + kEllipsis;
    for (const std::string& song : songs) {
        const uint32_t songNumber = NumberOf(song.c_str(), songFile, "songs", fault);
        int32_t row = table.GetColumn(1).GetRowCount();
        if (row < 1) row = 1;
        for (uint32_t id : kSongColumns)
            table.GetColumn(id).Resize(row + 1);
        const std::string title =
            song.size() <= kShownLength ? song : kEllipsis + song.substr(song.size() - (kShownLength - 1));
        table.GetCell(1, row).SetText(shownAlbum);
        table.GetCell(2, row).SetText(title);
        table.GetCell(3, row).SetText("1:00");
        table.GetCell(4, row).SetLong(static_cast<int32_t>((albumNumber << 16) + (songNumber & 0xFFFFu)));
        const std::string file =
            album ? std::string(kFolder) + "\\" + album + "\\" + song : std::string(kFolder) + "\\" + song;
        table.GetCell(6, row).SetText(file);
    }
}

} // namespace

} // namespace NVQ
