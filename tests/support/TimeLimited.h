#pragma once
// A test's child process (the tool, the game) with a time limit: the shell command runs under coreutils'
// timeout, which ends it and everything it started after ten minutes (status 124; 137 when a process
// ignores the end signal), so a child that hangs fails its test instead of hanging the test program.
#include <string>

inline std::string TimeLimited(const std::string& shellCommand) {
    std::string quoted;
    for (const char c : shellCommand)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return "timeout -k 10 600 sh -c '" + quoted + "'";
}
