/*
 * Runs one race play. Open sets up, in order, the headless window backend, the manual clock, the
 * graphics, sound and input backends, the input session, the data set, and then the window and
 * devices, and registers the event observer. Step runs one frame: it advances the clock, feeds
 * keys and the script poll, reads input, runs the frame's commands, waits out any load, runs the
 * engine frame, saves shots and prints. Finish prints the closing line and unloads the engine, and
 * the destructor undoes what Open set up. OnEvent ties "QuitRace" to RaceEnded, so results and
 * replay run in the frame after the race ends.
 */
#include "tools/harness/RacePlaySession.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "platform/PrintableText.h"
#include "player/MainWndProc.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/input/HeadlessInput.h"
#include "player/QUIMPlayer.h"
#include "race/input/Input.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tools/common/FileReason.h"
#include "tools/harness/RacePlayPrint.h"
#include "tools/harness/RacePlayReplay.h"
#include "tools/harness/ToolWindow.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kRacePlayWindowClass = "DravoRacePlay";

// The frame whose events are being printed, and whether they are.
uint32_t g_PlayEventFrame = 0;
// Copied from the print option in Open; when false, events are not printed but "QuitRace" is still
// handled.
bool g_PrintEvents = true;

// user is the session registered in Open.
void OnEvent(const char* name, void* user) {
    if (g_PrintEvents) PrintRacePlayEvent(g_PlayEventFrame, name);
    if (std::strcmp(name, "QuitRace") == 0) static_cast<RacePlaySession*>(user)->RaceEnded();
}

} // namespace

int RacePlaySession::Open() {
    InstallHeadlessWindowBackend();
    // The engine's clock becomes manual, starting from --clock, and only Step advances it.
    UseManualClock(options_.clock);
    SetD3D8Backend(options_.gl ? &OpenGlD3D8Backend() : nullptr);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    GetHeadlessInput().Reset();
    input_.backend = InputBackendKind::Headless;
    input_.scriptPath = options_.script;
    // opened_ is set before anything that can fail, so the destructor still restores the clock and
    // the backend after an early return.
    opened_ = true;
    // A nonzero status from the input session, such as 2 for a bad script, is returned as is.
    if (int status = OpenInputToolSession(&input_)) return status;
    if (!g_Player.GetDataSet().ClearAndLoad(options_.dataSet)) {
        WriteMessage(stderr, "race play: cannot load %s: %s\n", options_.dataSet.c_str(),
                     DataSetFaultReason(options_.dataSet).c_str());
        return 1;
    }

    OpenToolWindow(kRacePlayWindowClass, MainWndProc, options_.width, options_.height);
    g_QuitRequested = 0;
    // deviceUp_ is set before the devices start, so a failed sound start still has the destructor
    // shut down Direct3D and the window.
    deviceUp_ = true;
    if (!InitDirect3D()) {
        WriteMessage(stderr, "race play: no Direct3D device\n");
        return 1;
    }
    if (!InitDirectSound()) {
        WriteMessage(stderr, "race play: no sound device\n");
        return 1;
    }
    InitInput();
    // Input is polled kInputStartPolls times before the first frame.
    for (int32_t i = 0; i < kInputStartPolls; ++i)
        UpdateInput(false);
    // These fixed realism and opponent values keep runs comparable.
    RaceSetup.Realism = 50;
    RaceSetup.OpponentPerformance = 90;
    g_PrintEvents = options_.print;
    SetRaceEventObserver(OnEvent, this);
    // Fetch lines are printed only when both the replay and print options are on.
    if (options_.replay && options_.print) WatchReplayFetches(&g_PlayEventFrame);
    return 0;
}

RacePlaySession::~RacePlaySession() {
    if (!opened_) return;
    // The observers go first, so no callback can reach this session while it is torn down.
    SetRaceEventObserver(nullptr, nullptr);
    WatchReplayFetches(nullptr);
    if (deviceUp_) {
        ShutdownInput();
        ReleaseDirectSound();
        ShutdownDirect3D();
        DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        UnregisterClass(kRacePlayWindowClass, nullptr);
    }
    SetD3D8Backend(nullptr);
    UseRealClock();
}

void RacePlaySession::RunCommands() {
    NVQ::CF_NDDataSet& dataSet = g_Player.GetDataSet();
    // The menu answer, the result commands and the engine commands all run under the data set
    // lock.
    DataSetLock::Guard hold(dataSet.GetLock());
    // The menu answer is written before this frame's commands, so they see it.
    if (auto menu = options_.menu.find(frame_); menu != options_.menu.end())
        dataSet.GetCell(CellAddress(3, 1, 2)).SetLong(menu->second);
    // Results run before the replay starts; RaceEnded sets both flags together.
    if (resultsDue_) {
        resultsDue_ = false;
        ExecEngine("RaceResults");
        if (options_.print) PrintRacePlayResults();
    }
    if (replayDue_) {
        replayDue_ = false;
        ExecEngine("ReplayAfterRace");
    }
    // Without any --exec, frame 1 loads the engine. Any --exec turns off this automatic load for
    // the whole run.
    if (options_.exec.empty() && frame_ == 1) ExecEngine("LoadEngine");
    if (auto exec = options_.exec.find(frame_); exec != options_.exec.end())
        for (const std::string& command : exec->second)
            ExecEngine(command.c_str());
}

void RacePlaySession::SaveShot(const std::string& path) const {
    IDirect3DSurface8* back = nullptr;
    // If the back buffer cannot be taken, the shot is skipped silently.
    if (FAILED(g_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return;
    D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    back->Release();
}

bool RacePlaySession::Step() {
    // After a stop, or once the frame count is reached, no frame runs; --frames 0 runs none at
    // all.
    if (stopped_ || frame_ >= options_.frames) return false;
    ++frame_;
    // The event frame is set first, so events posted anywhere in this frame print with its number.
    g_PlayEventFrame = frame_;
    AdvanceManualClock(options_.ms);
    if (auto keys = options_.keys.find(frame_); keys != options_.keys.end())
        for (int32_t vk : keys->second) {
            // Key down and key up go in together; they reach MainWndProc when the window's
            // messages are handled.
            PostMessage(g_MainWindow, WM_KEYDOWN, WPARAM(vk), 0);
            PostMessage(g_MainWindow, WM_KEYUP, WPARAM(vk), 0);
        }
    // One script poll per frame, taken in order until the script runs out.
    if (input_.target && nextPoll_ < input_.script.polls.size())
        ApplyInputScriptPoll(input_.script.polls[nextPoll_++], *input_.target);
    if (beforeFrame) beforeFrame(frame_);
    UpdateInput(false);
    // When results or replay are not asked for, any flag RaceEnded set is dropped, so the matching
    // command never runs.
    if (!options_.results) resultsDue_ = false;
    if (!options_.replay) replayDue_ = false;
    RunCommands();
    // A load the commands started finishes before the engine's frame, so that the frame hands it over and
    // what a run prints does not depend on how fast the machine loads.
    for (uint8_t loading = Loading.load(std::memory_order_acquire); loading;
         loading = Loading.load(std::memory_order_acquire))
        Loading.wait(loading, std::memory_order_acquire);

    BeginSceneOnce();
    RunEngineFrame();
    if (auto shot = options_.shots.find(frame_); shot != options_.shots.end()) SaveShot(shot->second);
    EndFrameAndPresent();

    // Lines are printed only once loaded, and only on multiples of --every: with 10, frames 10, 20
    // and so on.
    if (options_.print && LoadDone && frame_ % options_.every == 0) {
        PrintRacePlayFrame(frame_);
        if (options_.replay) PrintRacePlayReplay(frame_);
    }
    // Load permission being taken away marks that a load has happened. When permission later
    // returns with nothing loaded and no loader thread, the engine was unloaded and the run stops.
    if (!LoadEngineAllowed) loadSeen_ = true;
    const bool unloaded = LoadEngineAllowed && !LoadDone && !LoaderThread.joinable();
    if (loadSeen_ && unloaded) stopped_ = true;
    return true;
}

void RacePlaySession::Finish() {
    if (options_.print) PrintRacePlayEnd(frame_);
    // Flushed before the unload, so everything printed so far is out.
    std::fflush(stdout);
    // Leaves the engine as it found it for whatever runs next in this process.
    if (!LoadEngineAllowed || LoadDone || LoaderThread.joinable()) {
        // UnLoadEngine runs under the data set lock, as the frame's commands do.
        DataSetLock::Guard hold(g_Player.GetDataSet().GetLock());
        ExecEngine("UnLoadEngine");
    }
}
