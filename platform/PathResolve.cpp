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

// The name in directory dir that matches component, or component itself when none does. Both are disk
// names (UTF-8); they match when their Windows-1252 forms are equal but for case, so a disk name that has
// no such form never matches another spelling.
std::string MatchComponent(const std::string& dir, const std::string& component) {
    std::string exact = dir.empty() ? component : (dir == "/" ? "/" + component : dir + "/" + component);
    if (Exists(exact)) return component;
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
    std::string out;
    size_t i = 0;
    if (!p.empty() && p[0] == '/') {
        out = "/";
        i = 1;
    }
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        std::string comp = p.substr(i, j - i);
        if (!comp.empty()) {
            std::string name = (comp == "." || comp == "..") ? comp : MatchComponent(out, comp);
            if (out.empty())
                out = name;
            else if (out == "/")
                out += name;
            else
                out += "/" + name;
        }
        i = j + 1;
    }
    if (out.empty()) out = ".";
    return out;
}

bool GamePathExists(const std::string& gamePath) {
    return Exists(ResolveGamePath(gamePath));
}
