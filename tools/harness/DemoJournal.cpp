#include "tools/harness/DemoJournal.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "platform/PrintableText.h"
#include "player/MainWndProc.h"
#include "engine/VideoTexture.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Com.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/input/HeadlessInput.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "player/CFR_3DViewer.h"
#include "player/QUIMPlayer.h"
#include "race/ai/AiDriver.h"
#include "race/state/CarRecord.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/GameMain.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/input/InputPorts.h"
#include "race/RaceServices.h"
#include "race/state/RaceState.h"
#include "tools/harness/DemoJournalKeys.h"
#include "tools/harness/DemoJournalScript.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolRaceLoad.h"
#include "tools/harness/ToolWindow.h"
#include "tools/common/WholeFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalWindowClass = "DravoJournal";
constexpr uint32_t kJournalWidth = 640, kJournalHeight = 480;
// The offset from the ideal line beyond which the drive steers back, in metres.
constexpr float kDriveTolerance = 1.0f;
// World positions are in decimetres; velocities in metres a second.
constexpr float kMetresPerUnit = 0.1f;
// How far ahead in seconds the drive judges the offset.
constexpr float kDriveLookAhead = 1.0f;
// The actions the drive holds (steer left, steer right, throttle, brake) and the brake's place among them.
constexpr int32_t kDriveActions = 4, kDriveBrake = 3;
// The ratio of the car's projected speed to the speed the plan allows above which the drive brakes.
constexpr float kDriveBrakeRatio = 1.1f;
// The bearing of the next way point off the car's heading beyond which the drive steers, and beyond which
// it lets go of the throttle above the turning speed (radians).
constexpr float kWayPointBearing = 0.04f;
constexpr float kWayPointCoastBearing = 0.35f;
// The speeds of a way-point run (metres a second): on the straight, and through a turn of the road of the
// sharp angle (radians) or more, in between by the angle; the distance before a way point where the car is
// to have slowed (metres), the deceleration it plans with and the excess speed at which it brakes.
constexpr float kWayPointTopSpeed = 26.0f;
constexpr float kWayPointTurnSpeed = 11.0f;
constexpr float kWayPointSharpTurn = 1.2f;
constexpr float kWayPointSlowZone = 12.0f;
constexpr float kWayPointDeceleration = 5.0f;
constexpr float kWayPointBrakeMargin = 2.0f;
// Frames until a key's effect shows: its message reaches the front end at the end of the frame it is sent
// in, whose next frame runs the scripts it starts.
constexpr int32_t kSettleFrames = 2;
// Frames a requested picture may take to be written.
constexpr int32_t kShotFrames = 3;

struct JournalOptions {
    fs::path folder, journal, shots;
    uint32_t ms = 16;
    uint32_t clock = 0; // the manual clock's start
    bool sdl = false;
};

// 0, or the exit status for wrong arguments.
int ParseJournalArgs(const std::vector<std::string>& args, JournalOptions* o) {
    std::string backend;
    ToolArgs parser;
    parser.Choice("--backend", {"headless", "sdl"}, &backend)
        .Once()
        .Value("--ms",
               [o](const std::string& value) {
                   if (value.empty() || value.size() > 6 ||
                       value.find_first_not_of("0123456789") != std::string::npos)
                       return false;
                   const unsigned long ms = std::stoul(value);
                   if (ms == 0 || ms > 1000) return false;
                   o->ms = uint32_t(ms);
                   return true;
               })
        .Once()
        .Value("--shots",
               [o](const std::string& value) {
                   o->shots = value;
                   return !value.empty();
               })
        .Once()
        .Int("--clock", 0, 0xFFFFFFFFll, &o->clock)
        .Once();
    if (int status = parser.ParseCommand(args, 2)) return status;
    o->sdl = backend == "sdl";
    o->folder = parser.Positional()[0];
    o->journal = parser.Positional()[1];
    return 0;
}

// The name a dialog or element is given by: "<id>::<Name>", or the name alone.
bool SameName(const std::string& full, const std::string& wanted) {
    if (full == wanted) return true;
    const size_t colons = full.find("::");
    return colons != std::string::npos && full.compare(colons + 2, std::string::npos, wanted) == 0;
}

class JournalRun final : public FrontEndObserver {
public:
    JournalRun(const JournalOptions& options, std::vector<JournalStep> steps, JournalKeyboard& keyboard)
        : options_(options), steps_(std::move(steps)), keyboard_(keyboard) {}

    bool OnFrame() override {
        // The clock stands still while a load started in an earlier frame finishes.
        WaitForRunningRaceLoad();
        Advance();
        ++frames_;
        AdvanceManualClock(options_.ms);
        return true;
    }

    void OnLoopEnd() override {
        // A key whose last press ended the game (a menu's quit) has done its part.
        if (!stopped_ && started_ && index_ < steps_.size() &&
            steps_[index_].kind == JournalStep::Kind::Key &&
            phase_ >= 2 * int32_t(steps_[index_].count) - 1) {
            std::printf("step %zu ok frame %u\n", index_ + 1, frames_);
            ++index_;
            started_ = false;
            if (index_ == steps_.size()) stopped_ = true;
        }
        if (!stopped_) {
            std::printf("step %zu failed the game ended\n", index_ + 1);
            stopped_ = true;
            failed_ = true;
        }
        // A race still loaded or loading ends before the front end and the devices it uses go.
        UnloadRaceStillRunning();
    }

    // Steps also advance while a blocking binding polls: its keys come from the journal. While a video holds
    // the frame loop only keys go on; what the other steps look at waits for the frames.
    void OnBindingPoll() { Advance(); }
    void OnVideoFrame() {
        if (stopped_ || index_ >= steps_.size()) return;
        const JournalStep::Kind kind = steps_[index_].kind;
        if (kind == JournalStep::Kind::Key || kind == JournalStep::Kind::Hold ||
            kind == JournalStep::Kind::Release)
            Advance();
    }
    void OnExec(const char* text) { execs_.emplace_back(text); }
    void OnEvent(const char* name) { events_.emplace_back(name); }

    uint32_t Frames() const { return frames_; }
    bool Passed() const { return !failed_; }

private:
    enum class Result { Pending, Done, Failed };

    void Advance() {
        while (!stopped_ && index_ < steps_.size()) {
            if (!started_) {
                started_ = true;
                phase_ = 0;
                startMs_ = timeGetTime();
                // What expect exec looks at: everything since the previous step began.
                execWindow_ = execStart_;
                execStart_ = execs_.size();
            }
            reason_.clear();
            const Result r = Run(steps_[index_]);
            if (r == Result::Pending) return;
            if (r == Result::Failed) {
                std::printf("step %zu failed %s\n", index_ + 1, reason_.c_str());
                std::fflush(stdout);
                failed_ = true;
                Stop();
                return;
            }
            std::printf("step %zu ok frame %u\n", index_ + 1, frames_);
            std::fflush(stdout);
            ++index_;
            started_ = false;
            // After a close the game ends with this frame: later steps have nothing left to run in.
            if (steps_[index_ - 1].kind == JournalStep::Kind::Close && index_ < steps_.size()) return;
        }
        if (!stopped_) Stop();
    }

    // No more steps: the keys let go and the window closed.
    void Stop() {
        stopped_ = true;
        for (int32_t vk : held_)
            keyboard_.Set(vk, false);
        held_.clear();
        SendMessage(g_MainWindow, WM_CLOSE, 0, 0);
    }

    void Hold(int32_t vk, bool down) {
        if (down == (held_.count(vk) != 0)) return;
        keyboard_.Set(vk, down);
        if (down)
            held_.insert(vk);
        else
            held_.erase(vk);
    }

    uint32_t Elapsed() const { return timeGetTime() - startMs_; }
    std::string Seconds(uint32_t ms) const {
        char text[32];
        std::snprintf(text, sizeof text, "%g", double(ms) / 1000.0);
        return text;
    }

    Result Run(const JournalStep& s) {
        NVQ::CF_Project& project = g_Player.GetProject();
        NVQ::CF_Processor& processor = g_Player.GetProcessor();
        switch (s.kind) {
        case JournalStep::Kind::Key:
            // Presses and releases alternate frame by frame; what the last one starts is seen a while later.
            if (phase_ >= 2 * int32_t(s.count) + kSettleFrames) return Result::Done;
            if (phase_ < 2 * int32_t(s.count)) keyboard_.Set(s.vk, phase_ % 2 == 0);
            ++phase_;
            return Result::Pending;
        case JournalStep::Kind::Hold:
        case JournalStep::Kind::Release:
            if (phase_ >= kSettleFrames) return Result::Done;
            if (phase_++ == 0) Hold(s.vk, s.kind == JournalStep::Kind::Hold);
            return Result::Pending;
        case JournalStep::Kind::WaitTime:
            return Elapsed() >= s.limitMs ? Result::Done : Result::Pending;
        case JournalStep::Kind::WaitDialog: {
            const auto& open = project.GetOpenDialogs();
            if (!open.empty() && SameName(open.back(), s.name)) return Result::Done;
            if (Elapsed() < s.limitMs) return Result::Pending;
            reason_ = "dialog " + s.name + " not open after " + Seconds(s.limitMs) +
                      " s (last open: " + (open.empty() ? std::string("none") : open.back()) + ")";
            return Result::Failed;
        }
        case JournalStep::Kind::WaitEvent:
            // Events are taken in order: each wait looks past the event the previous one found.
            for (size_t i = eventCursor_; i < events_.size(); ++i)
                if (events_[i] == s.name) {
                    eventCursor_ = i + 1;
                    return Result::Done;
                }
            if (Elapsed() < s.limitMs) return Result::Pending;
            reason_ = "event " + s.name + " not posted after " + Seconds(s.limitMs) + " s";
            return Result::Failed;
        case JournalStep::Kind::ExpectFocus: {
            const auto& ports = processor.GetPorts();
            const std::string focus = ports.size() > 1 ? ports[1].focus : std::string();
            if (SameName(focus, s.name)) return Result::Done;
            reason_ = "focus is on " + (focus.empty() ? std::string("nothing") : focus);
            return Result::Failed;
        }
        case JournalStep::Kind::ExpectCell: {
            NVQ::CF_NDDataSet& dataSet = g_Player.GetDataSet();
            DataSetLock::Guard hold(dataSet.GetLock());
            const std::string text = dataSet.GetCellText(CellAddress(s.table, s.column, s.row));
            if (text == s.name) return Result::Done;
            reason_ = "cell " + std::to_string(s.table) + ":" + std::to_string(s.column) + ":" +
                      std::to_string(s.row) + " is \"" + text + "\"";
            return Result::Failed;
        }
        case JournalStep::Kind::ExpectExec:
            for (size_t i = execWindow_; i < execs_.size(); ++i)
                if (execs_[i] == s.name) return Result::Done;
            reason_ = "no ExecEngine \"" + s.name + "\"";
            return Result::Failed;
        case JournalStep::Kind::Drive:
            return Drive(s);
        case JournalStep::Kind::Shot:
            return Shot(s);
        case JournalStep::Kind::Close:
            SendMessage(g_MainWindow, WM_CLOSE, 0, 0);
            return Result::Done;
        case JournalStep::Kind::Device: // plugged in before the game started
            return Result::Done;
        }
        return Result::Failed;
    }

    // The keys that a car's port binds to steering left, steering right, the throttle and the brake; false
    // when one of the first three is no key of the keyboard (a brake that is no key stays 0, unused).
    static bool DriveKeys(int32_t car, int32_t keys[kDriveActions]) {
        const int32_t word = RaceSetup.CarPort[car];
        const int32_t port = word == 0 ? g_DefaultPort : word - 1;
        const InputDevice* device = port >= 0 && port < kInputPortCount ? InputPortDevice[port] : nullptr;
        if (!device) return false;
        for (int32_t a = 0; a < kDriveActions; ++a) {
            const ActionBinding& b = device->active.action[a];
            const bool key =
                b.type == kBindingButton && b.device == kBindingKeyboard && b.index > 0 && b.index < 256;
            keys[a] = key ? JournalVirtualKey(uint8_t(b.index)) : 0;
            if (keys[a] == 0 && a != kDriveBrake) return false;
        }
        return true;
    }

    struct WayPointSteer {
        bool left = false, right = false, throttle = true, brake = false;
    };

    // Toward the way point after the last one the car passed: steered while its bearing from the car's
    // heading exceeds the tolerance. A way-point race has no driving aid to slow the car: the throttle is let
    // go while the way point lies far off the heading, and near a way point where the road turns the car
    // slows to a speed for that turn (coasting, braking when well above it).
    static WayPointSteer SteerToWayPoint(const CarRecord& c) {
        WayPointSteer steer;
        const int32_t last = int32_t(WayPointList.size()) - 1;
        const int32_t next = std::clamp(c.WayPoint + 1, 0, last);
        const WaterRecord& target = WayPointList[size_t(next)];
        const WaterRecord& after = WayPointList[size_t(std::min(next + 1, last))];
        float d[3], e[3], side[3], forward[3];
        for (int i = 0; i < 3; ++i) {
            d[i] = target.position[i] - c.Position[i];
            e[i] = after.position[i] - target.position[i];
        }
        Column3(c.Orientation, 0, side);
        Column3(c.Orientation, 2, forward);
        const float bearing = std::atan2(Dot3(d, side), Dot3(d, forward));
        steer.right = bearing > kWayPointBearing;
        steer.left = bearing < -kWayPointBearing;
        const float toGo = Length3(d), onward = Length3(e);
        const float turn = toGo > 0.0f && onward > 0.0f
                               ? std::acos(std::clamp(Dot3(d, e) / (toGo * onward), -1.0f, 1.0f))
                               : 0.0f;
        const float allowed =
            std::max(kWayPointTurnSpeed, kWayPointTopSpeed - turn * (kWayPointTopSpeed - kWayPointTurnSpeed) /
                                                                 kWayPointSharpTurn);
        const float v = c.Speed, metres = toGo * kMetresPerUnit;
        const bool slowing = v > allowed && metres < kWayPointSlowZone + (v * v - allowed * allowed) /
                                                                             (2.0f * kWayPointDeceleration);
        steer.throttle = !slowing && (std::fabs(bearing) < kWayPointCoastBearing || v < kWayPointTurnSpeed);
        steer.brake = slowing && v > allowed + kWayPointBrakeMargin;
        return steer;
    }

    void ReleaseDriveKeys() {
        for (int32_t vk : driveKeys_)
            Hold(vk, false);
        driveKeys_.clear();
    }

    // Every player's car: its throttle key held, and its left or right key held while the car will stand
    // more than the tolerance to the other side of the ideal line (the frame's lateral axis points right),
    // or in a way-point race while the next way point lies off its heading, until every one has finished.
    // Before the race runs the cursor-up key is held.
    Result Drive(const JournalStep& s) {
        const bool wayPoints = CurrentRaceMode() == RaceModeKind::WayPoint && !WayPointList.empty();
        const bool racing = LoadDone && CarCount > 0 && (TrackSegmentCount > 0 || wayPoints);
        std::vector<int32_t> players;
        if (racing)
            for (int32_t car = 0; car < CarCount && car < kMaxCars; ++car)
                if (RaceSetup.CarPort[car] >= 0) players.push_back(car);
        int32_t keys[kMaxCars][kDriveActions] = {};
        for (int32_t car : players)
            if (!DriveKeys(car, keys[car])) {
                ReleaseDriveKeys();
                reason_ = "the port of car " + std::to_string(car) + " binds no key to steer or accelerate";
                return Result::Failed;
            }
        const auto finished = [](int32_t car) { return (Cars[car].Flags & kCarFinished) != 0; };
        if (racing && !players.empty() && std::all_of(players.begin(), players.end(), finished)) {
            ReleaseDriveKeys();
            return Result::Done;
        }
        if (Elapsed() >= s.limitMs) {
            ReleaseDriveKeys();
            Hold(VK_UP, false);
            const auto late = std::find_if_not(players.begin(), players.end(), finished);
            if (late != players.end()) {
                char where[64];
                std::snprintf(where, sizeof where, " (lap %d, %.1f m/s)", Cars[*late].Lap,
                              double(Cars[*late].Speed));
                reason_ = (players.size() > 1 ? "car " + std::to_string(*late) : std::string("the car")) +
                          " has not finished after " + Seconds(s.limitMs) + " s" + where;
            } else {
                reason_ = "no race running after " + Seconds(s.limitMs) + " s";
            }
            return Result::Failed;
        }
        if (!racing) {
            Hold(VK_UP, true);
            driveKeys_.insert(VK_UP);
            return Result::Pending;
        }
        for (int32_t car : players) {
            const int32_t* k = keys[car];
            for (int32_t a = 0; a < kDriveActions; ++a)
                if (k[a]) driveKeys_.insert(k[a]);
            if (finished(car)) {
                for (int32_t a = 0; a < kDriveActions; ++a)
                    if (k[a]) Hold(k[a], false);
                continue;
            }
            const CarRecord& c = Cars[car];
            if (wayPoints) {
                const WayPointSteer steer = SteerToWayPoint(c);
                Hold(k[2], steer.throttle);
                if (k[3]) Hold(k[3], steer.brake);
                Hold(k[0], steer.left);
                Hold(k[1], steer.right);
                continue;
            }
            // The offset where the car will be a moment ahead: the steering acts before it overshoots, and
            // in a curve the line ahead counts.
            float ahead[3];
            for (int i = 0; i < 3; ++i)
                ahead[i] = c.Position[i] + c.Velocity[i] * kDriveLookAhead / kMetresPerUnit;
            TrackPosition track = c.TrackPos;
            FindTrackSegment(track, ahead[0], ahead[1], ahead[2]);
            const float offset = (track.lateral - track.idealOffset) * kMetresPerUnit;
            // Without the driving aid nothing slows the car before a corner: the computer driver's speed
            // plan, run on a copy of the car, says when it comes too fast.
            CarRecord probe = c;
            const float ratio = AiPlanSpeed(probe, false);
            Hold(k[2], !(ratio > 1.0f));
            if (k[3]) Hold(k[3], ratio > kDriveBrakeRatio);
            Hold(k[0], offset > kDriveTolerance);
            Hold(k[1], offset < -kDriveTolerance);
        }
        return Result::Pending;
    }

    Result Shot(const JournalStep& s) {
        const fs::path file = options_.shots / (s.name + ".bmp");
        if (phase_ == 0) {
            std::error_code ec;
            fs::remove(file, ec);
            if (QUIM::CFR_3DViewer* viewer = g_Player.GetViewer())
                viewer->RequestScreenshot(file.string().c_str());
            phase_ = 1;
            return Result::Pending;
        }
        if (fs::is_regular_file(file)) return Result::Done;
        if (++phase_ <= kShotFrames) return Result::Pending;
        reason_ = "no picture " + file.string();
        return Result::Failed;
    }

    const JournalOptions& options_;
    std::vector<JournalStep> steps_;
    JournalKeyboard& keyboard_;
    std::vector<std::string> execs_, events_;
    size_t execStart_ = 0, execWindow_ = 0, eventCursor_ = 0;
    size_t index_ = 0;
    bool started_ = false, stopped_ = false, failed_ = false;
    int32_t phase_ = 0;
    uint32_t startMs_ = 0, frames_ = 0;
    std::set<int32_t> held_, driveKeys_;
    std::string reason_;
};

// The window, devices and clock of the run; the game main runs between.
int RunGame(const JournalOptions& options, std::vector<JournalStep> steps) {
    std::vector<std::string> gamepads;
    while (!steps.empty() && steps.front().kind == JournalStep::Kind::Device) {
        gamepads.push_back(steps.front().name);
        steps.erase(steps.begin());
    }
    if (options.sdl) {
        auto sdl = SdlWindowBackend::Create();
        if (!sdl) {
            WriteMessage(stderr, "demo journal: no SDL display\n");
            return 1;
        }
        SetWindowBackend(std::move(sdl));
        SetD3D8Backend(&OpenGlD3D8Backend());
        InputSelectBackend(InputBackendKind::Sdl);
    } else {
        InstallHeadlessWindowBackend();
        SetD3D8Backend(nullptr);
        InputSelectBackend(InputBackendKind::Headless);
        HeadlessInput& input = GetHeadlessInput();
        input.Reset();
        InputDeviceInfo keyboard;
        keyboard.deviceClass = InputDeviceClass::Keyboard;
        keyboard.name = "Keyboard";
        input.AddDevice(keyboard);
    }
    DSoundSelectBackend(DSoundBackendKind::Headless);
    // As the program's entry does: the videos' stream objects are COM objects.
    CoInitialize(nullptr);
    UseManualClock(options.clock);
    // Only the frame loop moves the clock: the music thread's turns wait for it instead of running it ahead.
    SetManualClockOwner(true);

    ReadConfigIni();
    OpenToolWindow(kJournalWindowClass, MainWndProc, kJournalWidth, kJournalHeight);
    ShowWindow(g_MainWindow, SW_SHOW);
    g_QuitRequested = 0;
    g_CommandLine = "";

    int status = 1;
    std::unique_ptr<JournalKeyboard> keyboard =
        options.sdl ? MakeSdlJournalKeyboard(g_MainWindow) : MakeHeadlessJournalKeyboard(g_MainWindow);
    bool plugged = true;
    for (const std::string& name : gamepads)
        plugged = plugged && keyboard && keyboard->AddGamepad(name);
    if (!keyboard) {
        WriteMessage(stderr, "demo journal: no SDL input\n");
    } else if (!plugged) {
        WriteMessage(stderr, "demo journal: a gamepad could not be plugged in\n");
    } else {
        JournalRun run(options, std::move(steps), *keyboard);
        SetEngineCommandObserver(
            [](const char* text, void* user) { static_cast<JournalRun*>(user)->OnExec(text); }, &run);
        SetRaceEventObserver(
            [](const char* name, void* user) { static_cast<JournalRun*>(user)->OnEvent(name); }, &run);
        SetBindingPollHook([](void* user) { static_cast<JournalRun*>(user)->OnBindingPoll(); }, &run);
        SetVideoFrameHook([](void* user) { static_cast<JournalRun*>(user)->OnVideoFrame(); }, &run);
        SetFrontEndObserver(&run);
        GameMain();
        SetFrontEndObserver(nullptr);
        SetVideoFrameHook(nullptr, nullptr);
        SetBindingPollHook(nullptr, nullptr);
        SetRaceEventObserver(nullptr, nullptr);
        SetEngineCommandObserver(nullptr, nullptr);
        // The game status: 0 when the front end ran and ended, 1 when it never started.
        const int gameStatus = run.Frames() > 0 ? 0 : 1;
        std::printf("exit %d frames %u\n", gameStatus, run.Frames());
        std::fflush(stdout);
        status = run.Passed() && gameStatus == 0 ? 0 : 1;
    }
    keyboard.reset();
    DestroyWindow(g_MainWindow);
    g_MainWindow = nullptr;
    UnregisterClass(kJournalWindowClass, nullptr);
    SetD3D8Backend(nullptr);
    UseRealClock();
    CoUninitialize();
    return status;
}

} // namespace

int DemoJournal(const std::vector<std::string>& args) {
    JournalOptions options;
    if (int status = ParseJournalArgs(args, &options)) return status;
    const std::string journalName = options.journal.string();
    std::string text, error;
    if (!ReadWholeFile(journalName, &text, &error)) {
        WriteMessage(stderr, "%s:0: cannot read the file: %s\n", journalName.c_str(), error.c_str());
        return 1;
    }
    std::vector<JournalStep> steps;
    if (!ParseJournal(text, journalName, &steps, &error)) {
        WriteMessage(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (const JournalStep& s : steps)
        if (s.kind == JournalStep::Kind::Shot && (!options.sdl || options.shots.empty())) {
            WriteMessage(stderr, "%s:%d: shot needs --backend sdl and --shots <folder>\n",
                         journalName.c_str(), s.line);
            return 2;
        }
    std::error_code ec;
    if (!fs::is_directory(options.folder, ec)) {
        WriteMessage(stderr, "demo journal: no game folder %s\n", options.folder.string().c_str());
        return 2;
    }
    if (!options.shots.empty()) {
        fs::create_directories(options.shots, ec);
        options.shots = fs::absolute(options.shots, ec);
        if (!fs::is_directory(options.shots)) {
            WriteMessage(stderr, "demo journal: cannot make %s\n", options.shots.string().c_str());
            return 2;
        }
    }
    // The game runs in its folder, as the program does; the tool's own directory comes back after.
    const fs::path before = fs::current_path(ec);
    fs::current_path(options.folder, ec);
    if (ec) {
        WriteMessage(stderr, "demo journal: cannot enter %s\n", options.folder.string().c_str());
        return 2;
    }
    const int status = RunGame(options, std::move(steps));
    fs::current_path(before, ec);
    return status;
}
