#pragma once
// The race's loader seen from the tools that run the front end frame by frame (fe run, demo journal).

// Waits for a race or replay load started in an earlier frame, with the data-set lock given up so that the
// loader can read cells: a run then does not depend on how fast the machine loads.
void WaitForRunningRaceLoad();
// Unloads a race that is still loaded or loading, so that it ends before the devices it uses go.
void UnloadRaceStillRunning();
