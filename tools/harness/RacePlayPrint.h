#pragma once
// The lines dravo-tool race play prints: engine events as they are posted, the frame's engine state, its
// views, cars and car voices, the results, and the closing line.
#include <cstdint>

// "frame <n> event <name> flag <(3,1,2)> port <(3,1,6)> word <(3,1,8)> laps <(3,1,4)>".
void PrintRacePlayEvent(uint32_t frame, const char* name);
// The state line, then a line per drawn view, per car and per playing car voice.
void PrintRacePlayFrame(uint32_t frame);
// A "result" line per car from table 7 and the "mailbox" line from table 3 (race play and race run).
void PrintRacePlayResults();
// "end frames <n> loaded <0|1> allowed <0|1> thread <0|1> cars <n> samples <n> objects <n>".
void PrintRacePlayEnd(uint32_t frames);

// The engine's life-cycle state as the state line names it.
const char* RacePlayStateName();
