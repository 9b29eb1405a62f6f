#pragma once
// One node of a project name tree: its parent's name (empty at the top) and its children's names in order.
// A tree is an ordered map from a name to its entry; the project's own name keys the root entry.
#include <map>
#include <string>
#include <vector>

namespace NVQ {

struct HierarchyEntry {
    std::string Parent;
    std::vector<std::string> Children;

    bool operator==(const HierarchyEntry&) const = default;
};

using Hierarchy = std::map<std::string, HierarchyEntry>;

} // namespace NVQ
