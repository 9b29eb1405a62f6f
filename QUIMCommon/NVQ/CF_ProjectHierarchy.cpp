// The project's two name trees: building a link, and the navigation that scripts and backups use. Every
// walk keeps track of the names it has seen, so a damaged tree can never make it run without end.
#include "QUIMCommon/NVQ/CF_Project.h"

#include <algorithm>

namespace NVQ {

namespace {

// True when target can be reached from start by following children (start itself included).
bool Reaches(const Hierarchy& hierarchy, const std::string& start, const std::string& target) {
    std::set<std::string> seen;
    std::vector<std::string> pending{start};
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        if (name == target) return true;
        if (!seen.insert(name).second) continue;
        auto found = hierarchy.find(name);
        if (found == hierarchy.end()) continue;
        for (const std::string& child : found->second.Children)
            pending.push_back(child);
    }
    return false;
}

// True when name is on the chain of parents above start (start included).
bool IsOnParentChain(const Hierarchy& hierarchy, const std::string& start, const std::string& name) {
    std::set<std::string> seen;
    for (std::string current = start; !current.empty() && seen.insert(current).second;) {
        if (current == name) return true;
        auto found = hierarchy.find(current);
        if (found == hierarchy.end()) break;
        current = found->second.Parent;
    }
    return false;
}

} // namespace

bool CF_Project::LinkHierarchyChild(Hierarchy& hierarchy, const std::string& parent,
                                    const std::string& name) {
    if (name == parent || IsOnParentChain(hierarchy, parent, name) || Reaches(hierarchy, name, parent))
        return false;
    hierarchy[parent].Children.push_back(name);
    hierarchy[name].Parent = parent;
    return true;
}

const Hierarchy* CF_Project::TreeOf(const std::string& name) const {
    if (m_elementHierarchy.count(name)) return &m_elementHierarchy;
    if (m_resourceHierarchy.count(name)) return &m_resourceHierarchy;
    return nullptr;
}

std::string CF_Project::GetParentName(const std::string& name) const {
    const Hierarchy* tree = TreeOf(name);
    return tree ? tree->at(name).Parent : std::string();
}

std::string CF_Project::GetParentOf(const std::string& name) const {
    if (name.empty()) return std::string();
    return GetParentName(name);
}

std::string CF_Project::GetFirstChild(const std::string& name) const {
    if (name.empty()) return std::string();
    const Hierarchy* tree = TreeOf(name);
    if (!tree) return std::string();
    const auto& children = tree->at(name).Children;
    return children.empty() ? std::string() : children.front();
}

std::string CF_Project::GetNextSibling(const std::string& name) const {
    if (name.empty()) return std::string();
    const Hierarchy* tree = TreeOf(name);
    if (!tree) return std::string();
    const std::string& parent = tree->at(name).Parent;
    if (parent.empty()) return std::string();
    auto parentEntry = tree->find(parent);
    if (parentEntry == tree->end()) return std::string();
    const auto& siblings = parentEntry->second.Children;
    auto self = std::find(siblings.begin(), siblings.end(), name);
    if (self == siblings.end() || ++self == siblings.end()) return std::string();
    return *self;
}

std::string CF_Project::GetAnyNext(const std::string& name) const {
    if (name.empty()) return std::string();
    std::string child = GetFirstChild(name);
    if (!child.empty()) return child;
    // Up the parents until one has a next sibling or a first child; a parent seen before ends the walk.
    std::set<std::string> seen{name};
    for (std::string current = name;;) {
        std::string sibling = GetNextSibling(current);
        if (!sibling.empty()) return sibling;
        std::string parent = GetParentOf(current);
        if (parent.empty() || !seen.insert(parent).second) return std::string();
        child = GetFirstChild(parent);
        if (!child.empty()) return child;
        current = parent;
    }
}

void CF_Project::CollectSubtreeObjects(const std::string& name, std::vector<CF_NamedObject*>& out) const {
    // Depth first, parents before children, on a stack of (name, entry, next child). A child that is already
    // on the stack would close a cycle and is passed over.
    struct Level {
        std::string name;
        const HierarchyEntry* entry;
        size_t next;
    };
    auto root = m_elementHierarchy.find(name);
    if (root == m_elementHierarchy.end()) return;
    std::vector<Level> stack{{name, &root->second, 0}};
    std::set<std::string> path{name};
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.entry->Children.size()) {
            path.erase(level.name);
            stack.pop_back();
            continue;
        }
        const std::string child = level.entry->Children[level.next++];
        if (path.count(child)) continue;
        if (CF_NamedObject* object = FindObject(child)) out.push_back(object);
        auto entry = m_elementHierarchy.find(child);
        if (entry == m_elementHierarchy.end()) continue;
        path.insert(child);
        stack.push_back({child, &entry->second, 0});
    }
}

} // namespace NVQ
