#include "tools/DemoJournal.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "app/MainWndProc.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/input/HeadlessInput.h"
#include "platform/sdl/SdlWindowBackend.h"
#include "player/QUIMPlayer.h"
#include "race/CarRecord.h"
#include "race/ControllerMappings.h"
#include "race/GameMain.h"
#include "race/RaceEvents.h"
#include "race/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/RaceState.h"
#include "tools/DemoJournalKeys.h"
#include "tools/DemoJournalScript.h"
#include "tools/DravoTool.h"
#include "tools/ToolArgs.h"
#include "tools/ToolRaceLoad.h"
#include "tools/ToolWindow.h"
#include "tools/WholeFile.h"

#include <cstdio>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr const char* kWindowClass = "DravoJournal";
constexpr uint32_t kWidth = 640, kHeight = 480;
// The offset from the ideal line beyond which the drive steers back, in metres.
constexpr float kDriveTolerance = 1.0f;
// World positions are in decimetres; velocities in metres a second.
constexpr float kMetresPerUnit = 0.1f;
// How far ahead in seconds the drive judges the offset.
constexpr float kDriveLookAhead = 1.0f;
// Frames until a key's effect shows: its message reaches the front end at the end of the frame it is sent
// in, whose next frame runs the scripts it starts.
constexpr int32_t kSettleFrames = 2;
// Frames a requested picture may take to be written.
constexpr int32_t kShotFrames = 3;

struct Options {
    fs::path folder, journal, shots;
    uint32_t ms = 16;
    bool sdl = false;
};

// 0, or the exit status for wrong arguments.
int ParseArgs(const std::vector<std::string>& args, Options* o) {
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
    JournalRun(const Options& options, std::vector<JournalStep> steps, JournalKeyboard& keyboard)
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

    // Steps also advance while a blocking binding polls: its keys come from the journal.
    void OnBindingPoll() { Advance(); }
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
        }
        return Result::Failed;
    }

    // Throttle held; left or right held while the car stands more than the tolerance to the other side of
    // the ideal line (the frame's lateral axis points right).
    Result Drive(const JournalStep& s) {
        const bool racing = LoadDone && PlayerCar >= 0 && PlayerCar < CarCount && TrackSegmentCount > 0;
        if (racing && (Cars[PlayerCar].Flags & kCarFinished)) {
            for (int32_t vk : {VK_UP, VK_LEFT, VK_RIGHT})
                Hold(vk, false);
            return Result::Done;
        }
        if (Elapsed() >= s.limitMs) {
            for (int32_t vk : {VK_UP, VK_LEFT, VK_RIGHT})
                Hold(vk, false);
            if (racing) {
                char where[64];
                std::snprintf(where, sizeof where, " (lap %d, %.1f m/s)", Cars[PlayerCar].Lap,
                              double(Cars[PlayerCar].Speed));
                reason_ = "the car has not finished after " + Seconds(s.limitMs) + " s" + where;
            } else {
                reason_ = "no race running after " + Seconds(s.limitMs) + " s";
            }
            return Result::Failed;
        }
        Hold(VK_UP, true);
        float offset = 0.0f;
        if (racing) {
            const CarRecord& car = Cars[PlayerCar];
            // The offset where the car will be a moment ahead: the steering acts before it overshoots, and
            // in a curve the line ahead counts.
            float ahead[3];
            for (int k = 0; k < 3; ++k)
                ahead[k] = car.Position[k] + car.Velocity[k] * kDriveLookAhead / kMetresPerUnit;
            track_ = car.TrackPos;
            FindTrackSegment(track_, ahead[0], ahead[1], ahead[2]);
            offset = (track_.lateral - track_.idealOffset) * kMetresPerUnit;
        }
        Hold(VK_LEFT, offset > kDriveTolerance);
        Hold(VK_RIGHT, offset < -kDriveTolerance);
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

    const Options& options_;
    std::vector<JournalStep> steps_;
    JournalKeyboard& keyboard_;
    std::vector<std::string> execs_, events_;
    size_t execStart_ = 0, execWindow_ = 0, eventCursor_ = 0;
    size_t index_ = 0;
    bool started_ = false, stopped_ = false, failed_ = false;
    int32_t phase_ = 0;
    uint32_t startMs_ = 0, frames_ = 0;
    std::set<int32_t> held_;
    TrackPosition track_;
    std::string reason_;
};

// The window, devices and clock of the run; the game main runs between.
int RunGame(const Options& options, std::vector<JournalStep> steps) {
    if (options.sdl) {
        auto sdl = SdlWindowBackend::Create();
        if (!sdl) {
            std::fprintf(stderr, "demo journal: no SDL display\n");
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
    UseManualClock(0);
    // Only the frame loop moves the clock: the music thread's turns wait for it instead of running it ahead.
    SetManualClockOwner(true);

    ReadConfigIni();
    OpenToolWindow(kWindowClass, MainWndProc, kWidth, kHeight);
    ShowWindow(g_MainWindow, SW_SHOW);
    g_QuitRequested = 0;
    g_CommandLine = "";

    int status = 1;
    std::unique_ptr<JournalKeyboard> keyboard =
        options.sdl ? MakeSdlJournalKeyboard(g_MainWindow) : MakeHeadlessJournalKeyboard(g_MainWindow);
    if (!keyboard) {
        std::fprintf(stderr, "demo journal: no SDL input\n");
    } else {
        JournalRun run(options, std::move(steps), *keyboard);
        SetEngineCommandObserver(
            [](const char* text, void* user) { static_cast<JournalRun*>(user)->OnExec(text); }, &run);
        SetRaceEventObserver(
            [](const char* name, void* user) { static_cast<JournalRun*>(user)->OnEvent(name); }, &run);
        SetBindingPollHook([](void* user) { static_cast<JournalRun*>(user)->OnBindingPoll(); }, &run);
        SetFrontEndObserver(&run);
        GameMain();
        SetFrontEndObserver(nullptr);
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
    UnregisterClass(kWindowClass, nullptr);
    SetD3D8Backend(nullptr);
    UseRealClock();
    return status;
}

} // namespace

int DemoJournal(const std::vector<std::string>& args) {
    Options options;
    if (int status = ParseArgs(args, &options)) return status;
    const std::string journalName = options.journal.string();
    std::string text, error;
    if (!ReadWholeFile(journalName, &text)) {
        std::fprintf(stderr, "%s:0: cannot read the file\n", journalName.c_str());
        return 2;
    }
    std::vector<JournalStep> steps;
    if (!ParseJournal(text, journalName, &steps, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    for (const JournalStep& s : steps)
        if (s.kind == JournalStep::Kind::Shot && (!options.sdl || options.shots.empty())) {
            std::fprintf(stderr, "%s:%d: shot needs --backend sdl and --shots <folder>\n",
                         journalName.c_str(), s.line);
            return 2;
        }
    std::error_code ec;
    if (!fs::is_directory(options.folder, ec)) {
        std::fprintf(stderr, "demo journal: no game folder %s\n", options.folder.string().c_str());
        return 2;
    }
    if (!options.shots.empty()) {
        fs::create_directories(options.shots, ec);
        options.shots = fs::absolute(options.shots, ec);
        if (!fs::is_directory(options.shots)) {
            std::fprintf(stderr, "demo journal: cannot make %s\n", options.shots.string().c_str());
            return 2;
        }
    }
    // The game runs in its folder, as the program does; the tool's own directory comes back after.
    const fs::path before = fs::current_path(ec);
    fs::current_path(options.folder, ec);
    if (ec) {
        std::fprintf(stderr, "demo journal: cannot enter %s\n", options.folder.string().c_str());
        return 2;
    }
    const int status = RunGame(options, std::move(steps));
    fs::current_path(before, ec);
    return status;
}
