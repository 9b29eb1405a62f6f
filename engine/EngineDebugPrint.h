#pragma once
// The engine's one debug print: every engine log text ends here and is discarded. A developer can route
// the texts to standard error with DRAVO_LOG=1.
void EngineDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
