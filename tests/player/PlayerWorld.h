#pragma once
// The global player on the engine's headless device and sound (640 x 480 windowed) in a temporary game
// folder, on the manual clock. Files of the game folder are written with dir.write; the player is unloaded
// and the engine taken down at the end.
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/dsound/DSoundBackend.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tests/support/TempDir.h"

#include <string>
#include <vector>

struct PlayerWorld {
    TempDir dir{true};
    std::vector<std::string> engine; // every ExecEngine text
    std::vector<std::string> sounds; // "path volume" of every sound played
    bool ready = false;

    PlayerWorld() {
        ResetHeadlessConfiguration();
        SetD3D8Backend(nullptr);
        DSoundSelectBackend(DSoundBackendKind::Headless);
        g_Config = EngineConfig{};
        g_Config.Windowed = 1;
        g_Config.Xres = g_Config.WinXres = 640;
        g_Config.Yres = g_Config.WinYres = 480;
        g_QuitRequested = 0;
        UseManualClock(0);
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "PlayerTestWindow";
        RegisterClass(&wc);
        g_MainWindow = CreateWindowEx(0, "PlayerTestWindow", "Game", WS_POPUP, 0, 0, 640, 480, nullptr,
                                      nullptr, GetModuleHandle(nullptr), nullptr);
        ready = g_MainWindow && InitDirect3D() && InitDirectSound();
        SetEngineCommandObserver(
            [](const char* text, void* user) { static_cast<PlayerWorld*>(user)->engine.push_back(text); },
            this);
        g_SoundSystem.SetPlayObserver(
            [](const std::string& path, int32_t volume, void* user) {
                static_cast<PlayerWorld*>(user)->sounds.push_back(path + " " + std::to_string(volume));
            },
            this);
    }
    ~PlayerWorld() {
        g_Player.Unload();
        g_SoundSystem.SetPlayObserver(nullptr, nullptr);
        SetEngineCommandObserver(nullptr, nullptr);
        ReleaseDirectSound();
        ShutdownDirect3D();
        DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        UnregisterClass("PlayerTestWindow", nullptr);
        UseRealClock();
    }

    // Loads with a command line; the tokenizer is made ready for another text first.
    bool Load(const char* commandLine) {
        NVQ::ResetTokenizerForTests();
        return g_Player.Load(commandLine, GetModuleHandle(nullptr), g_MainWindow);
    }
};
