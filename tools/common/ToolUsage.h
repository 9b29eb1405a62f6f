#pragma once
// How a dravo-tool command reports wrong arguments. The command registry (commands/DravoTool.cpp) defines
// these, as it knows which command runs; the shared helpers and the harnesses call them.
#include <string>

// For the running command: its usage on standard error and the exit status for wrong arguments (2);
// ToolUsageError prints "dravo-tool <words>: <message>" first.
int ToolUsage();
int ToolUsageError(const std::string& message);
