#pragma once
// The engine command handler's own state and the commands that work on the controller ports. ExecEngine
// (race/RaceServices.h) runs the commands.
#include <cstdint>

namespace NVQ {
class CF_NDDataSet;
}

// The saved replay "LoadReplay" plays next, 1..7.
extern int32_t SavedReplayCounter;
// A replay is being shown.
extern uint8_t ReplayMode;

// The integer in cell (table, column, row) of the data set.
int32_t CellLong(NVQ::CF_NDDataSet& ds, uint32_t table, uint32_t column, int32_t row);

// The controller-port commands: "SavePortInfos", "DefaultPortInfos", "ConfigPort", "GetPortInfos".
void SavePortInfos(NVQ::CF_NDDataSet& ds);
void DefaultPortInfos(NVQ::CF_NDDataSet& ds);
void ConfigPort(NVQ::CF_NDDataSet& ds);
void GetPortInfos(NVQ::CF_NDDataSet& ds);

// The saved replays' commands, beside the 24 of the engine: "SaveReplay" keeps the loaded race's recording
// in the first free place 1..7 and writes the place to (3,1,17) (0: every place taken, -1: nothing to keep
// or the copy failed); "ListReplays" lists the places into table 98; "SelectReplay" makes "LoadReplay" play
// place (3,1,17) next; "DeleteReplay" empties place (3,1,17).
void SaveReplay(NVQ::CF_NDDataSet& ds);
void ListReplays(NVQ::CF_NDDataSet& ds);
void SelectReplay(NVQ::CF_NDDataSet& ds);
void DeleteReplay(NVQ::CF_NDDataSet& ds);
