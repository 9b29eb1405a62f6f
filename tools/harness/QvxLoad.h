#pragma once
// Loads a front-end project file as the player does: every keyword registered, the file tokenised once with
// the compound-id pass on, the project given the path as written, then the top level read.
#include "QUIMCommon/NVQ/CF_Project.h"

#include <string>

// False (after "<tool>: cannot read ..." or "... gives no tokens" on standard error) when the file gives
// nothing to read.
bool LoadQvxProject(const std::string& path, NVQ::CF_Project& project, const char* tool);
