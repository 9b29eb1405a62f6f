#include "platform/ProfileIni.h"

#include "platform/CodePage1252.h"
#include "platform/FileSystem.h"
#include "platform/PathResolve.h"
#include "platform/ProfileLine.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

struct Line {
    std::string text; // without its line break
    std::string eol;  // "\r\n", "\n" or empty for a last line without one
};

std::string Trim(std::string_view s) {
    return std::string(TrimProfileText(s));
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

// The entries of all sections of one name: the first entry of each key (compared without case) and the
// keys in the order of their first entries, spelled as there.
struct ProfileSection {
    std::vector<std::string> keyNames;
    std::unordered_map<std::string, std::string> values; // by folded key
};

// A profile file as read once: its section names in the order of first appearance and its sections by
// folded name. Lookups in it cost the same whatever the file's size.
struct ProfileContents {
    std::vector<std::string> sectionNames;
    std::unordered_map<std::string, ProfileSection> sections; // by folded name
};

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded)
        c = LowerCase1252(c);
    return folded;
}

std::shared_ptr<const ProfileContents> ParseContents(const std::string& bytes) {
    auto contents = std::make_shared<ProfileContents>();
    ProfileSection* current = nullptr; // entries before the first section belong to none
    size_t i = 0;
    while (i < bytes.size()) {
        size_t nl = bytes.find('\n', i);
        if (nl == std::string::npos) nl = bytes.size();
        const ProfileLine p = ReadProfileLine(std::string_view(bytes).substr(i, nl - i));
        i = nl + 1;
        if (p.kind == ProfileLine::Kind::Section) {
            auto [it, added] = contents->sections.try_emplace(Folded(p.name));
            if (added) contents->sectionNames.emplace_back(p.name);
            current = &it->second;
        } else if (p.kind == ProfileLine::Kind::Entry && current) {
            if (current->values.try_emplace(Folded(p.name), p.value).second)
                current->keyNames.emplace_back(p.name);
        }
    }
    return contents;
}

const ProfileSection* FindSection(const ProfileContents* contents, const char* section) {
    if (!contents) return nullptr;
    auto it = contents->sections.find(Folded(Trim(section)));
    return it == contents->sections.end() ? nullptr : &it->second;
}

// Finds the first entry of the key in a section of that name.
bool FindValue(const ProfileContents* contents, const char* section, const char* key, std::string* value) {
    const ProfileSection* s = FindSection(contents, section);
    if (!s) return false;
    auto it = s->values.find(Folded(Trim(key)));
    if (it == s->values.end()) return false;
    *value = it->second;
    return true;
}

// What identifies one version of a file on disk.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
};

FileStamp StampOf(const struct stat& st) {
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           SameTime(a.modified, b.modified) && SameTime(a.changed, b.changed);
}

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Whether a file's stamp taken at `now` will show every later change. Time stamps step in ticks of the
// kernel's clock (of 2 s on some file systems), so a file changed again within the tick of its last
// change may keep its stamp; the status change time counts too, as a copy may set the modification time
// back.
bool SettledAt(const timespec& now, const FileStamp& stamp) {
    const int64_t lastChange = std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed));
    return Nanoseconds(now) - lastChange >= int64_t(kProfileSettledMs) * 1'000'000;
}

// The files read last, by absolute disk path, so that reading key after key does not read the file again
// and again. Shared by every thread that reads profiles.
struct CachedProfile {
    std::string path;
    FileStamp stamp;
    std::shared_ptr<const ProfileContents> contents;
};
constexpr size_t kCachedProfiles = 8;
std::mutex g_profileCacheMutex;
std::vector<CachedProfile> g_profileCache; // the most recently used first

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// Drops the kept copy of the file; the caller holds g_profileCacheMutex.
void EraseCachedProfile(const std::string& absolutePath) {
    for (size_t i = 0; i < g_profileCache.size(); ++i)
        if (g_profileCache[i].path == absolutePath) {
            g_profileCache.erase(g_profileCache.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

void ForgetProfile(const std::string& absolutePath) {
    std::lock_guard<std::mutex> lock(g_profileCacheMutex);
    EraseCachedProfile(absolutePath);
}

// The whole file and the stamp of what was read.
bool ReadFileAndStamp(const std::string& path, std::string* bytes, FileStamp* stamp) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0;
    if (ok) {
        *stamp = StampOf(st);
        bytes->clear();
        if (st.st_size > 0) bytes->reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n == 0) break;
            if (n < 0) {
                ok = false;
                break;
            }
            bytes->append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// The contents of the profile file, or null when it cannot be read. Read from disk only when the file
// changed since it was last read.
std::shared_ptr<const ProfileContents> LoadProfile(const char* fileName) {
    if (!fileName || !*fileName) return nullptr;
    const std::string path = AbsolutePath(ResolveGamePath(fileName));
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now); // before the file's stamp is taken
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        ForgetProfile(path);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(g_profileCacheMutex);
        for (size_t i = 0; i < g_profileCache.size(); ++i) {
            if (g_profileCache[i].path != path) continue;
            if (!SameStamp(g_profileCache[i].stamp, StampOf(st))) break;
            std::rotate(g_profileCache.begin(), g_profileCache.begin() + static_cast<std::ptrdiff_t>(i),
                        g_profileCache.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return g_profileCache.front().contents;
        }
    }
    std::string bytes;
    FileStamp stamp;
    if (!ReadFileAndStamp(path, &bytes, &stamp)) {
        ForgetProfile(path);
        return nullptr;
    }
    std::shared_ptr<const ProfileContents> contents = ParseContents(bytes);
    const bool settled = SettledAt(now, stamp); // a file read sooner is read again at each read
    std::lock_guard<std::mutex> lock(g_profileCacheMutex);
    EraseCachedProfile(path);
    if (settled) {
        g_profileCache.insert(g_profileCache.begin(), CachedProfile{path, stamp, contents});
        if (g_profileCache.size() > kCachedProfiles) g_profileCache.pop_back();
    }
    return contents;
}

} // namespace

UINT GetPrivateProfileInt(const char* section, const char* key, INT defaultValue, const char* fileName) {
    std::string value;
    if (!section || !key || !FindValue(LoadProfile(fileName).get(), section, key, &value) || value.empty())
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
    const std::shared_ptr<const ProfileContents> contents = LoadProfile(fileName);
    if (!section || !key) {
        static const std::vector<std::string> kNone;
        if (!section) return CopyList(contents ? contents->sectionNames : kNone, buffer, size);
        const ProfileSection* s = FindSection(contents.get(), section);
        return CopyList(s ? s->keyNames : kNone, buffer, size);
    }
    std::string value;
    if (FindValue(contents.get(), section, key, &value)) return CopyText(value, buffer, size);
    std::string def = defaultValue ? defaultValue : "";
    while (!def.empty() && def.back() == ' ')
        def.pop_back();
    return CopyText(def, buffer, size);
}

namespace {

using SectionSpan = ProfileSectionSpan;

SectionSpan FindSectionSpan(const std::vector<Line>& lines, const std::string& sectionName) {
    return FindProfileSection(lines, sectionName);
}

// The line of the section's first entry of the key, or the line count.
size_t FindKeyLine(const std::vector<Line>& lines, const SectionSpan& span, const std::string& keyName) {
    if (span.header == lines.size()) return lines.size();
    for (size_t i = span.header + 1; i < span.end; ++i) {
        const ProfileLine p = ReadProfileLine(lines[i].text);
        if (p.kind == ProfileLine::Kind::Entry && EqualsNoCase(std::string(p.name), keyName)) return i;
    }
    return lines.size();
}

// Sets Key=Value: replaces the key's first entry in the section, or adds one after the section's last
// line that is not blank, or adds the section at the end of the file; every line it writes is ended. The
// span follows the lines.
void SetEntry(std::vector<Line>& lines, SectionSpan& span, const std::string& eol,
              const std::string& sectionName, const std::string& keyName, const char* value) {
    Line entry{keyName + "=" + value, eol};
    const size_t keyLine = FindKeyLine(lines, span, keyName);
    if (keyLine != lines.size()) {
        // A last line cut short before its end gets one: the entry written is whole.
        if (!lines[keyLine].eol.empty()) entry.eol = lines[keyLine].eol;
        lines[keyLine] = entry;
        return;
    }
    if (span.header != lines.size()) {
        if (lines[span.lastContent].eol.empty()) lines[span.lastContent].eol = eol;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(span.lastContent + 1), entry);
        ++span.lastContent;
        ++span.end;
        return;
    }
    if (!lines.empty()) {
        if (lines.back().eol.empty()) lines.back().eol = eol;
        if (!Trim(lines.back().text).empty()) lines.push_back(Line{"", eol});
    }
    lines.push_back(Line{"[" + sectionName + "]", eol});
    lines.push_back(entry);
    span = SectionSpan{lines.size() - 2, lines.size(), lines.size() - 1};
}

// One section of a profile file being changed: the file's lines as they are on disk (none when it cannot
// be read), the line break it uses and where the section lies in them.
struct ProfileEdit {
    std::string path, eol = "\r\n", sectionName;
    std::vector<Line> lines;
    SectionSpan span;

    ProfileEdit(const char* section, const char* fileName)
        : path(ResolveGamePath(fileName)), sectionName(Trim(section)) {
        std::string bytes;
        FileStamp unused;
        if (ReadFileAndStamp(path, &bytes, &unused)) lines = SplitLines(bytes);
        for (const Line& line : lines)
            if (!line.eol.empty()) {
                eol = line.eol;
                break;
            }
        span = FindSectionSpan(lines, sectionName);
    }

    void Set(const char* key, const char* value) {
        SetEntry(lines, span, eol, sectionName, Trim(key), value);
    }

    // Replaces the file with the lines through a temporary beside it: a failed write never leaves half a
    // file.
    bool Write(const char* fileName) const {
        std::string out;
        for (const Line& line : lines)
            out += line.text + line.eol;
        const bool written = WriteAllBytes(fileName, out);
        ForgetProfile(AbsolutePath(path)); // the next read reads the file as it now is
        return written;
    }
};

} // namespace

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* fileName) {
    if (!section || !fileName || !*fileName) return FALSE;
    ProfileEdit edit(section, fileName);
    std::vector<Line>& lines = edit.lines;
    if (!key) {
        if (edit.span.header == lines.size()) return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(edit.span.header),
                    lines.begin() + static_cast<std::ptrdiff_t>(edit.span.end));
    } else if (!value) {
        const size_t keyLine = FindKeyLine(lines, edit.span, Trim(key));
        if (keyLine == lines.size()) return TRUE;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(keyLine));
    } else {
        edit.Set(key, value);
    }
    return edit.Write(fileName) ? TRUE : FALSE;
}

BOOL WritePrivateProfileEntries(const char* section, const std::vector<ProfileEntry>& entries,
                                const char* fileName) {
    if (!section || !fileName || !*fileName) return FALSE;
    ProfileEdit edit(section, fileName);
    for (const ProfileEntry& entry : entries)
        edit.Set(entry.key.c_str(), entry.value.c_str());
    return edit.Write(fileName) ? TRUE : FALSE;
}
