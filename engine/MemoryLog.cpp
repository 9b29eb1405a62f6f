#include "engine/MemoryLog.h"

// The engine debug print discards the statistics; the figures are added with the game's main routine.
void LogMemoryUsage() {}
