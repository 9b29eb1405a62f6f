#include "race/GameMain.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/MemoryLog.h"
#include "engine/MtlMaterial.h"
#include "platform/FileSystem.h"
#include "platform/media/MediaAudio.h"
#include "player/QUIMPlayer.h"
#include "race/Music.h"
#include "race/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/SoundOutput.h"
#include "race/TachoTextures.h"

bool StartGame() {
    MakePlayerNames();
    DeleteFile("debuglog.txt");
    LogMemoryTotals();
    if (!InitDirect3D()) return false;
    EngineDebugPrint("DirectSound...\n");
    InitDirectSound();
    // Video sound plays on the engine's own device.
    SetMediaAudioDevice(EngineDirectSound);
    InitInput();
    LogMemoryUsage();
    RaceSetup.Realism = 50;
    RaceSetup.OpponentPerformance = 90;
    return true;
}

void ShutdownGame() {
    // A race load still running ends before the devices it uses go.
    CloseLoaderThread();
    FreeTextBuffer();
    ShutdownInput();
    StopMusic();
    SetMediaAudioDevice(nullptr);
    ReleaseDirectSound();
    ReleaseTachoTextures();
    ShutdownDirect3D();
}

void GameMain() {
    if (!StartGame()) return;
    EngineDebugPrint("Entering Frontend...\n");
    RunFrontEnd();
    EngineDebugPrint("Exiting...\n");
    ShutdownGame();
}
