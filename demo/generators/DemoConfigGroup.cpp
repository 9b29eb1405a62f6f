// Group "config": Config.ini and SampleVolumes.ini.
#include "platform/AdapterInfo.h"
#include "demo/generators/DemoContent.h"

#include <cstdio>
#include <initializer_list>
#include <utility>

namespace {

using Keys = std::initializer_list<std::pair<const char*, const char*>>;

// Appends one INI section with CRLF line ends and keys in the given order. For example, "Videos"
// with {PlayVideos, 1} appends "[Videos]\r\nPlayVideos=1\r\n".
void Section(std::string& text, const char* name, Keys keys) {
    text += std::string("[") + name + "]\r\n";
    for (const auto& [key, value] : keys)
        text += std::string(key) + "=" + value + "\r\n";
}

} // namespace

bool BuildConfigGroup(DemoGroupOutput* out, std::string*) {
    // The window settings apply on the OpenGL adapter; on any other the game keeps its defaults.
    char device[16];
    // %04x pads each id to at least four hex digits. For example, vendor 0x12 and device 0x3 give
    // "0x00120003", 10 characters plus the terminator.
    std::snprintf(device, sizeof device, "0x%04x%04x", kOpenGlAdapterVendor, kOpenGlAdapterDevice);
    std::string config;
    // Config.ini holds three sections in this order: Resolution, Sound, Videos.
    Section(config, "Resolution",
            {{"DeviceID", device},
             {"Xres", "800"},
             {"Yres", "600"},
             {"ColorMode", "22"},
             {"FullScreen", "0"},
             {"WinXres", "800"},
             {"WideWindow", "0"},
             {"AntiAlias", "0"},
             {"AnisotropicFilter", "-1"},
             {"UseSwapMode", "0"},
             {"UseBackBuffers", "1"},
             {"UseInterval", "1"},
             {"DoCenterWindow", "1"}});
    Section(config, "Sound",
            {{"Surround", "0"},
             {"QuadroOut", "0"},
             {"SampleRate", "44100"},
             {"SoundEnable", "1"},
             {"MusicEnable", "1"}});
    Section(config, "Videos", {{"PlayVideos", "1"}});
    // SampleVolumes.ini is a separate string with its single Volumes section.
    std::string volumes;
    Section(volumes, "Volumes",
            {{"KollAutoLandschaft", "100"},
             {"FahrGeraeusch", "35"},
             {"LastGeraeusch", "33"},
             {"ReifenQuietschen", "75"},
             {"SpielerMotor", "28"},
             {"GegnerMotor", "35"},
             {"PyloneKicksound", "100"},
             {"PyloneBouncing", "100"},
             {"KollAutoAuto", "100"}});
    // Both files are returned in memory; the build writes them at these paths inside the game
    // folder.
    out->files.push_back({"Config.ini", config});
    out->files.push_back({"SampleVolumes.ini", volumes});
    // No check can fail here, so the error pointer is unused.
    return true;
}
