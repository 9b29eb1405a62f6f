// The controller menu's engine commands, until the input devices join the race.
#include "race/EngineCommands.h"

void SavePortInfos(NVQ::CF_NDDataSet&) {}
void DefaultPortInfos(NVQ::CF_NDDataSet&) {}
void ConfigPort(NVQ::CF_NDDataSet&) {}
void GetPortInfos(NVQ::CF_NDDataSet&) {}
