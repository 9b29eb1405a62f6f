// Config.ini and SampleVolumes.ini (both the input) read as the engine reads them at start, with the
// adapter the file's DeviceID of the seeds names, so the [Resolution] keys are read too.
#include "engine/shell/EngineConfig.h"
#include "fuzz/FuzzSupport.h"
#include "platform/AdapterInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const bool adapter =
        (SetDefaultAdapterIdentifier(kOpenGlAdapterVendor, kOpenGlAdapterDevice), true);
    (void)adapter;
    if (!fuzz::WriteScratchFile("Config.ini", data, size) ||
        !fuzz::WriteScratchFile("SampleVolumes.ini", data, size))
        return 0;
    g_Config = EngineConfig{};
    ReadConfigIni();
    ConfigFallbackNotice();
    return 0;
}
