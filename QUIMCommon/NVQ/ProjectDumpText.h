#pragma once
// The text of "dump.txt": the project's name, its used ids (rebuilt first) and its resource files by name,
// every line ending in CR LF.
#include <string>

namespace NVQ {

class CF_Project;

std::string ProjectDumpText(CF_Project& project);

} // namespace NVQ
