#pragma once
// The background music's controls that the engine commands and the options use. The play list and the
// music thread join with the music issue; until then starting and stopping play nothing.
#include <cstdint>

// Row of the music database (table 85) that "PlayTrack" forces, 0 none.
extern int32_t ForcedMusicTitle;
// The music volume in hundredths of a decibel, and the flag that tells the music thread it changed.
extern int32_t MusicVolumeDb;
extern uint8_t MusicVolumeChanged;

void StopMusic();
void InitPlayList();
void StartMusic();
// Music volume = the music option volume x 0.66 in hundredths of a decibel; flags a change.
void UpdateMusicVolume();
