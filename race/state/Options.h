#pragma once
// The game options as the engine keeps them, per session: copied from the options table 64 before a race
// and on the menus' commands (race/GameOptions.h), and written back when the race hands the menus over. A
// value 2 in a cell means "on" unless said otherwise. Writers hold the data set's lock, so the loading
// thread and the main thread never change them at the same time.
#include <atomic>
#include <cstdint>

// Per controller port 0..3: rumble on, and the port's integer of the input devices (64,4,p) as stored.
extern uint8_t RumbleOption[4];
extern int32_t PortOptionValue[4];
// Per port word (0 the selected port, k port k - 1): camera mode 0..4 (a CameraModeKind, in
// race/state/CameraModeKind.h), and the flag copied from the port's input device (its automatic-reverse
// setting).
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

// The sound options are muted (set by MuteSoundOptions, cleared by ApplySoundVolumes); the loading thread
// may apply the volumes too.
extern std::atomic<bool> SoundOptionsMuted;
