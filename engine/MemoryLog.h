#pragma once
// Memory statistics for the engine's log.

// Logs the used and free memory to the engine debug print.
void LogMemoryUsage();
