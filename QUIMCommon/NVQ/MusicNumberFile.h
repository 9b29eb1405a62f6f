#pragma once
// One of the music database's number files ("MyMusic\AlbUid_DB.ini", "MyMusic\<album>_SongUid_DB.ini"): a
// "[Current]" section with the counter "CurrentID" and a "[UIDs]" section of "name=number" lines, read as
// the profile reader reads them. A scan reads each file once, gives its new numbers in memory and writes the
// file once, whole (the old file or the new one survive a kill at any moment).
//
// Keys: a name that a plain key would not give back ('=' anywhere, ';' or '[' first, blanks around it,
// bytes that are not text, a backslash, or '"' at both ends) is written in double quotes with those bytes
// as \xNN ("AC\x3DDC.ogg"=4). Every other name is written as it is, so the files written before read as
// they did: a plain key never both starts and ends with '"' (a song's name ends with its extension).
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace NVQ {

// The key a name is written as, and the name a key (trimmed, as read) stands for.
std::string NumberFileKey(std::string_view name);
std::string NumberFileName(std::string_view key);

// A number as the game writes it: decimal digits only, 1..65535.
bool IsWholeNumber(std::string_view text);

// What a number file's text shows of damage, against what the game writes there: a "[Current]" section
// with "CurrentID", a "[UIDs]" section of "name=number" lines with numbers 1..65535, every line ended. The
// reader reads a damaged file as far as it can; this says what it passed over, so that a number the damage
// changed or lost can be named.
struct NumberFileDamage {
    std::string fault; // the first damage found, "" when the text is as the game writes it
    // The names whose number the text does not hold whole although it reads: on a last line cut short,
    // named a second time, or sharing their number with another name.
    std::set<std::string> doubtful;
};
// Empty bytes (a missing file) are no damage.
NumberFileDamage CheckNumberFile(std::string_view bytes);

class MusicNumberFile {
public:
    // A name's entry of the "[UIDs]" sections: the first of each name.
    struct Entry {
        std::string name;  // as the key stands for it
        std::string value; // trimmed, without one pair of enclosing quotes
        size_t line = 0;   // in the file
    };

    // Reads the file (a game path); a missing or unreadable one is read as empty.
    explicit MusicNumberFile(std::string path);
    MusicNumberFile(const MusicNumberFile&) = delete; // its lookups point into its entries
    MusicNumberFile& operator=(const MusicNumberFile&) = delete;

    const std::string& Path() const { return path_; }
    const std::string& Bytes() const { return bytes_; }
    const std::deque<Entry>& Entries() const { return entries_; }
    // The counter's text: the file's "CurrentID" ("" when missing), or the last number given.
    const std::string& Counter() const { return counter_; }
    bool CounterGiven() const { return !added_.empty(); }

    // The entry of a name: the one of exactly that name; else one whose key differs from it only in case or
    // in blanks around it (as the files written before were read), unless that key is exactly one of
    // `present` (the names being numbered, each of which keeps its own entry) or another name took it so
    // before. Null when there is none.
    const Entry* Find(const std::string& name, const std::set<std::string>& present);
    // Gives a name a new number, which becomes the counter. `found`: the entry Find gave for it (whose
    // value is no number), which the new line replaces where it stands in the first "[UIDs]" section.
    void Give(const std::string& name, uint32_t number, const Entry* found);

    // The file with the numbers given (the text as read when none were given).
    std::string Text() const;
    // Replaces the file once with Text() when numbers were given; false (last error set) when it could not
    // be written, the file then being as it was.
    bool Write() const;

private:
    struct Line {
        std::string text, eol;
    };
    struct Added {
        std::string text;
        size_t replaces; // the line of the entry replaced, or kNone
    };
    static constexpr size_t kNone = ~size_t(0);

    std::string path_, bytes_, counter_;
    std::vector<Line> lines_;
    std::deque<Entry> entries_;
    std::unordered_map<std::string, const Entry*> byName_, byQuotedKey_;
    std::unordered_map<std::string, std::vector<Entry*>> byLooseName_;
    std::set<const Entry*> takenLoosely_;
    std::vector<Added> added_;
};

} // namespace NVQ
