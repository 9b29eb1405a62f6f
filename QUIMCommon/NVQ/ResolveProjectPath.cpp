/*
 * Turns project paths into absolute ones with the shell path functions, working in fixed MAX_PATH
 * buffers. ToBuffer copies a text in or fails, ProjectBaseFolder picks the start folder, and
 * ResolveProjectPath joins and canonicalises. Every overflow or failed shell call returns an empty
 * string, so callers get "" when a path cannot be resolved.
 */
#include "QUIMCommon/NVQ/ResolveProjectPath.h"

#include "QUIMCommon/NVQ/CF_Project.h"
#include "platform/ShellPath.h"

namespace NVQ {

namespace {

// Copies a text into a path buffer; false when it does not fit.
bool ToBuffer(char (&buffer)[MAX_PATH], const std::string& text) {
    // The comparison is ">=" because one byte is kept for the terminator: with MAX_PATH 260, a
    // 259-character text fits and a 260-character one does not.
    if (text.size() >= MAX_PATH) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return true;
}

} // namespace

std::string ProjectBaseFolder(const CF_Project& project) {
    const std::string resources = project.GetRessourcenPfad();
    char folder[MAX_PATH];
    if (!resources.empty() && !PathIsRelativeA(resources.c_str())) {
        if (!ToBuffer(folder, resources)) return std::string();
        return folder;
    }
    if (!ToBuffer(folder, project.GetProjectFilePath())) return std::string();
    // Strips the file name, so dir\game.prj becomes dir, before a relative resource folder is
    // appended to it.
    PathRemoveFileSpecA(folder);
    if (!resources.empty() && !PathAppendA(folder, resources.c_str())) return std::string();
    return folder;
}

std::string ResolveProjectPath(const CF_Project& project, const std::string& path) {
    if (path.empty()) return std::string();
    char joined[MAX_PATH];
    if (PathIsRelativeA(path.c_str())) {
        if (!ToBuffer(joined, ProjectBaseFolder(project)) || !PathAppendA(joined, path.c_str()))
            return std::string();
    } else if (!ToBuffer(joined, path)) {
        return std::string();
    }
    char canonical[MAX_PATH];
    if (!PathCanonicalizeA(canonical, joined)) return std::string();
    return canonical;
}

} // namespace NVQ
