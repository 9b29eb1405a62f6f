#include "engine/shell/EngineConfig.h"

#include "engine/UserMessage.h"
#include "platform/AdapterInfo.h"
#include "platform/CurrentDirectory.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"

#include <cstdio>
#include <cstring>
#include <string>

EngineConfig g_Config;
float g_SampleVolumes[SV_Count] = {1.0f, 0.35f, 0.33f, 0.75f, 0.28f, 0.35f, 1.0f, 1.0f, 1.0f};

namespace {

std::string g_FallbackNotice;

// A file of the current directory. When the directory does not fit the 255-character buffer the
// relative name is used, which names the same file.
std::string WorkingDirectoryFile(const char* name) {
    char dir[255];
    DWORD n = GetCurrentDirectory(sizeof dir, dir);
    if (n == 0 || n >= sizeof dir) return name;
    return std::string(dir) + "\\" + name;
}

int32_t ReadInt(const char* section, const char* key, int32_t def, const std::string& path) {
    return static_cast<int32_t>(GetPrivateProfileInt(section, key, def, path.c_str()));
}

bool ReadFlag(const char* section, const char* key, int32_t def, const std::string& path) {
    return ReadInt(section, key, def, path) != 0;
}

// "0x" and the vendor and device ids as four lower-case hex digits each; empty when the adapter is unknown.
std::string AdapterText() {
    uint32_t vendor = 0, device = 0;
    if (!GetDefaultAdapterIdentifier(&vendor, &device)) return std::string();
    char text[32];
    std::snprintf(text, sizeof text, "0x%04x%04x", vendor, device);
    return text;
}

// Why the [Resolution] settings were not read, or "" when they were.
std::string FallbackNotice(const std::string& path, const std::string& adapter, const char* deviceId) {
    std::string why;
    if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        why = "no Config.ini " + WhereTheGameLooked();
    } else if (adapter.empty())
        why = "the display adapter is unknown, so Config.ini's [Resolution] settings do not apply";
    else if (adapter == deviceId)
        return std::string();
    else if (std::strcmp(deviceId, "???") == 0)
        why = "Config.ini has no DeviceID in [Resolution]; its settings there apply only with DeviceID=" +
              adapter;
    else
        why = "Config.ini's DeviceID " + std::string(deviceId) + " is not this display adapter (" + adapter +
              "); its [Resolution] settings apply only with DeviceID=" + adapter;
    return why + ": the default display settings are used (full screen 800 x 600)";
}

// An optional minus sign and at least one digit, nothing else.
bool IsWholeNumber(const char* text) {
    if (*text == '-') ++text;
    if (*text == '\0') return false;
    for (; *text; ++text)
        if (*text < '0' || *text > '9') return false;
    return true;
}

} // namespace

const std::string& ConfigFallbackNotice() {
    return g_FallbackNotice;
}

void ReadConfigIni() {
    const std::string path = WorkingDirectoryFile("Config.ini");
    const std::string adapter = AdapterText();
    char deviceId[48];
    GetPrivateProfileString("Resolution", "DeviceID", "???", deviceId, sizeof deviceId, path.c_str());

    EngineConfig& c = g_Config;
    g_FallbackNotice = FallbackNotice(path, adapter, deviceId);
    if (!adapter.empty() && adapter == deviceId) {
        c.Xres = ReadInt("Resolution", "Xres", 800, path);
        c.Yres = ReadInt("Resolution", "Yres", 600, path);
        c.ColorMode = ReadInt("Resolution", "ColorMode", 22, path);
        c.WinXres = ReadInt("Resolution", "WinXres", c.Xres, path);
        c.Windowed = ReadInt("Resolution", "FullScreen", 1, path) == 0;
        c.Wide = c.Windowed ? ReadFlag("Resolution", "WideWindow", 0, path)
                            : ReadFlag("Resolution", "WideScreen", 0, path);
        c.AntiAlias = ReadInt("Resolution", "AntiAlias", 0, path);
        c.AnisotropicFilter = ReadInt("Resolution", "AnisotropicFilter", -1, path);
        c.UseSwapMode = ReadInt("Resolution", "UseSwapMode", 0, path);
        c.UseBackBuffers = ReadInt("Resolution", "UseBackBuffers", 1, path);
        c.UseInterval = ReadInt("Resolution", "UseInterval", 1, path);
    } else {
        // Another or an unknown adapter: the safe settings.
        c.Xres = 800;
        c.Yres = 600;
        c.ColorMode = 22;
        c.WinXres = 800;
        c.Windowed = 0;
        c.Wide = 0;
        c.AntiAlias = 0;
        c.AnisotropicFilter = -1;
        c.UseSwapMode = 0;
        c.UseBackBuffers = 1;
        c.UseInterval = 1;
    }

    c.DoCenterWindow = ReadFlag("Resolution", "DoCenterWindow", 1, path);
    c.Surround = ReadFlag("Sound", "Surround", 0, path);
    c.QuadroOut = ReadFlag("Sound", "QuadroOut", 0, path) && c.Surround;
    c.SampleRate = ReadInt("Sound", "SampleRate", 48000, path);
    c.SoundEnable = ReadFlag("Sound", "SoundEnable", 1, path);
    c.MusicEnable = ReadFlag("Sound", "MusicEnable", 1, path);
    c.PlayVideos = ReadFlag("Videos", "PlayVideos", 1, path);

    ReadSampleVolumes();

    // 64-bit intermediate: a huge width from the file must not overflow.
    c.WinYres = static_cast<int32_t>(c.Wide ? int64_t(c.WinXres) * 9 / 16 : int64_t(c.WinXres) * 3 / 4);
    if (c.Windowed) {
        c.Xres = c.WinXres;
        c.Yres = c.WinYres;
    }
}

void ReadSampleVolumes() {
    static const struct {
        const char* key;
        int32_t percent;
    } kVolumes[SV_Count] = {
        {"KollAutoLandschaft", 100}, {"FahrGeraeusch", 35},   {"LastGeraeusch", 33},
        {"ReifenQuietschen", 75},    {"SpielerMotor", 28},    {"GegnerMotor", 35},
        {"PyloneKicksound", 100},    {"PyloneBouncing", 100}, {"KollAutoAuto", 100},
    };
    const std::string path = WorkingDirectoryFile("SampleVolumes.ini");
    std::string faults;
    for (int i = 0; i < SV_Count; ++i) {
        UINT percent = GetPrivateProfileInt("Volumes", kVolumes[i].key, kVolumes[i].percent, path.c_str());
        char text[64];
        GetPrivateProfileString("Volumes", kVolumes[i].key, "", text, sizeof text, path.c_str());
        std::string fault;
        // The value is taken as unsigned: a negative one would be a huge factor (-100 gives 4.3e7).
        if (static_cast<int32_t>(percent) < 0) {
            percent = UINT(kVolumes[i].percent);
            fault = "below 0 %: the default " + std::to_string(kVolumes[i].percent) + " % instead";
        } else if (!IsWholeNumber(text) && text[0] != '\0') {
            fault = "read as " + std::to_string(int32_t(percent)) + " %";
        }
        g_SampleVolumes[i] = static_cast<float>(static_cast<double>(percent) * 0.01);
        if (!fault.empty())
            faults.append(faults.empty() ? "" : ", ")
                .append(kVolumes[i].key)
                .append("=")
                .append(text)
                .append(" (" + fault + ")");
    }
    // The file is optional; one that is there but does not read as volumes is named once.
    if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    char keys[8];
    if (GetPrivateProfileString("Volumes", nullptr, "", keys, sizeof keys, path.c_str()) == 0)
        ReportFileFaultOnce(
            "SampleVolumes.ini",
            "is damaged: it has no [Volumes] entries: the race sounds keep their default volumes");
    else if (!faults.empty())
        ReportFileFaultOnce("SampleVolumes.ini", "is damaged: not a volume in whole percent: " + faults);
}
