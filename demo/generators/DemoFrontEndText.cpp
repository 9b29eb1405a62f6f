/*
 * Expands the menu fragments into one project text. ExpandFrontEndText reads each fragment line by
 * line: plain lines are copied, template lines are split by Words and expanded by Button, Row or
 * Result, and lines after "@hierarchy" are collected into a block appended at the end. Each
 * template emits "Text" blocks with "<number>::<name>" ids and "Event" handlers built by Handler.
 * An empty string back from a template means failure, with the reason left in *message. Every
 * error is reported as "<fragment name>:<line>: <message>".
 */
#include "demo/generators/DemoFrontEndText.h"
#include "tools/common/TextArguments.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

// Splits a template line into words; a text in double quotes is one word, kept with its quotes.
bool Words(const std::string& line, std::vector<std::string>* words) {
    size_t p = 0;
    while (p < line.size()) {
        if (line[p] == ' ' || line[p] == '\t') {
            ++p;
            continue;
        }
        size_t end = p;
        // A quoted word runs to the next double quote and includes it, so "New Game" stays one
        // word with both quotes. There is no escape for a quote inside the text.
        if (line[p] == '"') {
            end = line.find('"', p + 1);
            if (end == std::string::npos) return false;
            ++end;
        } else {
            // An unquoted word ends only at a space or tab, so a quote inside it does not split
            // it.
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
        }
        words->push_back(line.substr(p, end - p));
        p = end;
    }
    return true;
}

bool Number(const std::string& word, long* value) {
    // Accepts at most six characters, so a value is at most 999999. The `*end` test rejects
    // trailing text such as "12a", and the sign test rejects "-5".
    if (word.empty() || word.size() > 6) return false;
    char* end = nullptr;
    *value = std::strtol(word.c_str(), &end, 10);
    return *end == '\0' && *value >= 0;
}

bool IsQuoted(const std::string& word) {
    return word.size() >= 2 && word.front() == '"' && word.back() == '"';
}

// For example, Id(100, "Start") gives "100::Start".
std::string Id(long id, const std::string& name) {
    return std::to_string(id) + "::" + name;
}

std::string Handler(long id, const std::string& name, const std::string& script, const std::string& event) {
    return "    Event " + Id(id, name) + " { Launch( " + script + " ); EventID(" + event + "); }\n";
}

// The further events of a template, words w[first] on: <device>,<code>,<state>=<script>, ids from `id`.
bool Extras(const std::vector<std::string>& w, size_t first, long id, const std::string& name,
            std::string* out, std::string* message) {
    for (size_t i = first; i < w.size(); ++i) {
        const size_t equals = w[i].find('=');
        const std::string event = w[i].substr(0, equals);
        // Each extra needs digits with exactly two commas before '=' and a non-empty script after
        // it. For example, "4,1,2=12::S_Back" gives event "4,1,2" and script "12::S_Back". An
        // empty event has no commas and fails.
        if (equals == std::string::npos || equals + 1 == w[i].size() ||
            event.find_first_not_of("0123456789,") != std::string::npos ||
            std::count(event.begin(), event.end(), ',') != 2) {
            *message = "an extra event is <device>,<code>,<state>=<script>";
            return false;
        }
        *out += Handler(id + long(i - first), name + "_X" + std::to_string(i - first + 1),
                        w[i].substr(equals + 1), event);
    }
    return true;
}

std::string Button(const std::vector<std::string>& w, std::string* message) {
    long id = 0, x = 0, y = 0;
    // Needs the template word, id, name, x, y, quoted label and script, which is seven words; any
    // further words are extras. The label keeps its quotes because it is pasted into String(...)
    // as is.
    if (w.size() < 7 || !Number(w[1], &id) || !Number(w[3], &x) || !Number(w[4], &y) || !IsQuoted(w[5])) {
        *message = "expected @button <id> <name> <x> <y> \"<label>\" <script> [<d>,<c>,<s>=<script>]...";
        return {};
    }
    const std::string& name = w[2];
    std::string out = "  Text " + Id(id, name) + " { Position(" + std::to_string(x) + "," +
                      std::to_string(y) + ",0); Groesse(240,28,0); String(" + w[5] +
                      "); Font(1::F_Big);\n    Farbe(255,255,255); Tabstop(true);\n";
    // The text itself takes the bare id; the three fixed handlers take id + 1 to id + 3.
    out += Handler(id + 1, name + "_In", "10::S_FocusIn", "1,20,0");
    out += Handler(id + 2, name + "_Out", "11::S_FocusOut", "1,21,0");
    out += Handler(id + 3, name + "_Ok", w[6], "4,1,2");
    if (!Extras(w, 7, id + 4, name, &out, message)) return {};
    return out + "  }\n";
}

// "at=<label x>,<value x>,<value width>": the row's columns; false when the word is no such form.
bool Columns(const std::string& word, long* labelX, long* valueX, long* valueWidth) {
    // rfind at position 0 is a prefix test for "at=".
    if (word.rfind("at=", 0) != 0) return false;
    std::vector<std::string> parts;
    std::istringstream in(word.substr(3));
    for (std::string part; std::getline(in, part, ',');)
        parts.push_back(part);
    // For example, "at=40,300,150" gives label x 40, value x 300 and width 150. "at=40,300" has
    // two parts and fails, and a width of 0 fails.
    return parts.size() == 3 && Number(parts[0], labelX) && Number(parts[1], valueX) &&
           Number(parts[2], valueWidth) && *valueWidth > 0;
}

std::string Row(const std::vector<std::string>& w, std::string* message) {
    long id = 0, y = 0, labelX = 40, valueX = 250, valueWidth = 200;
    // "at=" is recognised only as word 8, right after the right script; anywhere later Extras
    // rejects it.
    const bool columns = w.size() > 8 && w[8].rfind("at=", 0) == 0;
    if (w.size() < 8 || !Number(w[1], &id) || !Number(w[3], &y) || !IsQuoted(w[4]) ||
        (columns && !Columns(w[8], &labelX, &valueX, &valueWidth))) {
        *message = "expected @row <id> <name> <y> \"<label>\" <cell> <left script> <right script> "
                   "[at=<label x>,<value x>,<value width>] [<d>,<c>,<s>=<script>]...";
        return {};
    }
    const std::string& name = w[2];
    const std::string top = std::to_string(y);
    // The label takes id + 1 and is emitted first. The value text takes the bare id and name, the
    // handlers id + 2 to id + 5, and the extras begin at id + 6.
    std::string out = "  Text " + Id(id + 1, name + "_Label") + " { Position(" + std::to_string(labelX) +
                      "," + top + ",0); Groesse(200,24,0); String(" + w[4] +
                      "); Font(2::F_Small);\n    Farbe(190,200,220); }\n";
    out += "  Text " + Id(id, name) + " { Position(" + std::to_string(valueX) + "," + top + ",0); Groesse(" +
           std::to_string(valueWidth) + ",24,0); UID(" + w[5] +
           "); Font(2::F_Small);\n    Farbe(255,255,255); Tabstop(true);\n";
    out += Handler(id + 2, name + "_In", "10::S_FocusIn", "1,20,0");
    out += Handler(id + 3, name + "_Out", "11::S_FocusOut", "1,21,0");
    out += Handler(id + 4, name + "_Left", w[6], "4,11,1");
    out += Handler(id + 5, name + "_Right", w[7], "4,12,1");
    if (!Extras(w, columns ? 9 : 8, id + 6, name, &out, message)) return {};
    return out + "  }\n";
}

std::string Result(const std::vector<std::string>& w, std::string* message) {
    long id = 0, row = 0, y = 0;
    // Exactly four words; a result row takes no extras.
    if (w.size() != 4 || !Number(w[1], &id) || !Number(w[2], &row) || !Number(w[3], &y)) {
        *message = "expected @result <id> <row> <y>";
        return {};
    }
    struct Column {
        const char* name;
        int x, width, column;
    };
    static const Column kColumns[] = {
        {"Place", 40, 50, 1}, {"Name", 100, 190, 2}, {"Time", 300, 150, 3}, {"Best", 460, 140, 4}};
    std::string out;
    // Column c takes id + c, so a row uses id to id + 3. For row 2 the Time column becomes
    // E_Results_Time2 with UID(206:3:2).
    for (size_t c = 0; c < 4; ++c) {
        const Column& k = kColumns[c];
        out += "  Text " + Id(id + long(c), std::string("E_Results_") + k.name + std::to_string(row)) +
               " { Position(" + std::to_string(k.x) + "," + std::to_string(y) + ",0); Groesse(" +
               std::to_string(k.width) + ",24,0);\n    UID(206:" + std::to_string(k.column) + ":" +
               std::to_string(row) + "); Font(2::F_Small); Farbe(255,255,255); }\n";
    }
    return out;
}

} // namespace

bool ExpandFrontEndText(const std::vector<DemoEmbeddedSource>& fragments, std::string* text,
                        std::string* error) {
    std::string body, hierarchy;
    for (const DemoEmbeddedSource& fragment : fragments) {
        std::istringstream in(fragment.text);
        // Both values reset per fragment, so each fragment may have its own @hierarchy and its
        // line numbers count from 1. All hierarchy lines still go to one block, in fragment order.
        bool inHierarchy = false;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string trimmed = TrimLine(line);
            const auto fail = [&](const std::string& message) {
                *error = std::string(fragment.name) + ":" + std::to_string(number) + ": " + message;
                return false;
            };
            if (trimmed == "@hierarchy") {
                if (inHierarchy) return fail("a second @hierarchy");
                inHierarchy = true;
                continue;
            }
            if (inHierarchy) {
                // Blank and "//" lines are dropped inside the hierarchy; every other line is
                // stored trimmed and re-indented by four spaces.
                if (trimmed.empty() || trimmed.rfind("//", 0) == 0) continue;
                if (trimmed[0] == '@') return fail("a template in the hierarchy");
                hierarchy += "    " + trimmed + "\n";
                continue;
            }
            // Non-template lines go in untrimmed, so the fragment's own indentation is kept.
            if (trimmed.empty() || trimmed[0] != '@') {
                body += line;
                body += "\n";
                continue;
            }
            std::vector<std::string> words;
            // The trimmed line is non-empty and starts with '@', so words[0] exists.
            if (!Words(trimmed, &words)) return fail("a text without its closing double quote");
            std::string expanded, message;
            if (words[0] == "@button")
                expanded = Button(words, &message);
            else if (words[0] == "@row")
                expanded = Row(words, &message);
            else if (words[0] == "@result")
                expanded = Result(words, &message);
            else
                return fail("unknown template " + words[0]);
            // A successful expansion is never empty, so an empty result always means a template
            // error.
            if (expanded.empty()) return fail(message);
            body += expanded;
        }
    }
    // Blank lines also add to body, so it is empty only when there are no fragments or every
    // fragment starts at @hierarchy. That case has no file to name, hence "?:0".
    if (body.empty()) {
        *error = "?:0: no fragment";
        return false;
    }
    *text = body + "\n  Hierarchie\n  {\n" + hierarchy + "  }\n}\n";
    return true;
}
