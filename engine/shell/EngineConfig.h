#pragma once
// The engine's configuration, read once from Config.ini and SampleVolumes.ini at start.
#include <cstdint>
#include <string>

struct EngineConfig {
    int32_t Xres = 800;       // back-buffer size (full screen: the display mode)
    int32_t Yres = 600;
    int32_t ColorMode = 22;   // Direct3D back-buffer format number (22 = X8R8G8B8)
    int32_t WinXres = 800;    // window client size in windowed mode
    int32_t WinYres = 600;    // derived from WinXres, never read
    uint8_t Windowed = 0;     // inverse of the key FullScreen
    uint8_t Wide = 0;         // 16:9 picture instead of 4:3
    int32_t AntiAlias = 0;
    int32_t AnisotropicFilter = -1;  // -1: chosen by the adapter's vendor
    int32_t UseSwapMode = 0;
    int32_t UseBackBuffers = 1;
    int32_t UseInterval = 1;
    uint8_t DoCenterWindow = 1;
    uint8_t Surround = 0;
    uint8_t QuadroOut = 0;
    int32_t SampleRate = 48000;
    uint8_t SoundEnable = 1;
    uint8_t MusicEnable = 1;
    uint8_t PlayVideos = 1;
};

extern EngineConfig g_Config;

// Sound-effect volume factors (percent / 100), in the key order of SampleVolumes.ini.
enum SampleVolumeIndex {
    SV_KollAutoLandschaft,
    SV_FahrGeraeusch,
    SV_LastGeraeusch,
    SV_ReifenQuietschen,
    SV_SpielerMotor,
    SV_GegnerMotor,
    SV_PyloneKicksound,
    SV_PyloneBouncing,
    SV_KollAutoAuto,
    SV_Count
};
extern float g_SampleVolumes[SV_Count];

void ReadConfigIni();
void ReadSampleVolumes();
// Empty when ReadConfigIni took the display settings of Config.ini's [Resolution]; otherwise why it took the
// fallback settings instead (no file, no DeviceID, another or an unknown adapter), for the player to read.
const std::string& ConfigFallbackNotice();
