#include "platform/PathResolve.h"
#include "platform/CodePage1252.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerCase1252(a[i]) != LowerCase1252(b[i])) return false;
    }
    return true;
}

namespace {

bool Exists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// name inside dir: name alone in the working directory (dir empty), "/name" at the root.
std::string JoinPath(const std::string& dir, const std::string& name) {
    std::string joined;
    joined.reserve(dir.size() + 1 + name.size());
    joined.append(dir);
    if (!dir.empty() && dir.back() != '/') joined.push_back('/');
    joined.append(name);
    return joined;
}

// The name in directory dir that matches component, or component itself when none does. Both are disk
// names (UTF-8); they match when their Windows-1252 forms are equal but for case, so a disk name that has
// no such form never matches another spelling.
std::string MatchComponent(const std::string& dir, const std::string& component) {
    if (Exists(JoinPath(dir, component))) return component;
    std::string wanted;
    if (!Utf8ToWindows1252Exact(component, &wanted)) return component;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return component;
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        std::string game;
        if (Utf8ToWindows1252Exact(name, &game) && EqualsNoCase(game, wanted)) matches.push_back(name);
    }
    ::closedir(d);
    if (matches.empty()) return component;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

} // namespace

std::string ResolveGamePath(const std::string& gamePath) {
    std::string p = Windows1252ToUtf8(gamePath);
    std::replace(p.begin(), p.end(), '\\', '/');
    // Built by appending only: assigning literals to a string that already holds text makes GCC 12 at -O3
    // report a false overlap (-Wrestrict) inside the string's copy.
    const bool absolute = !p.empty() && p[0] == '/';
    std::string out(absolute ? 1 : 0, '/');
    size_t i = out.size();
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty())
            out = JoinPath(out, (comp == "." || comp == "..") ? comp : MatchComponent(out, comp));
        i = j + 1;
    }
    if (out.empty()) out.push_back('.');
    return out;
}

bool GamePathExists(const std::string& gamePath) {
    return Exists(ResolveGamePath(gamePath));
}
