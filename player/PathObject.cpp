/*
 * Holds a path as components split at separator, with a cached joined text. SetPath rebuilds the
 * components and clears the cache flag, and GetPath joins again only when the flag is clear.
 */
#include "player/PathObject.h"

void PathObject::SetPath(const std::string& path) {
    components.clear();
    size_t start = 0;
    do {
        const size_t sep = path.find(separator, start);
        const size_t end = sep == std::string::npos ? path.size() : sep;
        components.push_back(path.substr(start, end - start));
        // A separator at the very end moves start to the path's size, ending the loop with no
        // empty last component.
        start = sep == std::string::npos ? path.size() : sep + separator.size();
    } while (start < path.size());
    joinedValid = 0;
}

void PathObject::Join() {
    joined.clear();
    bool first = true;
    for (const std::string& c : components) {
        if (!first) joined += separator;
        joined += c;
        first = false;
    }
    joinedValid = 1;
}

const std::string& PathObject::GetPath() {
    if (!joinedValid) Join();
    return joined;
}
