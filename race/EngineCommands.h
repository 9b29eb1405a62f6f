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

// The controller-port commands: "SavePortInfos", "DefaultPortInfos", "ConfigPort", "GetPortInfos".
void SavePortInfos(NVQ::CF_NDDataSet& ds);
void DefaultPortInfos(NVQ::CF_NDDataSet& ds);
void ConfigPort(NVQ::CF_NDDataSet& ds);
void GetPortInfos(NVQ::CF_NDDataSet& ds);
