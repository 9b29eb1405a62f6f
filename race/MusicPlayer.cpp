#include "race/MusicPlayer.h"
#include "race/GameOptions.h"
#include "race/SoundOutput.h"

int32_t ForcedMusicTitle = 0;
int32_t MusicVolumeDb = -600;
uint8_t MusicVolumeChanged = 0;

// No music thread runs yet: there is nothing to stop, schedule or start.
void StopMusic() {}
void InitPlayList() {}
void StartMusic() {}

void UpdateMusicVolume() {
    const int32_t db = VolumeToDecibels(SoundVolumes[1] * 0.66f);
    if (db == MusicVolumeDb) return;
    MusicVolumeDb = db;
    MusicVolumeChanged = 1;
}
