#pragma once
// PathObject: a file path held both as its components split at backslashes and as one joined text, so
// callers can change single components and join them again.
#include <cstdint>
#include <list>
#include <string>

class PathObject {
public:
    PathObject() = default;

    // Replaces the components by the split of the path: "a\b\" gives a, b (a trailing backslash is
    // dropped); a leading or doubled backslash gives an empty component; "" gives one empty component.
    void SetPath(const std::string& path);
    // Rebuilds the joined text from the components.
    void Join();
    // The joined text, joined first when the components changed since.
    const std::string& GetPath();

    std::string separator = "\\";
    std::list<std::string> components; // callers may change these, then call Join
    std::string joined;
    uint8_t joinedValid = 0;
};
