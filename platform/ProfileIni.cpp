#include "platform/ProfileIni.h"

#include "platform/FileSystem.h"
#include "platform/PathResolve.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Line {
    std::string text; // without its line break
    std::string eol;  // "\r\n", "\n" or empty for a last line without one
};

enum class Kind { Other, Section, Entry };

struct Parsed {
    Kind kind = Kind::Other;
    std::string name;  // section or key name
    std::string value; // entry value, trimmed
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

Parsed ParseLine(const std::string& text) {
    Parsed p;
    std::string t = Trim(text);
    if (t.empty() || t[0] == ';') return p;
    if (t[0] == '[') {
        size_t close = t.find(']');
        p.kind = Kind::Section;
        p.name =
            Trim(std::string_view(t).substr(1, close == std::string::npos ? std::string::npos : close - 1));
        return p;
    }
    p.kind = Kind::Entry;
    size_t eq = t.find('=');
    if (eq == std::string::npos) {
        p.name = t;
        return p;
    }
    p.name = Trim(std::string_view(t).substr(0, eq));
    p.value = Trim(std::string_view(t).substr(eq + 1));
    if (p.value.size() >= 2 && (p.value.front() == '"' || p.value.front() == '\'') &&
        p.value.back() == p.value.front())
        p.value = p.value.substr(1, p.value.size() - 2);
    return p;
}

bool ReadWholeFile(const std::string& path, std::string* out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[8192];
    size_t n;
    out->clear();
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out->append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::vector<Line> SplitLines(const std::string& bytes) {
    std::vector<Line> lines;
    size_t i = 0;
    while (i < bytes.size()) {
        size_t nl = bytes.find('\n', i);
        Line line;
        if (nl == std::string::npos) {
            line.text = bytes.substr(i);
            i = bytes.size();
        } else {
            size_t end = nl;
            if (end > i && bytes[end - 1] == '\r') --end;
            line.text = bytes.substr(i, end - i);
            line.eol = bytes.substr(end, nl + 1 - end);
            i = nl + 1;
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

bool LoadLines(const char* fileName, std::vector<Line>* lines) {
    if (!fileName || !*fileName) return false;
    std::string bytes;
    if (!ReadWholeFile(ResolveGamePath(fileName), &bytes)) return false;
    *lines = SplitLines(bytes);
    return true;
}

// Finds the first entry of the key in a section of that name.
bool FindValue(const std::vector<Line>& lines, const std::string& section, const std::string& key,
               std::string* value) {
    bool inSection = false;
    for (const Line& line : lines) {
        Parsed p = ParseLine(line.text);
        if (p.kind == Kind::Section)
            inSection = EqualsNoCase(p.name, section);
        else if (p.kind == Kind::Entry && inSection && EqualsNoCase(p.name, key)) {
            *value = p.value;
            return true;
        }
    }
    return false;
}

void AddUnique(std::vector<std::string>* names, const std::string& name) {
    for (const std::string& n : *names)
        if (EqualsNoCase(n, name)) return;
    names->push_back(name);
}

// Copies a zero-separated name list, cut as Windows cuts it when it does not fit.
DWORD CopyList(const std::vector<std::string>& names, char* buffer, DWORD size) {
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

DWORD CopyText(const std::string& text, char* buffer, DWORD size) {
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<DWORD>(n);
}

} // namespace

UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName) {
    std::vector<Line> lines;
    std::string value;
    if (!section || !key || !LoadLines(fileName, &lines) ||
        !FindValue(lines, Trim(section), Trim(key), &value) || value.empty())
        return static_cast<UINT>(defaultValue);
    size_t i = 0;
    bool negative = false;
    if (value[0] == '-') {
        negative = true;
        i = 1;
    }
    uint32_t result = 0; // overlong digit runs wrap modulo 2^32, the range of the UINT returned
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
        result = result * 10u + static_cast<uint32_t>(value[i] - '0');
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileString(const char* section, const char* key, const char* defaultValue, char* buffer,
                              DWORD size, const char* fileName) {
    if (!buffer || size == 0) return 0;
    std::vector<Line> lines;
    bool loaded = LoadLines(fileName, &lines);
    if (!section || !key) {
        std::vector<std::string> names;
        bool inSection = false;
        for (const Line& line : lines) {
            Parsed p = ParseLine(line.text);
            if (p.kind == Kind::Section) {
                if (!section)
                    AddUnique(&names, p.name);
                else
                    inSection = EqualsNoCase(p.name, Trim(section));
            } else if (p.kind == Kind::Entry && section && inSection) {
                AddUnique(&names, p.name);
            }
        }
        return CopyList(names, buffer, size);
    }
    std::string value;
    if (loaded && FindValue(lines, Trim(section), Trim(key), &value)) return CopyText(value, buffer, size);
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    return CopyText(def, buffer, size);
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (!section || !fileName || !*fileName) return FALSE;
    std::string path = ResolveGamePath(fileName);
    std::string bytes;
    std::vector<Line> lines;
    if (ReadWholeFile(path, &bytes)) lines = SplitLines(bytes);
    std::string eol = "\r\n";
    for (const Line& line : lines)
        if (!line.eol.empty()) {
            eol = line.eol;
            break;
        }

    const std::string sectionName = Trim(section);
    const std::string keyName = key ? Trim(key) : std::string();
    size_t header = lines.size(), end = lines.size(), keyLine = lines.size(), lastContent = lines.size();
    for (size_t i = 0; i < lines.size(); ++i) {
        Parsed p = ParseLine(lines[i].text);
        if (p.kind == Kind::Section) {
            if (header != lines.size()) {
                end = i;
                break;
            }
            if (EqualsNoCase(p.name, sectionName)) header = lastContent = i;
        } else if (header != lines.size()) {
            if (!Trim(lines[i].text).empty()) lastContent = i;
            if (p.kind == Kind::Entry && key && keyLine == lines.size() && EqualsNoCase(p.name, keyName))
                keyLine = i;
        }
    }

    bool changed = true;
    if (!key) {
        if (header == lines.size())
            changed = false;
        else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                        lines.begin() + static_cast<std::ptrdiff_t>(end));
    } else if (!value) {
        if (keyLine == lines.size())
            changed = false;
        else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
    } else {
        Line entry{keyName + "=" + value, eol};
        if (keyLine != lines.size()) {
            entry.eol = lines[keyLine].eol.empty() ? std::string() : lines[keyLine].eol;
            lines[keyLine] = entry;
        } else if (header != lines.size()) {
            if (lines[lastContent].eol.empty()) lines[lastContent].eol = eol;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lastContent + 1), entry);
        } else {
            if (!lines.empty()) {
                if (lines.back().eol.empty()) lines.back().eol = eol;
                if (!Trim(lines.back().text).empty()) lines.push_back(Line{"", eol});
            }
            lines.push_back(Line{"[" + sectionName + "]", eol});
            lines.push_back(entry);
        }
    }
    if (!changed) return TRUE;
    std::string out;
    for (const Line& line : lines)
        out += line.text + line.eol;
    // Through a temporary beside the file: a failed write never leaves half a file.
    return WriteAllBytes(fileName, out) ? TRUE : FALSE;
}
