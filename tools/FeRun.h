#pragma once
// dravo-tool fe run: the front end started as the game starts it, run for frames on the manual clock with
// scripted window messages and gamepads, and reported.
#include <string>
#include <vector>

// The arguments after "run"; the exit status (2 for wrong arguments).
int FeRun(const std::vector<std::string>& args);
