#include "QUIMCommon/NVQ/MusicDatabase.h"

#include "platform/CodePage1252.h"
#include "platform/FileSystem.h"
#include "platform/LastError.h"
#include "platform/PrintableText.h"
#include "platform/ProfileIni.h"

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

// What a number file's text shows of damage, against what the game writes there: a "[Current]" section
// with "CurrentID", a "[UIDs]" section of "name=number" lines with numbers 1..65535, every line ended. The
// profile reader reads a damaged file as far as it can; this says what it passed over, so that a number the
// damage changed or lost can be named.
struct NumberFileDamage {
    std::string fault; // the first damage found, "" when the text is as the game writes it
    // The names (folded to lower case) whose number the text does not hold whole although it reads: on a
    // last line cut short, named a second time, or sharing their number with another name.
    std::set<std::string> doubtful;
};

std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = LowerCase1252(c);
    return folded;
}

constexpr size_t kNoPosition = std::string_view::npos;

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// As the profile reader trims names and values.
std::string_view TrimmedText(std::string_view text) {
    while (!text.empty() && IsLineBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsLineBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsSectionName(std::string_view name, const char* known) {
    const std::string_view k(known);
    return name.size() == k.size() && strncasecmp(name.data(), known, k.size()) == 0;
}

// A line as a message quotes it: in double quotes, cut after 40 bytes (the message shows its bytes that are
// not printable as \xNN).
std::string QuotedLine(std::string_view line) {
    constexpr size_t kShown = 40;
    return "\"" + std::string(line.substr(0, kShown)) + (line.size() > kShown ? "...\"" : "\"");
}

bool HoldsBytesThatAreNotText(std::string_view line) {
    for (const char c : line) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t') || u == 0x7F) return true;
    }
    return false;
}

// A number as the game writes it: decimal digits only, 1..65535.
bool IsWholeNumberText(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long number = std::strtoul(text.c_str(), nullptr, 10);
    return number >= 1 && number <= 65535;
}

// A missing file is no damage.
NumberFileDamage CheckNumberFile(const std::string& file) {
    NumberFileDamage damage;
    std::string bytes;
    if (!ReadAllBytes(file, &bytes) || bytes.empty()) return damage;
    enum class Section { None, Current, Uids, Other } section = Section::None;
    bool hasUids = false;
    std::set<std::string> names;
    std::map<unsigned long, std::string> numbers; // the name each number was given to first
    const auto noteAt = [&damage](size_t line, const std::string& what) {
        if (damage.fault.empty()) damage.fault = "line " + std::to_string(line) + " " + what;
    };
    size_t at = 0, line = 0;
    std::string_view last;
    while (at < bytes.size()) {
        ++line;
        size_t end = bytes.find('\n', at);
        const bool ended = end != std::string::npos;
        if (!ended) end = bytes.size();
        std::string_view raw(bytes.data() + at, end - at);
        at = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        last = raw;
        // A last line without its end was cut: that is its damage, whatever else it shows.
        const auto note = [&](const std::string& what) {
            if (ended) noteAt(line, what);
        };
        if (HoldsBytesThatAreNotText(raw)) note(QuotedLine(raw) + " holds bytes that are not text");
        const std::string_view text = TrimmedText(raw);
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '[') {
            // Read as the profile reader reads it: the name runs to the first ']' or the line's end.
            const size_t close = text.find(']');
            const std::string_view name =
                TrimmedText(text.substr(1, close == kNoPosition ? kNoPosition : close - 1));
            section = IsSectionName(name, "Current") ? Section::Current
                      : IsSectionName(name, "UIDs")  ? Section::Uids
                                                     : Section::Other;
            hasUids = hasUids || section == Section::Uids;
            if (close == kNoPosition || close + 1 != text.size())
                note(QuotedLine(raw) + " is not a whole section name");
            else if (section == Section::Other)
                note(QuotedLine(raw) + " is not a section of this file");
            continue;
        }
        const size_t equals = text.find('=');
        if (section == Section::None) {
            note(QuotedLine(raw) + " stands before any section");
            continue;
        }
        if (equals == kNoPosition) {
            note(QuotedLine(raw) + " is no \"name=number\" line");
            continue;
        }
        if (section != Section::Uids) continue;
        const std::string key = FoldedName(TrimmedText(text.substr(0, equals)));
        const std::string value(TrimmedText(text.substr(equals + 1)));
        if (key.empty() || !IsWholeNumberText(value)) {
            note(QuotedLine(raw) + " gives no name a number from 1 to 65535");
        } else if (!names.insert(key).second) {
            note(QuotedLine(raw) + " repeats a name given before");
            damage.doubtful.insert(key);
        } else if (const auto [given, first] =
                       numbers.try_emplace(std::strtoul(value.c_str(), nullptr, 10), key);
                   !first) {
            note(QuotedLine(raw) + " repeats a number given before");
            damage.doubtful.insert({key, given->second});
        }
        if (!ended) damage.doubtful.insert(key);
    }
    if (bytes.back() != '\n' && damage.fault.empty())
        damage.fault = "it is cut short inside line " + std::to_string(line) + " " + QuotedLine(last);
    if (!hasUids && damage.fault.empty()) damage.fault = "it has no [UIDs] section";
    return damage;
}

// The numbers a number file gives, and the highest of them.
struct NumbersGiven {
    std::vector<bool> used;
    uint32_t highest = 0;
};

// What a scan found of one number file's damage: what its text shows, its counter's damage, and the names
// whose numbers the damage changed or lost, with the numbers they have now.
struct FileDamage {
    NumberFileDamage text;
    std::string counter; // "" while the counter is whole
    std::vector<std::string> changed;
    const char* what = "songs";
};

// The first file of a scan that could not be written, and why; the damage of each number file the scan
// read, named once at its end; and the numbers each number file gives, read once a scan and kept up to date
// as the scan gives new ones.
struct WriteFault {
    std::string file;
    DWORD error = 0;
    std::map<std::string, FileDamage> damages;
    std::map<std::string, NumbersGiven> numbers;
};

// The damage record of a number file, its text checked the first time the scan reads it.
FileDamage& DamageOf(const std::string& file, const char* what, WriteFault& scan) {
    auto [found, fresh] = scan.damages.try_emplace(file);
    if (fresh) {
        found->second.text = CheckNumberFile(file);
        found->second.what = what;
    }
    return found->second;
}

// Names on standard error, once per file, the damage that changed or lost a number in this scan: the
// counter's (new numbers follow the highest in use) and the text's (the names it holds no whole number for,
// with the numbers they have now). A damage that changed nothing is not named.
void TellDamages(const WriteFault& scan) {
    constexpr size_t kNamesShown = 5;
    for (const auto& [file, damage] : scan.damages) {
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

// Says on standard error what the scan found damaged, and that the numbers could not be kept; true when
// nothing failed.
bool TellWriteFault(const WriteFault& fault) {
    TellDamages(fault);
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

// Notes a damaged counter, named at the scan's end (the new number written back mends it for the scans
// after).
void NoteDamagedCounter(const std::string& file, const std::string& text, const char* what,
                        WriteFault& scan) {
    FileDamage& damage = DamageOf(file, what, scan);
    if (damage.counter.empty())
        damage.counter = text.empty() ? "its counter CurrentID is missing"
                                      : "its counter CurrentID=" + text + " is damaged";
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
        NoteDamagedCounter(file, text, what, scan);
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
// the file's "CurrentID" (the first file whose write fails goes into fault). In a damaged file a number that
// is not held whole (missing, not a number as the game writes it, on a line cut short) is noted with the
// number it has now.
uint32_t NumberOf(const char* key, const std::string& file, const char* what, WriteFault& fault) {
    char buffer[32] = {};
    GetPrivateProfileString("UIDs", key, "", buffer, sizeof buffer, file.c_str());
    uint32_t number = static_cast<uint32_t>(std::strtoul(buffer, nullptr, 10));
    FileDamage& damage = DamageOf(file, what, fault);
    const bool whole = IsWholeNumberText(buffer) && damage.text.doubtful.count(FoldedName(key)) == 0;
    const auto noteChanged = [&] {
        if (!whole && !damage.text.fault.empty())
            damage.changed.push_back(std::string(key) + " is now " + std::to_string(number & kLargestNumber));
    };
    if (number != 0) {
        noteChanged();
        return number;
    }
    number = NewNumber(file, what, fault);
    noteChanged();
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
