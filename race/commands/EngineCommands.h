#pragma once
// The engine command entry point and the commands that work on the controller ports.
#include <cstdint>

namespace NVQ {
class CF_NDDataSet;
}

// The engine command entry point: runs one command text. Every call first hands the text to the command
// observer (when one is set), so tools and tests see every command. The result is not used by the scripts.
int32_t ExecEngine(const char* command);
using EngineCommandObserver = void (*)(const char* command, void* user);
void SetEngineCommandObserver(EngineCommandObserver observer, void* user);

// The integer in cell (table, column, row) of the data set.
int32_t CellLong(NVQ::CF_NDDataSet& ds, uint32_t table, uint32_t column, int32_t row);

// The controller-port commands: "SavePortInfos", "DefaultPortInfos", "ConfigPort", "GetPortInfos".
void SavePortInfos(NVQ::CF_NDDataSet& ds);
void DefaultPortInfos(NVQ::CF_NDDataSet& ds);
void ConfigPort(NVQ::CF_NDDataSet& ds);
void GetPortInfos(NVQ::CF_NDDataSet& ds);
