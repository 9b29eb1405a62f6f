// The music thread: started by StartMusic, it plays title after title until StopMusic clears its run flag,
// and gives up when more titles in a row give no sound (fail to open, or open and end silent) than twice the
// play list holds.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/EngineDebugPrint.h"
#include "engine/UserMessage.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Com.h"
#include "platform/Thread.h"
#include "platform/Time.h"
#include "race/FrontEnd.h"
#include "race/audio/Music.h"
#include "race/audio/SoundOutput.h"

std::atomic<uint8_t> MusicRun{0};
std::atomic<uint8_t> MusicAlive{0};
std::thread MusicThreadHandle;
std::thread (*MusicStartThread)(std::function<void()> body, int priority) = StartThread;

namespace {

// Forces UpdateMusicVolume to flag a change: no volume is ever this value.
constexpr int32_t kNoVolume = 123456;

std::atomic<MusicObserver*> g_observer{nullptr};
MusicHooks g_hooks; // set only while no thread runs

void Hook(MusicHookReason reason) {
    if (g_hooks.wait) g_hooks.wait(reason, g_hooks.user);
}

void LeaveThread() {
    EngineDebugPrint("Leaving MusicThread...\n");
    CoUninitialize();
    if (MusicObserver* o = g_observer.load()) o->ThreadEnded();
    MusicAlive.store(0);
}

// A title of the list that gives no sound is named to the player with why, once per path in the game's
// life: the shuffle brings it back, and it is skipped each time.
void ReportUnplayable(const std::string& path, const std::string& why) {
    ReportFileFaultOnce(path,
                        FileFaultReason(path, "cannot be played (" + why + ")") + ": the music skips it");
}

// Said once when the thread gives up, with why: the titles named one by one before do not say that the
// music has ended.
void ReportMusicStops(int32_t failures) {
    if (PlayListSize <= 0)
        ReportToUser("the music stops: its play list holds no title");
    else if (failures == 1)
        ReportToUser("the music stops: the last title gave no sound");
    else
        ReportToUser("the music stops: the last %d titles gave no sound", int(failures));
}

void ApplyVolume() {
    if (!MusicVolumeChanged.exchange(0)) return;
    const int32_t db = MusicVolumeDb.load();
    MusicBuffer->SetVolume(db);
    if (MusicObserver* o = g_observer.load()) o->VolumeApplied(db);
}

} // namespace

void SetMusicObserver(MusicObserver* observer) {
    g_observer.store(observer);
}

void SetMusicHooks(const MusicHooks& hooks) {
    g_hooks = hooks;
}

MusicObserver* GetMusicObserver() {
    return g_observer.load();
}

void MusicThread() {
    MusicAlive.store(1);
    EngineDebugPrint("Entering MusicThread...\n");
    CoInitialize(nullptr);
    if (MusicObserver* o = g_observer.load()) o->ThreadStarted();
    if (!CreateMusicBuffer()) {
        CoUninitialize();
        if (MusicObserver* o = g_observer.load()) o->ThreadEnded();
        MusicAlive.store(0);
        return;
    }
    // Titles that gave no sound since the last one that did: those that cannot be opened and those that
    // open and end silent. Both count, or a play list of silent titles would open one after another for
    // ever; a title that gave sound starts the count over, so a few bad titles in a good list never end
    // the music.
    int32_t failures = 0;
    const auto failed = [&failures](const std::string& path) {
        ++failures;
        if (MusicObserver* o = g_observer.load()) o->TitleFailed(path, failures);
        if (int64_t(failures) <= 2 * int64_t(PlayListSize)) return false;
        EngineDebugPrint(" MusicThread: Giving up...\n");
        ReportMusicStops(failures);
        if (MusicObserver* o = g_observer.load()) o->GaveUp(failures);
        return true;
    };
    while (MusicRun.load()) {
        ApplyVolume();
        if (!MusicCurrentStream) {
            Hook(MusicHookReason::TitleRequest);
            const MusicTitle title = NextMusicTitle();
            std::string why;
            MusicCurrentStream = OpenMusicTitle(title, &why);
            if (MusicStream* s = MusicCurrentStream) {
                if (MusicObserver* o = g_observer.load())
                    o->TitleOpened(title.path, title.forced ? -1 : title.index, title.forced,
                                   int32_t(s->format.nSamplesPerSec), int32_t(s->format.nChannels));
            } else {
                if (title.listed) ReportUnplayable(title.path, why);
                if (failed(title.path)) break;
            }
        }
        if (MusicStream* s = MusicCurrentStream; s && !PumpMusicTitle(*s)) {
            if (MusicObserver* o = g_observer.load()) o->TitleEnded(s->path, s->framesWritten);
            const std::string path = s->path;
            const bool silent = s->framesWritten == 0;
            const char* why = s->decodeFailed ? "its sound cannot be decoded" : "it holds no sound";
            CloseMusicTitle(s);
            MusicCurrentStream = nullptr;
            if (!silent) {
                failures = 0;
            } else {
                ReportUnplayable(path, why);
                if (failed(path)) break;
            }
        }
        Hook(MusicHookReason::TurnEnd);
        Sleep(kMusicTurnMs);
    }
    CloseMusicTitle(MusicCurrentStream);
    MusicCurrentStream = nullptr;
    ReleaseMusicBuffer();
    LeaveThread();
}

void StartMusic() {
    if (!SoundOn || !EngineDirectSound || !g_Config.MusicEnable || MusicThreadHandle.joinable()) return;
    EngineDebugPrint("Starting Music...\n");
    MusicVolumeDb.store(kNoVolume);
    UpdateMusicVolume();
    MusicRun.store(1);
    EngineDebugPrint("Creating MusicThread...\n");
    try {
        MusicThreadHandle = MusicStartThread(MusicThread, THREAD_PRIORITY_HIGHEST);
    } catch (...) {
        MusicThreadHandle = std::thread();
    }
    if (!MusicThreadHandle.joinable()) {
        EngineDebugPrint("Creating MusicThread failed !\n");
        MusicRun.store(0);
        MusicAlive.store(0);
    }
}

void StopMusic() {
    if (!MusicThreadHandle.joinable()) {
        MusicRun.store(0);
        MusicAlive.store(0);
        return;
    }
    MusicRun.store(0);
    if (g_hooks.stopping) g_hooks.stopping(g_hooks.user);
    {
        // The thread may be waiting for the data set's lock in its title request.
        DataSetLock::Released released(FrontEndDataSet().GetLock());
        JoinThread(MusicThreadHandle);
    }
    if (MusicThreadHandle.joinable()) MusicThreadHandle.detach(); // StopMusic on the music thread itself
    MusicThreadHandle = std::thread();
    if (MusicObserver* o = g_observer.load()) o->ThreadJoined();
}
