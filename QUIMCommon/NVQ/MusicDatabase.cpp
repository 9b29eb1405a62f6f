#include "QUIMCommon/NVQ/MusicDatabase.h"

#include "QUIMCommon/NVQ/MusicNumberFile.h"

#include "platform/CodePage1252.h"
#include "platform/FileSystem.h"
#include "platform/GameName.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string_view>
#include <strings.h>
#include <vector>

namespace NVQ {

namespace {

const char kFolder[] = "MyMusic";
const char kAlbumFile[] = "MyMusic\\AlbUid_DB.ini";
constexpr size_t kShownLength = 24;
const char kEllipsis = '\x85';

// A music number file as one scan uses it: read once, its damage, the numbers it gives.
struct ScanFile {
    explicit ScanFile(const std::string& path) : file(path) {}
    MusicNumberFile file;
    NumberFileDamage text;
    std::string counter; // the counter's damage, "" while it is whole
    // The names whose numbers the damage changed or lost, with the numbers they have now.
    std::vector<std::string> changed;
    const char* what = "songs";
    std::vector<bool> used; // the numbers given, read at the first new number
    uint32_t highest = 0;
};

// One scan: the number files it read (by path, each written once at its end, in the order first read), the
// album names listed, and the first file that could not be written and why.
struct WriteFault {
    std::map<std::string, ScanFile> files;
    std::vector<ScanFile*> order;
    std::set<std::string> albums;
    std::string file;
    DWORD error = 0;
};

// The file as this scan reads it: read and checked at its first use.
ScanFile& FileOf(const std::string& path, const char* what, WriteFault& scan) {
    const auto found = scan.files.find(path);
    if (found != scan.files.end()) return found->second;
    ScanFile& file = scan.files.try_emplace(path, path).first->second;
    file.text = CheckNumberFile(file.file.Bytes());
    file.what = what;
    scan.order.push_back(&file);
    return file;
}

// Names on standard error, once per file, the damage that changed or lost a number in this scan: the
// counter's (new numbers follow the highest in use) and the text's (the names it holds no whole number for,
// with the numbers they have now). A damage that changed nothing is not named.
void TellDamages(const WriteFault& scan) {
    constexpr size_t kNamesShown = 5;
    for (const auto& [file, damage] : scan.files) {
        std::string clauses;
        if (!damage.counter.empty())
            clauses =
                damage.counter + ": the new " + damage.what + " are numbered after the highest number in use";
        if (!damage.changed.empty()) {
            std::string names;
            for (size_t i = 0; i < damage.changed.size() && i < kNamesShown; ++i)
                names.append(i ? ", " : "").append(damage.changed[i]);
            if (damage.changed.size() > kNamesShown)
                names += ", and " + std::to_string(damage.changed.size() - kNamesShown) + " more";
            clauses.append(clauses.empty() ? "" : "; ")
                .append(std::string("the ") + damage.what + " it holds no whole number for: " + names);
        }
        if (clauses.empty()) continue;
        WriteUserLine(file + ": " +
                      (damage.text.fault.empty() ? "" : "is damaged (" + damage.text.fault + "): ") +
                      clauses);
    }
}

// Writes each number file that got new numbers, once; says on standard error what the scan found damaged,
// and that the numbers could not be kept; true when nothing failed.
bool FinishScan(WriteFault& scan, std::string* failure = nullptr) {
    for (const ScanFile* file : scan.order)
        if (!file->file.Write() && scan.file.empty()) {
            scan.error = GetLastError();
            scan.file = file->file.Path();
        }
    TellDamages(scan);
    if (scan.file.empty()) return true;
    const std::string why = LastErrorReason(scan.error);
    WriteUserLine("the music list is shown, but " + scan.file + " could not be written (" + why +
                  "): the songs' numbers are not kept for the next run");
    if (failure) *failure = ShownName(scan.file) + ": " + why;
    return false;
}

// A number fills its 16 bits of the song's id (album number high, song number low): after 65535 comes 1.
constexpr uint32_t kLargestNumber = 0xFFFF;

// A value as the game has always read it: through a buffer of 32 bytes.
std::string ValueAsRead(const std::string& value) {
    return value.substr(0, 31);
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

// A new number for the file: the one after its counter, passing over numbers already given. A counter the
// file holds that is not a number, lies beyond the numbers or below one already given would repeat a
// number: it is named, and the numbers go on after the highest one in use. (A counter this scan gave lies
// below the highest only once the numbers ran past 65535 to 1; going on after the highest gives the same
// number then.)
uint32_t NewNumber(ScanFile& file) {
    if (file.used.empty()) {
        file.used.assign(kLargestNumber + 1, false);
        for (const MusicNumberFile::Entry& entry : file.file.Entries()) {
            const uint32_t number =
                static_cast<uint32_t>(std::strtoul(ValueAsRead(entry.value).c_str(), nullptr, 10)) &
                kLargestNumber;
            file.used[number] = true;
            file.highest = std::max(file.highest, number);
        }
    }
    const std::string& text = file.file.Counter();
    uint32_t number = 0;
    if (!ReadCounter(text, &number) || number < file.highest) {
        if (!file.file.CounterGiven() && file.counter.empty())
            file.counter = text.empty() ? "its counter CurrentID is missing"
                                        : "its counter CurrentID=" + text + " is damaged";
        number = file.highest;
    }
    for (uint32_t tries = 0; tries < kLargestNumber; ++tries) {
        number = number % kLargestNumber + 1;
        if (!file.used[number]) break;
    }
    file.used[number] = true;
    file.highest = std::max(file.highest, number);
    return number;
}

// The number of a name in the file (present: the names numbered beside it, see MusicNumberFile::Find); a
// missing one is given a new number (NewNumber), written with the file at the scan's end. In a damaged file
// a number that is not held whole (missing, not a number as the game writes it, on a line cut short) is
// noted with the number it has now.
uint32_t NumberOf(const std::string& name, const std::string& path, const std::set<std::string>& present,
                  const char* what, WriteFault& scan) {
    ScanFile& file = FileOf(path, what, scan);
    const MusicNumberFile::Entry* entry = file.file.Find(name, present);
    const std::string value = entry ? ValueAsRead(entry->value) : "";
    uint32_t number = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    const bool whole = entry && IsWholeNumber(value) && file.text.doubtful.count(entry->name) == 0;
    const auto noteChanged = [&] {
        if (!whole && !file.text.fault.empty())
            file.changed.push_back(name + " is now " + std::to_string(number & kLargestNumber));
    };
    if (number != 0) {
        noteChanged();
        return number;
    }
    number = NewNumber(file);
    noteChanged();
    file.file.Give(name, number, entry);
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

// ScanSongs, with the number files kept for the whole scan.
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

bool MusicDatabase::ScanAlbums(CF_NDTabelle& table, std::string* failure) {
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
    if (search == INVALID_HANDLE_VALUE) return FinishScan(fault, failure);
    std::vector<std::string> albums;
    do {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && std::strcmp(data.cFileName, ".") != 0 &&
            std::strcmp(data.cFileName, "..") != 0)
            albums.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    fault.albums.insert(albums.begin(), albums.end());
    for (const std::string& album : albums)
        ScanSongsInto(table, album.c_str(), fault);
    return FinishScan(fault, failure);
}

bool MusicDatabase::ScanSongs(CF_NDTabelle& table, const char* album) {
    WriteFault fault;
    if (album) fault.albums.insert(album);
    ScanSongsInto(table, album, fault);
    return FinishScan(fault);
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
        albumNumber = NumberOf(album, kAlbumFile, fault.albums, "albums", fault);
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
    const std::set<std::string> present(songs.begin(), songs.end());

    // Shown names count letters; a character Windows-1252 lacks shows as one stand-in.
    const std::string shownAlbum = ShownNameStart(albumName, kShownLength, kEllipsis);
    for (const std::string& song : songs) {
        const uint32_t songNumber = NumberOf(song, songFile, present, "songs", fault);
        int32_t row = table.GetColumn(1).GetRowCount();
        if (row < 1) row = 1;
        for (uint32_t id : kSongColumns)
            table.GetColumn(id).Resize(row + 1);
        const std::string title = ShownNameEnd(song, kShownLength, kEllipsis);
        table.GetCell(1, row).SetLiteralText(shownAlbum);
        table.GetCell(2, row).SetLiteralText(title);
        table.GetCell(3, row).SetText("1:00");
        table.GetCell(4, row).SetLong(static_cast<int32_t>((albumNumber << 16) + (songNumber & 0xFFFFu)));
        const std::string file =
            album ? std::string(kFolder) + "\\" + album + "\\" + song : std::string(kFolder) + "\\" + song;
        table.GetCell(6, row).SetLiteralText(file);
    }
}

} // namespace

} // namespace NVQ
