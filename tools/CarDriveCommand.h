#pragma once
// dravo-tool car drive: cars driven headless on a scenario by a script, their motion printed per frame.
#include <string>
#include <vector>

// The arguments after "car drive"; returns the exit status.
int CarDrive(const std::vector<std::string>& args);
