#pragma once
// Memory statistics for the engine's log.

// Logs the total and free memory to the engine debug print.
void LogMemoryTotals();
// Logs the used and free memory, and the change since the previous call, to the engine debug print.
void LogMemoryUsage();
