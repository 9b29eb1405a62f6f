#pragma once
// dravo-tool demo journal: the game run as the program runs it, in its folder on the manual clock, driven
// step by step by a journal (tools/harness/DemoJournalScript.h); prints each step's outcome and the game's end.
#include <string>
#include <vector>

constexpr const char* kDemoJournalUsage =
    "<game folder> <journal> [--backend headless|sdl] [--ms <m>] [--clock <ms>] [--shots <folder>]";

// The arguments after "journal"; 0 when every step passed and the game ended with 0, 1 otherwise, 2 for
// wrong arguments or a bad journal line.
int DemoJournal(const std::vector<std::string>& args);
