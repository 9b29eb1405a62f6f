#pragma once
// The front end's one path resolver: relative paths are relative to the folder of the loaded project file.
#include <string>

namespace NVQ {

class CF_Project;

// The folder that relative resource paths start from: RessourcenPfad when it is absolute, the project
// file's folder joined with RessourcenPfad when that is relative, the project file's folder when it is
// empty. "" when the result does not fit a path buffer.
std::string ProjectBaseFolder(const CF_Project& project);
// An absolute path canonicalised ("." and ".." removed); a relative one joined to ProjectBaseFolder first.
// "" for an empty path or one that does not fit a path buffer.
std::string ResolveProjectPath(const CF_Project& project, const std::string& path);

} // namespace NVQ
