/*
 * Reports the adapter's vendor and device id from one of three sources, chosen by a process-wide
 * mode: the pair a caller set, a forced "unavailable", or by default the environment variable and
 * then the running window backend. The setters only change the atomics, and
 * GetDefaultAdapterIdentifier reads them on each call, so a set identity lasts until the reset
 * returns it to the default lookup.
 */
#include "platform/AdapterInfo.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

enum class Mode { Default, Set, Unavailable };
std::atomic<Mode> g_mode{Mode::Default};
std::atomic<uint32_t> g_vendor{0};
std::atomic<uint32_t> g_adapterDevice{0};

// Accepts only "0x" or "0X" followed by exactly eight hex digits; any other text leaves *value
// unwritten and returns false.
bool ParseHex8(const char* text, uint32_t* value) {
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X') || std::strlen(text) != 10) return false;
    uint32_t v = 0;
    for (const char* p = text + 2; *p; ++p) {
        char c = *p;
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            return false;
        v = (v << 4) | digit;
    }
    *value = v;
    return true;
}

} // namespace

bool GetDefaultAdapterIdentifier(uint32_t* vendor, uint32_t* device) {
    if (!vendor || !device) return false;
    switch (g_mode.load()) {
    case Mode::Unavailable:
        return false;
    case Mode::Set:
        *vendor = g_vendor.load();
        *device = g_adapterDevice.load();
        return true;
    case Mode::Default:
        break;
    }
    // An empty variable falls through to the backend choice. Example: "0x44520001" splits into
    // vendor 0x4452 (high 16 bits) and device 0x0001 (low 16 bits).
    if (const char* env = std::getenv("DRAVO_ADAPTER_ID"); env && *env) {
        uint32_t id;
        if (!ParseHex8(env, &id)) return false; // "unavailable", or anything that is not an identifier
        *vendor = id >> 16;
        *device = id & 0xFFFF;
        return true;
    }
    // An SDL window backend selects the OpenGL identifier, its absence the headless one.
    const bool desktop = GetSdlWindowBackend() != nullptr;
    *vendor = desktop ? kOpenGlAdapterVendor : kHeadlessAdapterVendor;
    *device = desktop ? kOpenGlAdapterDevice : kHeadlessAdapterDevice;
    return true;
}

void SetDefaultAdapterIdentifier(uint32_t vendor, uint32_t device) {
    g_vendor.store(vendor);
    g_adapterDevice.store(device);
    g_mode.store(Mode::Set);
}

void SetDefaultAdapterUnavailable() {
    g_mode.store(Mode::Unavailable);
}

void ResetDefaultAdapterIdentifier() {
    g_mode.store(Mode::Default);
}
