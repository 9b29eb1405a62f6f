/*
 * Works the shell path helpers on text alone: a path is split into its root (drive, network prefix
 * or leading slash) and backslash-separated names, the names are rebuilt with "." and ".."
 * resolved, and a result is copied back only when it fits MAX_PATH with its terminating zero.
 */
#include "platform/ShellPath.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool HasDrive(const std::string& p) {
    return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// Length of the root: "C:\", "C:", "\\" (network prefix), "\" or "/".
size_t RootLength(const std::string& p) {
    // "C:\x" has the root "C:\" (3); "C:x" has the root "C:" (2), so its name stays relative to
    // the drive.
    if (HasDrive(p)) return p.size() >= 3 && p[2] == '\\' ? 3 : 2;
    if (p.compare(0, 2, "\\\\") == 0) return 2;
    if (!p.empty() && (p[0] == '\\' || p[0] == '/')) return 1;
    return 0;
}

std::string Canonical(const std::string& source) {
    if (source.empty()) return "\\";
    size_t rootLen = RootLength(source);
    std::string root = source.substr(0, rootLen);
    std::string rest = source.substr(rootLen);
    std::vector<std::string> parts;
    size_t i = 0;
    bool trailingSlash = false;
    // Only backslashes separate names, so a '/' after the root stays inside a name; i <=
    // rest.size() also visits the piece after the last backslash, so "a\b\" ends with an empty
    // piece that sets trailingSlash.
    while (i <= rest.size()) {
        size_t j = rest.find('\\', i);
        if (j == std::string::npos) j = rest.size();
        std::string part = rest.substr(i, j - i);
        bool last = j >= rest.size();
        if (part == ".") {
            trailingSlash = false;
        } else if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            trailingSlash = false;
        } else if (last && part.empty()) {
            // The path ended with a backslash after a name: keep it.
            trailingSlash = !parts.empty();
        } else {
            // An empty name in the middle is kept: "a\\b" is rebuilt as "a\\b".
            parts.push_back(part);
            trailingSlash = false;
        }
        i = j + 1;
    }
    std::string out = root;
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k > 0) out += '\\';
        out += parts[k];
    }
    if (trailingSlash) out += '\\';
    return out;
}

bool Store(char* destination, const std::string& text) {
    // A text of MAX_PATH characters or more would need more than MAX_PATH bytes with its zero; on
    // false the destination is not written.
    if (text.size() >= MAX_PATH) return false;
    std::memcpy(destination, text.c_str(), text.size() + 1);
    return true;
}

} // namespace

BOOL PathIsRelativeA(const char* path) {
    if (!path || !path[0]) return TRUE;
    if (path[0] == '\\' || path[0] == '/') return FALSE;
    if (path[1] == ':') return FALSE;
    return TRUE;
}

BOOL PathCanonicalizeA(char* destination, const char* source) {
    if (!destination || !source) return FALSE;
    if (std::strlen(source) >= MAX_PATH) return FALSE;
    return Store(destination, Canonical(source)) ? TRUE : FALSE;
}

BOOL PathAppendA(char* path, const char* more) {
    if (!path || !more) return FALSE;
    std::string base = path;
    std::string tail = more;
    std::string joined;
    // A drive or network prefix in more discards the base: "C:\a" joined with "D:\b" gives "D:\b".
    if (HasDrive(tail) || tail.compare(0, 2, "\\\\") == 0) {
        joined = tail;
    } else if (!tail.empty() && tail[0] == '\\') {
        size_t rootLen = RootLength(base);
        std::string root = base.substr(0, rootLen);
        // Backslashes come off the root so that "C:\" joined with "\x" gives "C:\x", not a doubled
        // backslash.
        while (!root.empty() && root.back() == '\\')
            root.pop_back();
        joined = root + tail;
    } else if (base.empty()) {
        joined = tail;
    } else {
        joined = base;
        if (joined.back() != '\\') joined += '\\';
        joined += tail;
    }
    // The length is checked before canonicalising, so an over-long join fails even when ".." would
    // shorten it.
    if (joined.size() >= MAX_PATH) return FALSE;
    return Store(path, Canonical(joined)) ? TRUE : FALSE;
}

BOOL PathRemoveFileSpecA(char* path) {
    if (!path || !path[0]) return FALSE;
    std::string p = path;
    size_t rootLen = RootLength(p);
    size_t slash = p.find_last_of('\\');
    std::string out;
    // With no backslash past the root only the root survives: "\x" gives "\".
    if (slash == std::string::npos || slash < rootLen) {
        // Nothing but a root and one name: keep the root.
        out = p.substr(0, rootLen);
    } else {
        out = p.substr(0, slash);
    }
    // An unchanged text means nothing was removed, as for the bare root "C:\", which gives FALSE
    // with the buffer left as it was.
    if (out == p) return FALSE;
    Store(path, out);
    return TRUE;
}

char* PathAddBackslashA(char* path) {
    if (!path) return nullptr;
    size_t len = std::strlen(path);
    // The empty path and one already ending in a backslash are not written; the address of their
    // existing zero is returned.
    if (len == 0 || path[len - 1] == '\\') return path + len;
    // The backslash and the zero need len + 2 bytes, so a len of MAX_PATH - 2 still fits.
    if (len + 1 >= MAX_PATH) return nullptr;
    path[len] = '\\';
    path[len + 1] = '\0';
    return path + len + 1;
}
