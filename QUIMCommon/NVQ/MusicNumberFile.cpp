/*
 * Reads, checks and rewrites the music list's number files. The constructor splits the bytes into
 * lines that keep their own line ends. It then indexes the first entry of each name in the
 * "[UIDs]" sections three ways: by exact name, by quoted key and by folded name. It also keeps the
 * first "CurrentID" of "[Current]". A scan calls Find for each name, Give for each name that needs
 * a new number, then Write once; Text rebuilds the file from the lines as read plus the given
 * entries. CheckNumberFile reads the same bytes apart from the reader and only reports the first
 * damage and the names whose numbers are in doubt.
 */
#include "QUIMCommon/NVQ/MusicNumberFile.h"

#include "platform/CodePage1252.h"
#include "platform/FileSystem.h"
#include "platform/ProfileLine.h"

#include <cstdlib>
#include <map>
#include <strings.h>

namespace NVQ {

namespace {

constexpr size_t kNoPosition = std::string_view::npos;

// The form Find matches names by loosely: trimmed, then each byte lowered as Windows-1252 lowers
// it, so " Song.MP3" and "song.mp3" fold alike.
std::string LooseName(std::string_view name) {
    std::string folded(TrimProfileText(name));
    for (char& c : folded)
        c = LowerCase1252(c);
    return folded;
}

// Equal length first, so strncasecmp compares the whole name and "UIDsX" does not match "UIDs";
// the view need not end in a null byte.
bool IsSectionName(std::string_view name, const char* known) {
    const std::string_view k(known);
    return name.size() == k.size() && strncasecmp(name.data(), known, k.size()) == 0;
}

// Control bytes and DEL only; bytes from 0x80 up count as text, as Windows-1252 letters.
bool IsNotText(unsigned char u) {
    return u < 0x20 || u == 0x7F;
}

// A byte a quoted key writes as \xNN.
bool IsEscaped(char c) {
    return IsNotText(static_cast<unsigned char>(c)) || c == '=' || c == '\\' || c == '"';
}

// A lone '"' is no quoted key, since both ends need their own quote.
bool IsQuotedKey(std::string_view key) {
    return key.size() >= 2 && key.front() == '"' && key.back() == '"';
}

// The value of a hex digit in either case, or -1, which NumberFileName takes as no escape.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A line as a message quotes it: in double quotes, cut after 40 bytes (the message shows its bytes that are
// not printable as \xNN).
std::string QuotedLine(std::string_view line) {
    constexpr size_t kShown = 40;
    std::string quoted = "\"";
    quoted.append(line.substr(0, kShown)).append(line.size() > kShown ? "...\"" : "\"");
    return quoted;
}

// A tab is the one control byte not counted as damage.
bool HoldsBytesThatAreNotText(std::string_view line) {
    for (const char c : line)
        if (c != '\t' && IsNotText(static_cast<unsigned char>(c))) return true;
    return false;
}

} // namespace

// Leading zeros pass ("00042" is 42); "0" and "65536" fail, and the size check keeps strtoul from
// ever reading more than five digits.
bool IsWholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != kNoPosition) return false;
    const unsigned long number = std::strtoul(std::string(text).c_str(), nullptr, 10);
    return number >= 1 && number <= 65535;
}

std::string NumberFileKey(std::string_view name) {
    // Blanks at either end would be trimmed away.
    bool quoted = name.empty() || name.front() == ';' || name.front() == '[' ||
                  TrimProfileText(name).size() != name.size() || IsQuotedKey(name);
    // A '"' alone does not force quotes, since a plain key never both starts and ends with one;
    // inside a quoted key it is escaped all the same.
    for (const char c : name)
        quoted = quoted || (c != '"' && IsEscaped(c));
    if (!quoted) return std::string(name);
    static const char kHex[] = "0123456789ABCDEF";
    std::string key = "\"";
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Example: "AC=DC.ogg" needs quotes for its '=', which is 0x3D, so the key becomes
        // "AC\x3DDC.ogg".
        if (IsEscaped(c))
            key.append("\\x").append(1, kHex[u >> 4]).append(1, kHex[u & 15]);
        else
            key += c;
    }
    return key + "\"";
}

std::string NumberFileName(std::string_view key) {
    if (!IsQuotedKey(key)) return std::string(key);
    key = key.substr(1, key.size() - 2);
    std::string name;
    for (size_t i = 0; i < key.size(); ++i) {
        // Only a backslash followed by 'x' and two hex digits is decoded, any other backslash
        // stays; i + 3 < size keeps all four bytes inside the key.
        if (key[i] == '\\' && i + 3 < key.size() && key[i + 1] == 'x' && HexDigit(key[i + 2]) >= 0 &&
            HexDigit(key[i + 3]) >= 0) {
            name += static_cast<char>(HexDigit(key[i + 2]) * 16 + HexDigit(key[i + 3]));
            // Passes the 'x' and both digits; the loop's ++i passes the backslash.
            i += 3;
        } else {
            name += key[i];
        }
    }
    return name;
}

NumberFileDamage CheckNumberFile(std::string_view bytes) {
    NumberFileDamage damage;
    if (bytes.empty()) return damage;
    enum class Section { None, Current, Uids, Other } section = Section::None;
    bool hasUids = false;
    std::set<std::string> names;
    std::map<unsigned long, std::string> numbers; // the name each number was given to first
    // Keeps only the first fault, so a later line never replaces the line number it names.
    const auto noteAt = [&damage](size_t line, const std::string& what) {
        if (damage.fault.empty()) damage.fault = "line " + std::to_string(line) + " " + what;
    };
    size_t at = 0, line = 0;
    std::string_view last;
    while (at < bytes.size()) {
        ++line;
        size_t end = bytes.find('\n', at);
        const bool ended = end != kNoPosition;
        if (!ended) end = bytes.size();
        std::string_view raw = bytes.substr(at, end - at);
        at = end + 1;
        // A CRLF end reads like LF: the '\r' is neither damage nor part of a value.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        last = raw;
        // A last line without its end was cut: that is its damage, whatever else it shows.
        const auto note = [&](const std::string& what) {
            if (ended) noteAt(line, what);
        };
        if (HoldsBytesThatAreNotText(raw)) note(QuotedLine(raw) + " holds bytes that are not text");
        const std::string_view text = TrimProfileText(raw);
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '[') {
            // Read as the profile reader reads it: the name runs to the first ']' or the line's end.
            const size_t close = text.find(']');
            const std::string_view name =
                TrimProfileText(text.substr(1, close == kNoPosition ? kNoPosition : close - 1));
            // The section changes even when the header is not whole, as the reader takes it:
            // "[UIDs] x" opens a UIDs section and is also noted.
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
        // Lines of "[Current]" and other sections are read no further; only UIDs entries are
        // checked for names and numbers.
        if (section != Section::Uids) continue;
        const std::string key = NumberFileName(TrimProfileText(text.substr(0, equals)));
        const std::string_view value = TrimProfileText(text.substr(equals + 1));
        if (key.empty() || !IsWholeNumber(value)) {
            note(QuotedLine(raw) + " gives no name a number from 1 to 65535");
        } else if (!names.insert(key).second) {
            note(QuotedLine(raw) + " repeats a name given before");
            damage.doubtful.insert(key);
        } else if (const auto [given, first] =
                       numbers.try_emplace(std::strtoul(std::string(value).c_str(), nullptr, 10), key);
                   !first) {
            // A number given twice makes both names doubtful, the first holder and this one.
            note(QuotedLine(raw) + " repeats a number given before");
            damage.doubtful.insert({key, given->second});
        }
        // An unended last line may have lost digits, so its name is doubtful even when its number
        // reads whole.
        if (!ended) damage.doubtful.insert(key);
    }
    // Only when no ended line showed damage; the bytes are not empty here, so back() is valid.
    if (bytes.back() != '\n' && damage.fault.empty())
        damage.fault = "it is cut short inside line " + std::to_string(line) + " " + QuotedLine(last);
    if (!hasUids && damage.fault.empty()) damage.fault = "it has no [UIDs] section";
    return damage;
}

MusicNumberFile::MusicNumberFile(std::string path) : path_(std::move(path)) {
    // A failed read may leave part of the bytes; clearing makes it read like a missing file.
    if (!ReadAllBytes(path_, &bytes_)) bytes_.clear();
    for (size_t at = 0; at < bytes_.size();) {
        size_t end = bytes_.find('\n', at);
        Line line;
        // A last line without '\n' keeps an empty eol, which Text fills in when it writes.
        if (end == std::string::npos) {
            line.text = bytes_.substr(at);
            at = bytes_.size();
        } else {
            const size_t next = end + 1;
            // The '\r' goes into eol, so text plus eol of every line gives back the bytes exactly.
            if (end > at && bytes_[end - 1] == '\r') --end;
            line.text = bytes_.substr(at, end - at);
            line.eol = bytes_.substr(end, next - end);
            at = next;
        }
        lines_.push_back(std::move(line));
    }
    // The entries of every "[UIDs]" and the counter of the first "[Current]", as the profile reader reads
    // sections of one name as one.
    enum class Section { None, Current, Uids, Other } section = Section::None;
    // Only the first CurrentID counts, even across several "[Current]" sections.
    bool counterRead = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        const ProfileLine read = ReadProfileLine(lines_[i].text);
        if (read.kind == ProfileLine::Kind::Section) {
            section = IsSectionName(read.name, "Current") ? Section::Current
                      : IsSectionName(read.name, "UIDs")  ? Section::Uids
                                                          : Section::Other;
        } else if (read.kind == ProfileLine::Kind::Entry && section == Section::Current && !counterRead &&
                   IsSectionName(read.name, "CurrentID")) {
            counter_ = read.value;
            counterRead = true;
        } else if (read.kind == ProfileLine::Kind::Entry && section == Section::Uids) {
            std::string name = NumberFileName(read.name);
            // A later line of the same name is passed over: the first entry wins.
            if (byName_.count(name)) continue;
            // entries_ is a deque, so the pointers held by the maps stay valid as entries are
            // added.
            const Entry& entry = entries_.emplace_back(Entry{std::move(name), std::string(read.value), i});
            byName_.emplace(entry.name, &entry);
            // Keyed by the raw key with its quotes, for a name written plainly that looks like a
            // quoted key.
            if (IsQuotedKey(read.name)) byQuotedKey_.try_emplace(std::string(read.name), &entry);
            byLooseName_[LooseName(entry.name)].push_back(&entries_.back());
        }
    }
}

const MusicNumberFile::Entry* MusicNumberFile::Find(const std::string& name,
                                                    const std::set<std::string>& present) {
    if (const auto exact = byName_.find(name); exact != byName_.end()) return exact->second;
    // A key written plainly before quoted keys were read as such ("Best of" for a folder of that name).
    if (const auto quoted = byQuotedKey_.find(name);
        quoted != byQuotedKey_.end() && !present.count(quoted->second->name))
        return quoted->second;
    const auto loose = byLooseName_.find(LooseName(name));
    if (loose == byLooseName_.end()) return nullptr;
    // takenLoosely_ lets each entry go to one name over all calls: with "Song.mp3"=4 in the file
    // and "song.MP3" and "SONG.mp3" on disk, the first asked gets 4, the second null and so a new
    // number.
    for (const Entry* entry : loose->second)
        if (!present.count(entry->name) && takenLoosely_.insert(entry).second) return entry;
    return nullptr;
}

void MusicNumberFile::Give(const std::string& name, uint32_t number, const Entry* found) {
    // The counter follows the last number given, so the next NewNumber starts after it.
    counter_ = std::to_string(static_cast<int32_t>(number));
    // The replaced line is kept as its index in the file as read; Text moves it when the counter
    // line is inserted above it.
    added_.push_back(Added{NumberFileKey(name) + "=" + counter_, found ? found->line : kNone});
    // A name found exactly already has its entry; a name found loosely or not at all gets one
    // here.
    if (byName_.count(name)) return;
    const Entry& entry = entries_.emplace_back(Entry{name, counter_, kNone});
    byName_.emplace(name, &entry);
}

// As the profile writer sets "CurrentID" and then each name's entry, in one pass: an entry replaces the
// line it had in the first section of its name, or is added after that section's last line that is not
// blank; a missing section is added at the end. Every line written is ended.
std::string MusicNumberFile::Text() const {
    if (added_.empty()) return bytes_;
    std::vector<Line> lines = lines_;
    // New lines take the first line end the file uses, CRLF when no line is ended.
    std::string eol = "\r\n";
    for (const Line& line : lines)
        if (!line.eol.empty()) {
            eol = line.eol;
            break;
        }
    // The lines at and after `shiftFrom` moved down by `shift` when the counter's line was added.
    size_t shiftFrom = kNone, shift = 0;
    // Ends the last line and puts a blank line before the new header unless the last line is
    // already blank.
    const auto addSection = [&](const char* name, const std::vector<Line>& entries) {
        if (!lines.empty()) {
            if (lines.back().eol.empty()) lines.back().eol = eol;
            if (!TrimProfileText(lines.back().text).empty()) lines.push_back(Line{"", eol});
        }
        lines.push_back(Line{std::string("[") + name + "]", eol});
        lines.insert(lines.end(), entries.begin(), entries.end());
    };
    // Entries go after the section's last line that is not blank, so blank lines before the next
    // header stay below them.
    const auto addInSpan = [&](const ProfileSectionSpan& span, const std::vector<Line>& entries) {
        if (lines[span.lastContent].eol.empty()) lines[span.lastContent].eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(span.lastContent + 1), entries.begin(),
                     entries.end());
    };

    const Line counter{"CurrentID=" + counter_, eol};
    // A header index equal to lines.size() is taken here as no such section.
    const ProfileSectionSpan current = FindProfileSection(lines, "Current");
    size_t counterLine = kNone;
    for (size_t i = current.header + 1; i < current.end && counterLine == kNone; ++i) {
        const ProfileLine read = ReadProfileLine(lines[i].text);
        if (read.kind == ProfileLine::Kind::Entry && IsSectionName(read.name, "CurrentID")) counterLine = i;
    }
    if (counterLine != kNone) {
        lines[counterLine] =
            Line{counter.text, lines[counterLine].eol.empty() ? eol : lines[counterLine].eol};
    } else if (current.header != lines.size()) {
        addInSpan(current, {counter});
        shiftFrom = current.lastContent + 1;
        shift = 1;
    } else {
        addSection("Current", {counter});
    }

    // Looked up after the counter is placed, so its indices already count any inserted line.
    const ProfileSectionSpan uids = FindProfileSection(lines, "UIDs");
    std::vector<Line> appended;
    for (const Added& added : added_) {
        size_t line = added.replaces;
        if (line != kNone && line >= shiftFrom) line += shift;
        // A replaced line outside the first "[UIDs]" span is not rewritten; its new line is
        // appended to that section instead.
        if (line != kNone && line > uids.header && line < uids.end)
            lines[line] = Line{added.text, lines[line].eol.empty() ? eol : lines[line].eol};
        else
            appended.push_back(Line{added.text, eol});
    }
    if (uids.header != lines.size())
        addInSpan(uids, appended);
    else
        addSection("UIDs", appended);

    std::string text;
    // Room for the old bytes plus about 24 bytes per appended line and 64 for new headers; only a
    // capacity hint.
    text.reserve(bytes_.size() + appended.size() * 24 + 64);
    for (const Line& line : lines)
        text.append(line.text).append(line.eol);
    return text;
}

bool MusicNumberFile::Write() const {
    // True without writing when nothing was given.
    return added_.empty() || WriteAllBytes(path_, Text());
}

} // namespace NVQ
