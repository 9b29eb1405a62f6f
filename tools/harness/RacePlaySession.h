#pragma once
// One run of dravo-tool race play: the game's devices started as the game main starts them (headless, or
// the surfaceless OpenGL device), the data set loaded, and engine frames run on the manual clock with the
// options' keys, script polls, menu answers and engine commands. Tests drive it frame by frame.
#include "tools/harness/InputToolSession.h"
#include "tools/harness/RacePlayOptions.h"

#include <functional>

class RacePlaySession {
public:
    explicit RacePlaySession(const RacePlayOptions& options) : options_(options) {}
    ~RacePlaySession();
    RacePlaySession(const RacePlaySession&) = delete;
    RacePlaySession& operator=(const RacePlaySession&) = delete;

    // Starts the devices and loads the data set: 0, 1 when the data set or a device cannot be set up, 2 for
    // a bad input script.
    int Open();
    // Runs the next frame (a load its commands start finishes before its engine frame); false (running
    // nothing) once the frame count is reached or the engine was unloaded after a load.
    bool Step();
    // Prints the closing line and unloads what is still loaded.
    void Finish();
    uint32_t Frame() const { return frame_; }
    // The race ended ("QuitRace"): the results and the replay are due in the next frame.
    void RaceEnded() { resultsDue_ = replayDue_ = true; }

    // Runs in every frame after the script's poll, before the input is read (a test sets its devices here).
    std::function<void(uint32_t frame)> beforeFrame;

private:
    void RunCommands();
    void SaveShot(const std::string& path) const;

    const RacePlayOptions& options_;
    InputToolSession input_;
    size_t nextPoll_ = 0;
    uint32_t frame_ = 0;
    bool opened_ = false, deviceUp_ = false, loadSeen_ = false, resultsDue_ = false, stopped_ = false;
    bool replayDue_ = false; // the race ended: its replay starts in the next frame (--replay)
};
