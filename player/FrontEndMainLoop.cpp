#include "player/QUIMPlayer.h"

// The front end is not loaded yet: with nothing to run, the run returns at once.
void RunFrontEnd() {}

void FrontEndMainLoop() {}
