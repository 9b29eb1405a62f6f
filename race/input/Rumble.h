#pragma once
// Rumble pulses on the controller ports: "Rumble" starts one of 500 ms, and each frame fades it out and
// stops it at its end time.
#include <cstdint>

constexpr uint32_t kRumblePulseMs = 500;

// Millisecond end time of the pulse per port 0..3, 0 = off.
extern uint32_t RumbleEnd[4];

// Drives the rumble of port 1..4 (its device's two motors, strengths 0..1), or stops it.
void RumbleOutput(int32_t port, float low, float high, bool stop);
// Fades each running pulse ((end - now) x 0.002 on both motors) and stops it at its end time.
void UpdateRumble();
