/*
 * Defines the option globals with zero start values: every switch off, camera mode 0 (bumper) and
 * silent volumes until the options table is copied in.
 */
#include "race/state/Options.h"

uint8_t RumbleOption[4] = {};
int32_t PortOptionValue[4] = {};
int32_t CameraMode[5] = {};
uint8_t AutoReverse[5] = {};
uint8_t MirrorOption = 0;
uint8_t MphOption = 0;
uint8_t SideBySideOption = 0;
int32_t DrivingAidLevel = 0;
uint8_t AbsOption = 0;
uint8_t TcOption = 0;
uint8_t TurnSignsOption = 0;
uint8_t PerfAdaptOption = 0;
uint8_t AutoGearOption = 0;
uint8_t DamageOption = 0;
int32_t DetailLevel = 0;
float SoundVolumes[3] = {};

// Starts unmuted, so the first volume apply is not held back.
std::atomic<bool> SoundOptionsMuted{false};
