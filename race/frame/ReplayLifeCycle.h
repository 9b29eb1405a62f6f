#pragma once
// A replay run as the race frame runs a race: loading it on a thread of its own with the race loader's
// steps, handing it over, playing it frame by frame and tearing it down.
#include <cstdint>

// Waits for a running load, takes the loading byte, sets the replay engine state and starts the loader.
void StartReplayLoader(const char* path);
// The replay loading thread: the file, the scenario on its stored variant, the cars and their resources,
// then the hand-over flags. Returns 0.
int32_t ReplayLoaderThread(const char* path);
// Textures, sounds and voices of the loaded replay's cars and scenario; the race clock and options.
void LoadReplayResources();
// Ends playback once: pauses, posts "QuitReplay" (saved replay) or "QuitReplayAfterRace" (the race's own,
// which returns the engine to the race).
void QuitReplay();
// Waits for and joins the loader, then frees everything the replay loaded and allows the next load.
void UnloadReplay();
// One frame of playback: ends at once without an open MAIN stream; otherwise advances the play head by
// speed x frame time unless paused, held within 0 .. duration, and ends at the duration.
void PlayReplayStep();
