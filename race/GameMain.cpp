/*
 * Runs the game once. StartGame brings up Direct3D, sound and input, RunFrontEnd runs the menus,
 * and ShutdownGame takes it all down again.
 */
#include "race/GameMain.h"
#include "race/commands/PlayerNames.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/MemoryLog.h"
#include "engine/MtlMaterial.h"
#include "platform/FileSystem.h"
#include "platform/media/MediaAudio.h"
#include "race/FrontEnd.h"
#include "race/audio/Music.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/input/Input.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"
#include "race/hud/TachoTextures.h"

bool StartGame() {
    MakePlayerNames();
    // Each run starts with no debug log.
    DeleteFile("debuglog.txt");
    LogMemoryTotals();
    if (!InitDirect3D()) return false;
    EngineDebugPrint("DirectSound...\n");
    InitDirectSound();
    // Video sound plays on the engine's own device.
    SetMediaAudioDevice(EngineDirectSound);
    InitInput();
    LogMemoryUsage();
    // Set-up defaults that ReadOptionsFromFrontEnd later replaces with the options table's values.
    RaceSetup.Realism = 50;
    RaceSetup.OpponentPerformance = 90;
    return true;
}

void ShutdownGame() {
    // A race load still running ends before the devices it uses go.
    CloseLoaderThread();
    // The front end is unloaded before the devices, because its renderer's textures and fonts
    // belong to the device.
    UnloadFrontEnd();
    FreeTextBuffer();
    ShutdownInput();
    StopMusic();
    SetMediaAudioDevice(nullptr);
    ReleaseDirectSound();
    ReleaseTachoTextures();
    ShutdownDirect3D();
}

int GameMain() {
    if (!StartGame()) return 1;
    EngineDebugPrint("Entering Frontend...\n");
    const bool ran = RunFrontEnd();
    EngineDebugPrint("Exiting...\n");
    ShutdownGame();
    // ShutdownGame runs whether or not the front end ran, so a failed project load still releases
    // the devices.
    return ran ? 0 : 1;
}
