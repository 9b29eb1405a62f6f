/*
 * Implements fe run: it parses the options and an input file, installs headless window, clock,
 * sound and input backends (with OpenGL behind Direct3D for --backend gl), then runs the game's
 * front end on a project while a Run object observes each frame. Run advances the manual clock,
 * applies each frame's input events as posted window messages, headless pad states or engine
 * events, collects engine commands, sound plays and queued messages as text lines, and writes
 * device records for the frames named by --draws. After the loop everything is torn down in a
 * fixed order; only when at least one frame ran does the report go to stdout and the debug host
 * log to --log.
 */
#include "tools/harness/FeRun.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/DebugHostSink.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/PathResolve.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputScript.h"
#include "player/CFR_3DViewer.h"
#include "player/QUIMPlayer.h"
#include "race/input/ControllerMappings.h"
#include "race/audio/Music.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/input/Input.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tools/harness/DrawRecordPrinter.h"
#include "tools/harness/FeInput.h"
#include "tools/harness/InputToolSession.h"
#include "tools/harness/ScriptRunText.h"
#include "tools/common/FileReason.h"
#include "tools/common/SizeArgument.h"
#include "tools/common/ToolArgs.h"
#include "tools/common/ToolUsage.h"
#include "tools/common/WholeFile.h"
#include "tools/harness/ToolRaceLoad.h"
#include "tools/harness/ToolWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr const char* kFeRunWindowClass = "DravoFrontEndRun";

// The gamepad layout of the input layer: sticks X, Y, Z (triggers), RX, RY; eleven buttons; one hat.
constexpr uint8_t kPadAxes = 0x1F;
constexpr int32_t kPadButtons = 11;

struct FeRunOptions {
    std::string project, input, cells, log, devices;
    uint32_t frames = 1, ms = 16;
    unsigned width = 640, height = 480;
    bool gl = false, state = false;
    std::map<uint32_t, std::string> shots, draws;
};

// Digits only and at most nine of them, so strtoul cannot overflow; signs and spaces are refused.
bool ParseCount(const std::string& text, unsigned long limit, unsigned long* out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *out = std::strtoul(text.c_str(), nullptr, 10);
    return *out <= limit;
}

// "<k>:<file>" with k from 1.
bool ParseFrameFile(const std::string& text, std::map<uint32_t, std::string>* out) {
    const size_t colon = text.find(':');
    unsigned long frame = 0;
    // Refuses a missing colon, frame 0 and an empty file name; a later entry for the same frame
    // replaces the earlier one.
    if (colon == std::string::npos || !ParseCount(text.substr(0, colon), 100000000, &frame) || frame == 0 ||
        colon + 1 == text.size())
        return false;
    (*out)[uint32_t(frame)] = text.substr(colon + 1);
    return true;
}

// 0, or the exit status for wrong arguments.
int ParseFeRunArgs(const std::vector<std::string>& args, FeRunOptions* o) {
    // Builds a validator for one option that parses a count up to limit and stores it in the given
    // field.
    const auto count = [](unsigned long limit, uint32_t* out) {
        return [limit, out](const std::string& value) {
            unsigned long number = 0;
            if (!ParseCount(value, limit, &number)) return false;
            *out = uint32_t(number);
            return true;
        };
    };
    std::string backend;
    ToolArgs parser;
    parser.Flag("--state", &o->state)
        .Value("--frames", count(100000000, &o->frames))
        .Value("--ms", count(100000, &o->ms))
        .Value("--size",
               [o](const std::string& value) { return ParseSizeArgument(value, &o->width, &o->height); })
        .Choice("--backend", {"headless", "gl"}, &backend)
        .Once()
        .Text("--input", &o->input)
        .Once()
        .Value("--shot", [o](const std::string& value) { return ParseFrameFile(value, &o->shots); })
        .Value("--draws", [o](const std::string& value) { return ParseFrameFile(value, &o->draws); })
        .Text("--cells", &o->cells)
        .Text("--log", &o->log)
        .Text("--devices", &o->devices)
        .Once();
    if (int status = parser.ParseCommand(args, 1)) return status;
    o->project = parser.Positional()[0];
    o->gl = backend == "gl";
    // Screenshots need pictures (gl), device records the headless device.
    if (!o->shots.empty() && !o->gl) return ToolUsageError("--shot needs --backend gl");
    if (!o->draws.empty() && o->gl) return ToolUsageError("--draws needs the headless backend");
    return 0;
}

bool g_Closed = false;

// The game window's procedure as far as the front end sees it: messages forwarded to the player, WM_CLOSE
// ends the loop.
LRESULT CALLBACK RunWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages reach the player only while front-end input is not blocked; WM_CLOSE ends the loop
    // either way.
    if (!g_BlockFrontEndInput) {
        LRESULT result = 0;
        g_Player.OnWindowMessage(message, wParam, lParam, &result);
    }
    if (message == WM_CLOSE) {
        // g_QuitRequested stops the loop; g_Closed lets OnLoopEnd report "close" as the exit
        // reason.
        g_QuitRequested = 1;
        g_Closed = true;
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Drives the loop: each frame advances the clock and hands over the frame's input; records what happened.
class Run final : public FrontEndObserver {
public:
    Run(const FeRunOptions& options, std::vector<FeInputEvent> events, HWND window,
        std::map<int32_t, int32_t> pads)
        : options_(options), events_(std::move(events)), window_(window), pads_(std::move(pads)) {}

    // Called before each frame: the previous frame's device records are flushed first, then the
    // counter moves on. With --frames 3 the fourth call returns false, so exactly three frames
    // run.
    bool OnFrame() override {
        FinishDraws();
        if (frame_ >= options_.frames) {
            countReached_ = true;
            return false;
        }
        ++frame_;
        WaitForRunningRaceLoad();
        // Printing is on only for a frame named by --draws; FinishDraws at the next OnFrame or at
        // loop end writes the records and turns it off.
        if (options_.draws.count(frame_)) printer.SetPrinting(true);
        // The manual clock moves by --ms each frame, so frame timing does not depend on the
        // machine.
        AdvanceManualClock(options_.ms);
        // Every event for this frame is applied in file order; events for frames beyond --frames
        // are never applied.
        for (const FeInputEvent& e : events_)
            if (e.frame == frame_) Apply(e);
        if (auto shot = options_.shots.find(frame_); shot != options_.shots.end())
            g_Player.GetViewer()->RequestScreenshot(shot->second.c_str());
        return true;
    }

    void OnMessages(const std::list<NVQ::QueuedMessage>& messages) override {
        for (const NVQ::QueuedMessage& m : messages)
            lines_ += "message " + std::to_string(frame_) + " " + std::to_string(m.primary.device) + "," +
                      std::to_string(m.primary.code) + "," + std::to_string(m.primary.state) + " " +
                      std::to_string(m.port) + "\n";
    }

    void OnLoopEnd() override {
        FinishDraws();
        NVQ::CF_Processor& processor = g_Player.GetProcessor();
        NVQ::CF_Project& project = g_Player.GetProject();
        // A script's exit request wins over a window close, which wins over the frame count; any
        // other end is reported as "device".
        const char* reason = processor.IsExitRequested() ? "script"
                             : g_Closed                  ? "close"
                             : countReached_             ? "frames"
                                                         : "device";
        state_ = std::string("frames ").append(std::to_string(frame_));
        state_ += std::string("\nexit ") + reason + "\ndialogs";
        for (const std::string& name : project.GetOpenDialogs())
            state_.append(" ").append(EscapedRunText(name));
        state_ += "\n";
        for (size_t port = 0; port < processor.GetPorts().size(); ++port)
            state_.append("focus ")
                .append(std::to_string(port))
                .append(" ")
                .append(EscapedRunText(processor.GetPorts()[port].focus) + "\n");
        for (const auto& [name, object] : processor.GetScope().variables) {
            // Variables that are not CF_Identifier are listed with an empty value.
            auto* variable = dynamic_cast<NVQ::CF_Identifier*>(object);
            state_.append("global ")
                .append(EscapedRunText(name))
                .append(" ")
                .append(EscapedRunText(variable ? variable->value : std::string()) + "\n");
        }
        if (options_.state) {
            std::ostringstream os;
            project.Dump(os);
            writeBack_ = os.str();
        }
        if (!options_.cells.empty()) project.GetDataSet().SaveText(options_.cells);
    }

    void Engine(const char* command) {
        lines_ += "engine " + std::to_string(frame_) + " " + EscapedRunText(command) + "\n";
    }
    void Sound(const std::string& path, int32_t volume) {
        lines_ += "sound " + std::to_string(frame_) + " " + EscapedRunText(path) + " " +
                  std::to_string(volume) + "\n";
    }
    // The state lines first, then the message, engine and sound lines in the order they happened,
    // then with --state a "--" line and the project dump.
    std::string Report() const { return state_ + lines_ + (options_.state ? "--\n" + writeBack_ : ""); }
    // False only when the front end stopped before its first frame, which FeRun treats as a
    // project that failed to load.
    bool Ran() const { return frame_ > 0 || countReached_; }
    std::string log;
    DrawRecordPrinter printer;

private:
    // Writes the device records of the frame that just ended when they were asked for.
    void FinishDraws() {
        auto draws = options_.draws.find(frame_);
        // The last frame reaches here twice, from the final OnFrame and from OnLoopEnd; written_
        // keeps its file from being written a second time with the cleared buffer.
        if (draws == options_.draws.end() || written_.count(frame_)) {
            printer.SetPrinting(false);
            return;
        }
        written_.insert(frame_);
        // The buffer is cleared whether or not the file could be opened, so the next requested
        // frame starts empty.
        if (std::FILE* f = std::fopen(draws->second.c_str(), "wb")) {
            std::fwrite(printer.Text().data(), 1, printer.Text().size(), f);
            std::fclose(f);
        }
        printer.SetPrinting(false);
        printer.Clear();
    }

    void Apply(const FeInputEvent& e) {
        HeadlessInput& input = GetHeadlessInput();
        const auto device = pads_.find(e.pad);
        switch (e.kind) {
        case FeInputEvent::Kind::Message:
            // PostMessage queues the message instead of calling RunWindowProc, so the player sees
            // it only when the window's queue is processed.
            PostMessage(window_, e.message, e.wParam, e.lParam);
            break;
        case FeInputEvent::Kind::Pad:
            if (device == pads_.end()) break;
            // Only axes 0 and 1 are set; the device's other axes keep their values.
            input.SetAxis(device->second, 0, e.x);
            input.SetAxis(device->second, 1, e.y);
            input.SetPov(device->second, 0, e.pov < 0 ? kPovCentred : DWORD(e.pov));
            // Bit b of the mask drives button b for the eleven buttons and higher bits are
            // ignored; mask 0x5 presses buttons 0 and 2 and releases the rest.
            for (int32_t b = 0; b < kPadButtons; ++b)
                input.SetButton(device->second, b, (e.buttons >> b) & 1u);
            break;
        case FeInputEvent::Kind::Unplug:
        case FeInputEvent::Kind::Plug:
            if (device != pads_.end()) input.SetAttached(device->second, e.kind == FeInputEvent::Kind::Plug);
            break;
        case FeInputEvent::Kind::Engine: {
            NVQ::CF_NDDataSet& dataSet = g_Player.GetDataSet();
            // The data set's lock is held across both cell writes and the post, and the guard
            // releases it when the case's block ends.
            DataSetLock::Guard hold(dataSet.GetLock());
            dataSet.GetCell(CellAddress(3, 1, 2)).SetLong(0);
            dataSet.GetCell(CellAddress(3, 2, 1)).SetText(e.name.c_str());
            g_Player.PostEngineEvent();
            break;
        }
        }
    }

    const FeRunOptions& options_;
    std::vector<FeInputEvent> events_;
    HWND window_;
    std::map<int32_t, int32_t> pads_; // pad -> headless device number
    std::set<uint32_t> written_;      // frames whose records were written
    uint32_t frame_ = 0;
    bool countReached_ = false;
    std::string lines_, state_, writeBack_;
};

} // namespace

int FeRun(const std::vector<std::string>& args) {
    FeRunOptions options;
    if (int status = ParseFeRunArgs(args, &options)) return status;
    std::vector<FeInputEvent> events;
    if (!options.input.empty()) {
        std::string text, error;
        if (!ReadWholeFile(options.input, &text, &error)) {
            WriteMessage(stderr, "fe run: cannot read %s: %s\n", options.input.c_str(), error.c_str());
            return 1;
        }
        if (!ParseFeInput(text, &events, &error)) {
            WriteMessage(stderr, "fe run: %s: %s\n", options.input.c_str(), error.c_str());
            // Status 1 for an input file that cannot be read, 2 for one with a malformed line.
            return 2;
        }
    }

    InputScript deviceScript;
    if (!options.devices.empty())
        if (int status = LoadToolInputScript(options.devices, &deviceScript)) return status;

    // The backends of a machine without display, sound card or controllers; the pads of the input file.
    InstallHeadlessWindowBackend();
    UseManualClock(0);
    // Without --backend gl no OpenGL backend is set, and the headless device's records go to the
    // printer below.
    SetD3D8Backend(options.gl ? &OpenGlD3D8Backend() : nullptr);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    InputSelectBackend(InputBackendKind::Headless);
    HeadlessInput& input = GetHeadlessInput();
    input.Reset();
    // The input script's devices come first (a keyboard takes port 1); its polls are only taken while an
    // interactive binding waits, one per poll of the binding, and a script that has run out ends the run.
    HeadlessInputScriptTarget deviceTarget;
    size_t nextDevicePoll = 0;
    // Installed before the pads below, so the script's devices are added first.
    InstallInputScriptDevices(deviceScript, deviceTarget);
    struct DevicePolls {
        InputScript* script;
        HeadlessInputScriptTarget* target;
        size_t* next;
    } devicePolls{&deviceScript, &deviceTarget, &nextDevicePoll};
    std::map<int32_t, int32_t> pads;
    // A pad gets a device when any Pad, Plug or Unplug line names it; the map holds each pad once,
    // so a pad named on many lines is still one device.
    for (const FeInputEvent& e : events)
        if (e.kind != FeInputEvent::Kind::Message && e.kind != FeInputEvent::Kind::Engine) pads[e.pad] = 0;
    for (auto& [pad, device] : pads) {
        InputDeviceInfo info;
        info.deviceClass = InputDeviceClass::Gamepad;
        info.name = "Pad " + std::to_string(pad);
        info.axes = kPadAxes, info.buttons = kPadButtons, info.povs = 1;
        // Each pad is a gamepad with five axes, eleven buttons and one hat, matching what Apply
        // sets.
        device = input.AddDevice(info);
    }

    OpenToolWindow(kFeRunWindowClass, RunWindowProc, options.width, options.height);
    // Both flags are cleared after the window opens, so a close left over from earlier does not
    // end this run at once.
    g_QuitRequested = 0;
    g_Closed = false;

    Run run(options, events, g_MainWindow, pads);
    // Only the headless device feeds the printer; --draws was already refused for gl.
    if (!options.gl) HeadlessConfiguration().sink = &run.printer;
    int status = 0;
    if (!InitDirect3D()) {
        WriteMessage(stderr, "fe run: no Direct3D device\n");
        status = 1;
    } else {
        InitDirectSound();
        InitInput();
        // Each observer gets &run as user data and casts it back; all of them are removed right
        // after RunFrontEnd, before run goes out of scope.
        SetEngineCommandObserver([](const char* text, void* user) { static_cast<Run*>(user)->Engine(text); },
                                 &run);
        g_SoundSystem.SetPlayObserver([](const std::string& path, int32_t volume,
                                         void* user) { static_cast<Run*>(user)->Sound(path, volume); },
                                      &run);
        SetDebugHostSink("#32770", "DebugHost",
                         [&run](const DebugHostMessage& m) { run.log += m.data + "\n"; });
        SetFrontEndObserver(&run);
        // With a script of two polls, the third binding poll applies nothing and sets
        // g_QuitRequested instead.
        SetBindingPollHook(
            [](void* user) {
                auto* polls = static_cast<DevicePolls*>(user);
                if (*polls->next >= polls->script->polls.size()) {
                    g_QuitRequested = 1;
                    return;
                }
                ApplyInputScriptPoll(polls->script->polls[(*polls->next)++], *polls->target);
            },
            &devicePolls);
        // The command line in the game's own path form, so that the project's folder is found.
        std::string commandLine = options.project;
        // For example "fe/runtime.qvx" becomes "fe\runtime.qvx"; g_CommandLine points into
        // commandLine's buffer, so it is reset to "" before commandLine leaves its scope.
        std::replace(commandLine.begin(), commandLine.end(), '/', '\\');
        g_CommandLine = commandLine.c_str();
        RunFrontEnd();
        SetFrontEndObserver(nullptr);
        SetBindingPollHook(nullptr, nullptr);
        ClearDebugHostSink();
        g_SoundSystem.SetPlayObserver(nullptr, nullptr);
        SetEngineCommandObserver(nullptr, nullptr);
        // A race still loaded or loading ends before the devices it uses go.
        UnloadRaceStillRunning();
        g_CommandLine = "";
        // The game's own shutdown order: input, the music thread, sound.
        ShutdownInput();
        StopMusic();
        ReleaseDirectSound();
        // Only when the project failed to load is the file's read error looked up to name the
        // cause.
        if (!run.Ran()) {
            // The game names what stopped the front end; a project file that cannot be read is named here.
            const std::string reason = UnreadableFileReason(ResolveGamePath(options.project));
            WriteMessage(stderr, "fe run: cannot load %s%s%s\n", options.project.c_str(),
                         reason.empty() ? "" : ": ", reason.c_str());
            status = 1;
        }
    }
    // Runs whether or not the device was created; the printer is detached only after the device is
    // gone.
    ShutdownDirect3D();
    HeadlessConfiguration().sink = nullptr;
    DestroyWindow(g_MainWindow);
    g_MainWindow = nullptr;
    UnregisterClass(kFeRunWindowClass, nullptr);
    SetD3D8Backend(nullptr);
    UseRealClock();
    // On failure nothing is printed to stdout and no log is written.
    if (status != 0) return status;

    const std::string out = run.Report();
    std::fwrite(out.data(), 1, out.size(), stdout);
    // The debug host log is written only with --log; a log file that cannot be opened is skipped
    // and the exit status stays 0.
    if (!options.log.empty()) {
        if (std::FILE* f = std::fopen(options.log.c_str(), "wb")) {
            std::fwrite(run.log.data(), 1, run.log.size(), f);
            std::fclose(f);
        }
    }
    return 0;
}
