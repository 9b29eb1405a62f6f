#pragma once
// Paces the front end's frame loop to the display's refresh. Where presenting waits for the vertical blank
// every frame already takes a refresh period and the pacer never waits; where it does not (vertical sync
// turned off, refused, or not there at all, as on an offscreen or virtual display) the loop would draw as
// many frames as a core can, so each frame waits out the rest of its period. Only on the real clock: on
// the manual clock of tests and tools, frames take the time their driver gives them and nothing sleeps.
#include <chrono>
#include <cstdint>

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // A display refresh of 0 (unknown) paces to 60 Hz.
    explicit FramePacer(uint32_t refreshHz);
    Clock::duration Period() const { return period_; }
    // How long to wait after a frame that ended at `now`: the rest of its period, measured from the end of
    // the last paced frame; nothing when the frame took about a period or more.
    Clock::duration Wait(Clock::time_point now);

private:
    Clock::duration period_;
    Clock::time_point last_{};
    bool started_ = false;
};

// Waits at the end of a front-end frame as the pacer says, unless the manual clock runs.
void PaceFrontEndFrame(FramePacer& pacer);
// How many times the front end's frames have waited for the refresh since the program started.
uint64_t FrontEndPacingWaits();
