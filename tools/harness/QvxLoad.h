#pragma once
// Loads a front-end project file as the player does: every keyword registered, the file tokenised once with
// the compound-id pass on, the project given the path as written, then the top level read.
#include "QUIMCommon/NVQ/CF_Project.h"

#include <string>

// False (after "<tool>: cannot read ...", "... gives no tokens", the line the text breaks at or "the text
// holds no project" on standard error) when the file is not a project the game would take.
bool LoadQvxProject(const std::string& path, NVQ::CF_Project& project, const char* tool);
