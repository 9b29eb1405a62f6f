#include "platform/PathResolve.h"
#include "platform/CodePage1252.h"
#include "platform/GameName.h"

#include <algorithm>
#include <dirent.h>
#include <string_view>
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

// The disk name in directory dir for the game's name of one component: the disk name it stands for when
// that exists, otherwise the first name in name order whose game name matches it but for case, otherwise
// the disk name it stands for (a file about to be made).
std::string MatchComponent(const std::string& dir, std::string_view component) {
    std::string disk = DiskNameOf(component);
    if (Exists(JoinPath(dir, disk))) return disk;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return disk;
    const std::string wanted(component);
    std::vector<std::string> matches;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (EqualsNoCase(GameNameOf(name), wanted)) matches.push_back(std::move(name));
    }
    ::closedir(d);
    if (matches.empty()) return disk;
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

} // namespace

std::string ResolveGamePath(const std::string& gamePath) {
    // Each component between separators becomes its disk name (platform/GameName.h).
    // Built by appending only: assigning literals to a string that already holds text makes GCC 12 at -O3
    // report a false overlap (-Wrestrict) inside the string's copy.
    const bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
    std::string out(absolute ? 1 : 0, '/');
    const std::string_view p = gamePath;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find_first_of("/\\", i);
        if (j == std::string_view::npos) j = p.size();
        const std::string_view comp = p.substr(i, j - i);
        if (!comp.empty()) {
            const bool dots = comp == "." || comp == "..";
            out = JoinPath(out, dots ? std::string(comp) : MatchComponent(out, comp));
        }
        i = j + 1;
    }
    if (out.empty()) out.push_back('.');
    return out;
}

bool GamePathExists(const std::string& gamePath) {
    return Exists(ResolveGamePath(gamePath));
}
