#include "engine/shell/EngineConfig.h"

#include "engine/UserMessage.h"
#include "platform/AdapterInfo.h"
#include "platform/CurrentDirectory.h"
#include "platform/FileSystem.h"
#include "platform/ProfileIni.h"

#include <algorithm>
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

// A volume of SampleVolumes.ini as used: the percent, and why it is not the value as written ("" when it
// is).
struct VolumeRead {
    uint32_t percent = 0;
    std::string fault;
};

// Reads a volume as the profile reads a number (an optional minus sign and the digits that follow) and
// judges it: a volume is a whole percent, 0 % silent and 100 % the sound's own level. One below 0 % would be
// a huge factor once taken as unsigned, and one beyond the largest unsigned number would wrap: both give
// the default. One above 100 % is used as it is (the mixer plays no sound above its recorded level).
VolumeRead ReadVolume(const std::string& text, int32_t defaultPercent) {
    constexpr uint64_t kLargest = 0xFFFFFFFFu;
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    size_t end = first;
    uint64_t value = 0;
    for (; end < text.size() && text[end] >= '0' && text[end] <= '9'; ++end)
        value = std::min(value * 10 + uint64_t(text[end] - '0'), kLargest + 1);
    VolumeRead read{static_cast<uint32_t>(value), ""};
    const std::string instead = "the default " + std::to_string(defaultPercent) + " % instead";
    std::string bound;
    if (negative && value > 0)
        bound = "below 0 %: " + instead;
    else if (value > kLargest)
        bound = "above the largest volume, " + std::to_string(kLargest) + " %: " + instead;
    if (!bound.empty())
        read.percent = uint32_t(defaultPercent);
    else if (value > 100)
        bound = "above 100 %: used as it is, though no sound plays louder than its recording";
    if (end == text.size() && end > first) {
        read.fault = bound;
    } else {
        const std::string number = end > first ? text.substr(0, end) : "0";
        read.fault = "not a whole number: read as " + number + " %" + (bound.empty() ? "" : ", " + bound);
    }
    return read;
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
        char text[64];
        GetPrivateProfileString("Volumes", kVolumes[i].key, "", text, sizeof text, path.c_str());
        // A missing or empty value is the default, as meant.
        const VolumeRead read =
            text[0] ? ReadVolume(text, kVolumes[i].percent) : VolumeRead{uint32_t(kVolumes[i].percent), ""};
        g_SampleVolumes[i] = static_cast<float>(static_cast<double>(read.percent) * 0.01);
        if (!read.fault.empty())
            faults.append(faults.empty() ? "" : "; ")
                .append(kVolumes[i].key)
                .append("=")
                .append(text)
                .append(" (" + read.fault + ")");
    }
    // The file is optional; one that is there but does not read as volumes is named once.
    if (GetFileAttributes(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
    char keys[8];
    if (GetPrivateProfileString("Volumes", nullptr, "", keys, sizeof keys, path.c_str()) == 0)
        ReportFileFaultOnce(
            "SampleVolumes.ini",
            "is damaged: it has no [Volumes] entries: the race sounds keep their default volumes");
    else if (!faults.empty())
        ReportFileFaultOnce("SampleVolumes.ini",
                            "volumes that are not a whole percent from 0 to 100: " + faults);
}
