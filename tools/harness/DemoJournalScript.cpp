#include "tools/harness/DemoJournalScript.h"
#include "tools/harness/DemoJournalKeys.h"
#include "tools/harness/FeInput.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

// This is the upper bound for a key step's press count.
constexpr uint32_t kMaxPresses = 10000;
// No wait or limit may exceed one day, given in seconds.
constexpr double kMaxSeconds = 86400.0;
// Each part of a cell must stay within the range of a signed 32-bit int.
constexpr uint32_t kMaxCellWord = 0x7FFFFFFF;

// One word of a line; quoted words keep their blanks and take \" and \\ as escapes.
struct Word {
    std::string text;
    bool quoted = false;
};

// Words split at blanks and tabs, and a quote also ends an unquoted word, so a"b c" gives the two
// words a and b c.
bool SplitWords(const std::string& line, std::vector<Word>* words, std::string* message) {
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Word w;
        if (c == '"') {
            w.quoted = true;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                // A backslash escapes only a quote or another backslash; any other backslash, or
                // one at the end of the line, is kept as text.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w.text += line[++i];
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w.text += line[i];
                }
            }
            // An opening quote with no closing quote fails the whole line.
            if (!closed) {
                *message = "unclosed quote";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"')
                w.text += line[i++];
        }
        words->push_back(std::move(w));
    }
    return true;
}

bool Count(const std::string& text, uint32_t low, uint32_t high, uint32_t* out) {
    // Allowing at most ten digits keeps strtoull far from overflow, and signs, blanks and empty
    // text are refused before conversion; the range is checked afterwards.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long value = std::strtoull(text.c_str(), nullptr, 10);
    if (value < low || value > high) return false;
    *out = uint32_t(value);
    return true;
}

// Seconds, whole or with a fraction, as milliseconds.
bool Seconds(const std::string& text, uint32_t* ms) {
    // Only digits and dots pass, which keeps out the signs, exponents, hex and inf that strtod
    // would accept. "1..2" passes this filter, but strtod stops at the second dot and the end
    // check below rejects it.
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double s = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(s) || s <= 0.0 || s > kMaxSeconds) return false;
    *ms = uint32_t(std::lround(s * 1000.0));
    return *ms > 0;
}

// "<t>:<c>:<r>".
bool Cell(const std::string& text, JournalStep* step) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t colon = text.find(':', start);
        // For the last part the colon is npos, and the wrapped length makes substr take the rest
        // of the text. So "1::3" leaves an empty middle part that Count refuses, and "1:2:3:4"
        // gives four parts and fails.
        parts.push_back(text.substr(start, colon - start));
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return parts.size() == 3 && Count(parts[0], 0, kMaxCellWord, &step->table) &&
           Count(parts[1], 0, kMaxCellWord, &step->column) && Count(parts[2], 0, kMaxCellWord, &step->row);
}

// A picture name becomes a file name in the pictures' folder: no separators, no way out of it.
bool SafeName(const std::string& name) {
    // A leading dot refuses "." and "..", and with no slashes allowed the name cannot leave the
    // pictures' folder.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == '-' || c == '.'))
            return false;
    return true;
}

// Parses one line's words into *step; the message for a bad line.
std::string ParseStep(const std::vector<Word>& w, JournalStep* step) {
    const std::string& verb = w[0].text;
    const size_t n = w.size();
    // plain is false both past the end of the line and for a quoted word, so keywords and numbers
    // must be written unquoted.
    const auto plain = [&](size_t i) { return i < n && !w[i].quoted; };
    // The default is set first, so a missing limit leaves 120000 ms; when a limit is given it must
    // be the line's last word.
    const auto limit = [&](size_t i) -> bool {
        step->limitMs = kJournalDefaultLimitMs;
        return i >= n || (plain(i) && i + 1 == n && Seconds(w[i].text, &step->limitMs));
    };
    if (w[0].quoted) return "a step starts with a word";
    if (verb == "key" || verb == "hold" || verb == "release") {
        step->kind = verb == "key"    ? JournalStep::Kind::Key
                     : verb == "hold" ? JournalStep::Kind::Hold
                                      : JournalStep::Kind::Release;
        // The key must parse to a positive virtual key and also have a key code, so a key that
        // could never reach the keyboard device is refused here.
        if (!plain(1) || (step->vk = ParseVirtualKey(w[1].text)) <= 0 || JournalKeyCode(step->vk) == 0)
            return "unknown key";
        // Only key takes a count; hold or release with three words, or key with four, gets the
        // usage message.
        if (step->kind == JournalStep::Kind::Key && n == 3) {
            if (!plain(2) || !Count(w[2].text, 1, kMaxPresses, &step->count)) return "a count 1..10000";
        } else if (n != 2) {
            return verb + " <vk>" + (verb == "key" ? " [<n>]" : "");
        }
        return "";
    }
    if (verb == "wait") {
        // A plain number means a timed wait; "wait dialog" fails Seconds and moves on to the named
        // form.
        if (n == 2 && plain(1) && Seconds(w[1].text, &step->limitMs)) {
            step->kind = JournalStep::Kind::WaitTime;
            return "";
        }
        if (n < 3 || !plain(1) || !plain(2) || (w[1].text != "dialog" && w[1].text != "event"))
            return "wait <s> | dialog|event <name> [<s>]";
        step->kind = w[1].text == "dialog" ? JournalStep::Kind::WaitDialog : JournalStep::Kind::WaitEvent;
        step->name = w[2].text;
        // For example, "wait dialog x 5" gives limitMs 5000, while "wait event x" keeps 120000.
        return limit(3) ? "" : "a limit in seconds";
    }
    if (verb == "expect") {
        if (n == 3 && plain(1) && w[1].text == "focus" && plain(2)) {
            step->kind = JournalStep::Kind::ExpectFocus;
            step->name = w[2].text;
            return "";
        }
        if (n == 4 && plain(1) && w[1].text == "cell") {
            step->kind = JournalStep::Kind::ExpectCell;
            if (!plain(2) || !Cell(w[2].text, step)) return "a cell <t>:<c>:<r>";
            // The cell text must be quoted, so text with blanks, or empty text, can be expected.
            if (!w[3].quoted) return "a quoted text";
            step->name = w[3].text;
            return "";
        }
        if (n == 3 && plain(1) && w[1].text == "exec" && w[2].quoted) {
            step->kind = JournalStep::Kind::ExpectExec;
            step->name = w[2].text;
            return "";
        }
        return "expect focus <element> | cell <t>:<c>:<r> \"<text>\" | exec \"<text>\"";
    }
    if (verb == "drive") {
        step->kind = JournalStep::Kind::Drive;
        // A bare "drive" keeps the default limit, and "drive 30" allows 30000 ms.
        return limit(1) ? "" : "drive [<s>]";
    }
    if (verb == "shot") {
        step->kind = JournalStep::Kind::Shot;
        if (n != 2 || !plain(1) || !SafeName(w[1].text)) return "shot <name> (letters, digits, _ - .)";
        step->name = w[1].text;
        return "";
    }
    if (verb == "close") {
        step->kind = JournalStep::Kind::Close;
        return n == 1 ? "" : "close takes nothing";
    }
    if (verb == "device") {
        step->kind = JournalStep::Kind::Device;
        // The gamepad's name must be quoted and 1 to 63 characters long.
        if (n != 3 || !plain(1) || w[1].text != "gamepad" || !w[2].quoted || w[2].text.empty() ||
            w[2].text.size() > 63)
            return "device gamepad \"<name>\"";
        step->name = w[2].text;
        return "";
    }
    return "unknown step \"" + verb + "\"";
}

} // namespace

bool ParseJournal(const std::string& text, const std::string& file, std::vector<JournalStep>* steps,
                  std::string* error) {
    std::istringstream in(text);
    std::string line;
    int32_t number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A trailing carriage return is dropped so that files with CRLF line ends parse the same
        // way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<Word> words;
        std::string message;
        // When SplitWords fails, its message falls through to the error below.
        if (SplitWords(line, &words, &message)) {
            // An unquoted word is never empty, so reading text[0] is fine; a quoted word starting
            // with "#" is not treated as a comment.
            if (words.empty() || (!words[0].quoted && words[0].text[0] == '#')) continue;
            JournalStep step;
            step.line = number;
            message = ParseStep(words, &step);
            // The devices are there when the game starts.
            if (message.empty() && step.kind == JournalStep::Kind::Device && !steps->empty() &&
                steps->back().kind != JournalStep::Kind::Device)
                message = "device lines come before the steps";
            if (message.empty()) {
                steps->push_back(std::move(step));
                continue;
            }
        }
        *error = file + ":" + std::to_string(number) + ": " + message;
        return false;
    }
    return true;
}
