#pragma once
// The game options as the engine keeps them: copied from the options table 64 before a race and on the
// menus' commands, and written back when the race hands the menus over. A value 2 in a cell means "on"
// unless said otherwise. Writers hold the data set's lock, so the loading thread and the main thread never
// change them at the same time.
#include <cstdint>

namespace NVQ {
class CF_NDDataSet;
} // namespace NVQ

// Per controller port 0..3: rumble on, and the port's integer of the input devices (64,4,p) as stored.
extern uint8_t RumbleOption[4];
extern int32_t PortOptionValue[4];
// Per port word (0 the selected port, k port k - 1): camera mode 0..4 (a CameraModeKind), and the flag
// copied from the port's input device (its automatic-reverse setting).
extern int32_t CameraMode[5];
extern uint8_t AutoReverse[5];
extern uint8_t MirrorOption;     // rear mirror
extern uint8_t MphOption;        // speeds in mph
extern uint8_t SideBySideOption; // split views side by side
extern int32_t DrivingAidLevel;  // 0 none
extern uint8_t AbsOption;        // anti-lock brakes
extern uint8_t TcOption;         // traction control
extern uint8_t TurnSignsOption;  // turn signs shown
extern uint8_t PerfAdaptOption;  // opponents' performance adapts to the player
extern uint8_t AutoGearOption;   // automatic gear change
extern uint8_t DamageOption;     // damage and its display
extern int32_t DetailLevel;      // 0..2
// The effects, music and third sound volume, 0..1 (percent / 100).
extern float SoundVolumes[3];

// The functions that take a data set read or write the front end's (FrontEndDataSet, race/FrontEnd.h),
// handed down by callers that hold it already; each takes its lock.
// Reads table 64 into the options, the race set-up's realism and opponents' performance, and the
// scenery's switches, then ApplySoundVolumes.
void ReadOptionsFromFrontEnd(NVQ::CF_NDDataSet& ds);
// Writes the camera modes, the mirror and the opponents' performance back into table 64.
void WriteOptionsToFrontEnd(NVQ::CF_NDDataSet& ds);
// The three volumes from table 64, the music volume updated, the sound output unmuted.
void ApplySoundVolumes(NVQ::CF_NDDataSet& ds);
// The three volumes 0, the music volume updated, the sound output muted.
void MuteSoundOptions();
// The music volume 0..1 as the options give it now: the music cell of table 64 x 0.01, 0 while muted. The
// music follows the cell from its start, before anything applied the volumes.
float MusicOptionVolume();
// Marks the play-list rows of table 84 whose titles the music database 85 no longer holds (column 5: 1
// remove, 0 keep).
void CheckPlayList(NVQ::CF_NDDataSet& ds);
