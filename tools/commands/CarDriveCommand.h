#pragma once
// dravo-tool car drive: cars driven headless on a scenario by a script, their motion printed per frame.
#include <string>
#include <vector>

constexpr const char* kCarDriveUsage =
    "<data set file> <scenario> <variant> <drive script> [--frame <s>] [--frames <n>] [--every <k>] "
    "[--realism <p>] [--mode <0..4>] [--weather <0..3>] [--clock <ms>] [--load]";

// The arguments after "car drive"; returns the exit status.
int CarDrive(const std::vector<std::string>& args);
